#include "geojsonreader_p.h"

#include "jsonscanner_p.h"
#include "regularfile.h"

#include <QDir>
#include <QFileInfo>
#include <QGeoCoordinate>
#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

#include <cmath>
#include <initializer_list>
#include <limits>

namespace {

// The first of `keys` whose property is a non-empty string.
QString firstText(const QJsonObject &properties, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        // toString() is empty for a missing key and for a value that is not a string, so with
        // "title": 7 and "name": "A" the result is "A".
        const QString text = properties.value(QLatin1String(key)).toString();
        if (!text.isEmpty())
            return text;
    }
    return {};
}

QString messageOf(const QJsonObject &properties)
{
    return firstText(properties, { "message", "title", "name" });
}

QString resolved(const QString &folder, const QString &path)
{
    // A URL (file:, qrc:) names its place itself; one letter would be a drive.
    if (path.isEmpty() || QUrl(path).scheme().size() > 1)
        return path;
    // In folder "/data", "../icons/a.png" becomes "/icons/a.png"; filePath() keeps an absolute
    // path, which is then only cleaned.
    return QDir::cleanPath(QDir(folder).filePath(path));
}

// Where a Point feature lies, or why it cannot be used.
struct Place {
    double latitude = 0;
    double longitude = 0;
    std::optional<double> altitude;
    QString unusable;
};

Place placeOf(const QJsonObject &feature)
{
    const QJsonObject geometry = feature.value(QLatin1String("geometry")).toObject();
    if (geometry.value(QLatin1String("type")) != QLatin1String("Point"))
        return { 0, 0, {}, QStringLiteral("not a Point") };
    // GeoJSON positions are longitude first.
    const QJsonArray coordinates = geometry.value(QLatin1String("coordinates")).toArray();
    if (coordinates.size() < 2 || !coordinates.at(0).isDouble() || !coordinates.at(1).isDouble())
        return { 0, 0, {}, QStringLiteral("coordinates missing or not numbers") };
    Place place { coordinates.at(1).toDouble(), coordinates.at(0).toDouble(), {}, {} };
    if (!QGeoCoordinate(place.latitude, place.longitude).isValid())
        place.unusable = QStringLiteral("coordinates out of range");
    else if (coordinates.size() > 2 && coordinates.at(2).isDouble())
        place.altitude = coordinates.at(2).toDouble();
    // A pin keeps its altitude as a float; a larger one cannot be converted.
    if (place.altitude && !(std::abs(*place.altitude) <= std::numeric_limits<float>::max()))
        place.unusable = QStringLiteral("altitude out of range");
    return place;
}

QString skipLine(const QString &fileName, int number, const QJsonObject &properties, const QString &reason)
{
    // A data feed's names may be very long; the start is enough to find it.
    constexpr int LongestName = 80;
    QString message = messageOf(properties);
    // A name of 81 characters keeps 79 and gains the ellipsis, 80 in all; one of exactly 80 stays
    // whole.
    if (message.size() > LongestName)
        message = message.left(LongestName - 1) + QChar(0x2026);
    const QString feature = message.isEmpty() ? QStringLiteral("feature %1").arg(number)
                                              : QStringLiteral("feature %1 \"%2\"").arg(number).arg(message);
    // One arg() call fills in all three texts at once, so a "%2" inside a title is not taken for a
    // placeholder.
    return QStringLiteral("%1: %2 skipped: %3").arg(fileName, feature, reason);
}

// Turns features into pins, one at a time, up to the caps.
class FeatureReader
{
public:
    FeatureReader(const QString &fileName, GeoJsonReader::Result *result)
        : fileName(fileName)
        , folder(QFileInfo(fileName).path())
        , result(result)
    {
    }

    void add(const QJsonObject &feature)
    {
        ++number;
        const QJsonObject properties = feature.value(QLatin1String("properties")).toObject();
        const Place place = placeOf(feature);
        if (!place.unusable.isEmpty()) {
            if (result->skipped.size() < GeoJsonReader::MostSkippedLines)
                result->skipped.append(skipLine(fileName, number, properties, place.unusable));
            else
                ++result->skippedUntold;
            return;
        }
        if (result->pins.size() == GeoJsonReader::MostPins) {
            ++result->pinsLeftOut;
            return;
        }
        result->pins.append({ place.latitude, place.longitude, place.altitude, messageOf(properties),
                              firstText(properties, { "infoBox", "marker-color", "color" }),
                              resolved(folder, firstText(properties, { "source", "icon" })) });
    }

private:
    const QString fileName;
    const QString folder;
    GeoJsonReader::Result *const result;
    int number = 0;
};

// Reads the top level of the document, and the features of its "features"
// one at a time; whether it is a FeatureCollection.
bool readCollection(JsonScanner *scanner, const QString &fileName, GeoJsonReader::Result *result)
{
    const JsonScanner::Span document = scanner->document();
    bool isCollection = false;
    bool hasFeatures = false;
    const auto member = [&](const QString &key, const JsonScanner::Span &value) {
        if (key == QLatin1String("type")) {
            isCollection = scanner->read(value) == QJsonValue(QLatin1String("FeatureCollection"));
            return;
        }
        if (key != QLatin1String("features")) {
            scanner->check(value);
            return;
        }
        // The last of repeated keys counts, as in a QJsonObject.
        *result = {};
        FeatureReader features(fileName, result);
        hasFeatures = scanner->forEachElement(
            value, [&](const JsonScanner::Span &feature) { features.add(scanner->read(feature).toObject()); });
        if (!hasFeatures)
            scanner->check(value);
    };
    if (!scanner->forEachMember(document, member) && !scanner->forEachElement(document, [&](const JsonScanner::Span &value) { scanner->check(value); }))
        scanner->check(document);
    return isCollection && hasFeatures;
}

} // namespace

namespace GeoJsonReader {

Result read(const QString &fileName)
{
    Result result;
    QByteArray bytes;
    if (!RegularFile::read(fileName, LargestFile, &bytes, &result.error))
        return result;
    JsonScanner scanner(bytes);
    const bool isCollection = readCollection(&scanner, fileName, &result);
    if (scanner.failed()) {
        const QJsonParseError error = scanner.error();
        result = {};
        result.error = QStringLiteral("%1 is not JSON: %2 at byte %3").arg(fileName, error.errorString()).arg(error.offset);
    } else if (!isCollection) {
        result = {};
        result.error = QStringLiteral("%1 is not a GeoJSON FeatureCollection").arg(fileName);
    }
    return result;
}

} // namespace GeoJsonReader
