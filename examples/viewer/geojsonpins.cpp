/*
 * Turns a GeoJSON file into a list of pin maps. read() loads the bytes and parses them,
 * readFeatures() checks the collection and walks its features, and pin() converts one feature or
 * gives a reason to skip it. A problem with the file as a whole ends in m_error and false, while a
 * bad feature costs only that feature.
 */
#include "geojsonpins.h"

#include "regularfile.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QGeoCoordinate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace {

// The first of `keys` whose property is a non-empty string.
QString firstText(const QJsonObject &properties, std::initializer_list<const char *> keys)
{
    // A value that is not a string reads as empty, so the search moves on: "message": 5 with
    // "title": "Tower" gives "Tower".
    for (const char *key : keys) {
        const QString text = properties.value(QLatin1String(key)).toString();
        if (!text.isEmpty())
            return text;
    }
    return {};
}

QString resolved(const QString &folder, const QString &path)
{
    // An empty path must stay empty, as filePath() would turn it into the folder itself. With
    // folder "/data", "../icons/a.png" becomes "/icons/a.png", and an absolute path keeps its own
    // root.
    return path.isEmpty() ? path : QDir::cleanPath(QDir(folder).filePath(path));
}

} // namespace

bool GeoJsonPins::read(const QString &fileName)
{
    QByteArray bytes;
    if (!RegularFile::read(fileName, &bytes, &m_error))
        return false;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        m_error = QString("%1 is not JSON: %2 at byte %3")
                      .arg(fileName, parseError.errorString())
                      .arg(parseError.offset);
        return false;
    }
    // A top-level array gives an empty object here, which readFeatures() then refuses for its
    // missing type.
    return readFeatures(document.object(), fileName);
}

bool GeoJsonPins::readFeatures(const QJsonObject &collection, const QString &fileName)
{
    const QJsonValue features = collection.value("features");
    if (collection.value("type") != "FeatureCollection" || !features.isArray()) {
        m_error = QString("%1 is not a GeoJSON FeatureCollection").arg(fileName);
        return false;
    }
    const QString folder = QFileInfo(fileName).path();
    QVariantList pins;
    int number = 0;
    for (const QJsonValue &feature : features.toArray()) {
        // Counted before the skip test, so the warning names the feature's place in the file,
        // starting at 1.
        ++number;
        QString skipReason;
        const QVariantMap map = pin(feature.toObject(), folder, &skipReason);
        if (map.isEmpty())
            qWarning().noquote() << QString("%1: feature %2 skipped: %3").arg(fileName).arg(number).arg(skipReason);
        else
            pins.append(map);
    }
    // Replaced only after the whole collection is walked, so the early returns leave the previous
    // pins alone. A collection with no usable feature still succeeds, with an empty list.
    m_pins = pins;
    m_error.clear();
    return true;
}

QVariantMap GeoJsonPins::pin(const QJsonObject &feature, const QString &folder, QString *skipReason) const
{
    const QJsonObject geometry = feature.value("geometry").toObject();
    if (geometry.value("type") != "Point") {
        *skipReason = "not a Point";
        return {};
    }
    // GeoJSON positions are longitude first.
    const QJsonArray coordinates = geometry.value("coordinates").toArray();
    if (coordinates.size() < 2 || !coordinates.at(0).isDouble() || !coordinates.at(1).isDouble()) {
        *skipReason = "coordinates missing or not numbers";
        return {};
    }
    const double longitude = coordinates.at(0).toDouble();
    const double latitude = coordinates.at(1).toDouble();
    if (!QGeoCoordinate(latitude, longitude).isValid()) {
        *skipReason = "coordinates out of range";
        return {};
    }
    const QJsonObject properties = feature.value("properties").toObject();
    QVariantMap pin {
        { "latitude", latitude },
        { "longitude", longitude },
        { "message", firstText(properties, { "message", "title", "name" }) },
        { "infoBox", firstText(properties, { "infoBox", "marker-color" }) },
        { "source", resolved(folder, firstText(properties, { "source", "icon" })) },
    };
    // A third position number is the altitude in metres; without one it is unknown.
    if (coordinates.size() > 2 && coordinates.at(2).isDouble())
        pin.insert("altitude", coordinates.at(2).toDouble());
    return pin;
}
