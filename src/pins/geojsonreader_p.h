#ifndef GEOJSONREADER_P_H
#define GEOJSONREADER_P_H

#include "skyglassexport_p.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

/*
 * Pins from a GeoJSON FeatureCollection of Point features, read from a
 * regular file of at most 64 MB or a Qt resource (RegularFile), one feature
 * at a time, so that reading costs little more than the file itself.
 *
 * A pin's message comes from the feature's "message", else "title", else
 * "name" property; its infoBox from "infoBox", else the simplestyle
 * "marker-color", else "color"; its source from "source", else "icon", a
 * relative path being resolved against the file's folder (a URL is kept as
 * it is); its altitude from a third coordinate. A feature that is not a
 * Point, or whose coordinates are missing, not numbers or out of range
 * (latitude -90..90, longitude -180..180, an altitude beyond a float), gives
 * no pin but one line in `skipped`, naming it. Only the first MostPins pins
 * and MostSkippedLines lines are kept; the rest are counted.
 *
 * Safe to call on any thread: it touches nothing but its arguments.
 */
namespace GeoJsonReader {

constexpr qint64 LargestFile = 64 * 1024 * 1024;
// Pins beyond these are counted, not kept: each pin is an object on the GUI
// thread and is looked at on every paint.
constexpr int MostPins = 10000;
constexpr int MostSkippedLines = 100;

struct Pin {
    double latitude = 0;
    double longitude = 0;
    std::optional<double> altitude; // metres, when the feature has a third coordinate
    QString message;
    QString infoBox;
    QString source;
};

struct Result {
    // Empty when the file was read: it could be read, is a regular file of
    // at most 64 MB (or a resource), is JSON and is a FeatureCollection.
    QString error;
    QVector<Pin> pins; // the first MostPins
    int pinsLeftOut = 0;
    QStringList skipped; // the first MostSkippedLines
    int skippedUntold = 0;
};

SKYGLASS_TEST_EXPORT Result read(const QString &fileName);

} // namespace GeoJsonReader

#endif
