#ifndef GEOJSONPINS_H
#define GEOJSONPINS_H

#include <QJsonObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

/*
 * Reads pins from a GeoJSON FeatureCollection of Point features, as maps
 * that SkyglassCameraModel::append() takes.
 *
 * A pin's message comes from the feature's "message", else "title", else
 * "name" property; its infoBox from "infoBox", else the simplestyle
 * "marker-color"; its source from "source", else "icon", a relative path
 * being resolved against the file's folder. A feature that is not a Point,
 * or whose coordinates are missing, not numbers or out of range (latitude
 * -90..90, longitude -180..180), is skipped with one warning line.
 */
class GeoJsonPins
{
public:
    // False, with errorString(), when the file cannot be read, is not a
    // regular file, is larger than 64 MB, is not JSON or is not a
    // FeatureCollection; the pins read before are kept then.
    bool read(const QString &fileName);

    QVariantList pins() const { return m_pins; }
    QString errorString() const { return m_error; }

private:
    bool readFeatures(const QJsonObject &collection, const QString &fileName);
    QVariantMap pin(const QJsonObject &feature, const QString &folder, QString *skipReason) const;

    QVariantList m_pins;
    QString m_error;
};

#endif
