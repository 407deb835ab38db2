#include "geojsonreader_p.h"

#include "regularfile.h"

#include <QDir>
#include <QFileInfo>
#include <QGeoCoordinate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QUrl>

#include <cmath>
#include <initializer_list>
#include <limits>

namespace {

// The first of `keys` whose property is a non-empty string.
QString firstText(const QJsonObject &properties, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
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
    if (message.size() > LongestName)
        message = message.left(LongestName - 1) + QChar(0x2026);
    const QString feature = message.isEmpty() ? QStringLiteral("feature %1").arg(number)
                                              : QStringLiteral("feature %1 \"%2\"").arg(number).arg(message);
    return QStringLiteral("%1: %2 skipped: %3").arg(fileName, feature, reason);
}

void readFeatures(const QJsonArray &features, const QString &fileName, GeoJsonReader::Result *result)
{
    const QString folder = QFileInfo(fileName).path();
    int number = 0;
    for (const QJsonValue &value : features) {
        ++number;
        const QJsonObject feature = value.toObject();
        const QJsonObject properties = feature.value(QLatin1String("properties")).toObject();
        const Place place = placeOf(feature);
        if (!place.unusable.isEmpty()) {
            result->skipped.append(skipLine(fileName, number, properties, place.unusable));
            continue;
        }
        result->pins.append({ place.latitude, place.longitude, place.altitude, messageOf(properties),
                              firstText(properties, { "infoBox", "marker-color", "color" }),
                              resolved(folder, firstText(properties, { "source", "icon" })) });
    }
}

} // namespace

namespace GeoJsonReader {

Result read(const QString &fileName)
{
    Result result;
    QByteArray bytes;
    if (!RegularFile::read(fileName, LargestFile, &bytes, &result.error))
        return result;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    bytes.clear();
    if (parseError.error != QJsonParseError::NoError) {
        result.error = QStringLiteral("%1 is not JSON: %2 at byte %3")
                           .arg(fileName, parseError.errorString())
                           .arg(parseError.offset);
        return result;
    }
    const QJsonObject collection = document.object();
    const QJsonValue features = collection.value(QLatin1String("features"));
    if (collection.value(QLatin1String("type")) != QLatin1String("FeatureCollection") || !features.isArray()) {
        result.error = QStringLiteral("%1 is not a GeoJSON FeatureCollection").arg(fileName);
        return result;
    }
    readFeatures(features.toArray(), fileName, &result);
    return result;
}

} // namespace GeoJsonReader
