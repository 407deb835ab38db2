#ifndef SIGHTINGCACHE_P_H
#define SIGHTINGCACHE_P_H

#include <QGeoCoordinate>
#include <QMutex>
#include <QVector>

class SkyglassCameraModel;

/*
 * The azimuth and distance of each pin of the model from the observer, in
 * row order and nearest first, kept until the observer moves or the model
 * announces a change (forget()): they depend on nothing else, while the
 * heading, which changes with every compass reading, only shifts them. So a
 * pass over many pins computes no great circle and sorts nothing while only
 * the heading or the tilt changes.
 *
 * Paint (on the render thread, while the GUI thread waits in the scene
 * graph's sync) and the capture and forget() (on the GUI thread) each hold
 * lock() while they use it.
 */
class SightingCache
{
public:
    struct Pin {
        int row;
        double azimuth; // degrees clockwise from north, QGeoCoordinate::azimuthTo()
        float distance; // metres
        float altitude; // metres, NaN: unknown
    };

    QMutex &lock() { return mutex; }
    void forget();
    // Each pin that has a place (a valid coordinate), in row order or nearest
    // first (rows in order where distances tie), as seen from `observer`.
    const QVector<Pin> &inRowOrder(const SkyglassCameraModel &model, const QGeoCoordinate &observer);
    const QVector<Pin> &nearestFirst(const SkyglassCameraModel &model, const QGeoCoordinate &observer);

private:
    void update(const SkyglassCameraModel &model, const QGeoCoordinate &observer);

    QMutex mutex;
    bool known = false;
    QGeoCoordinate observer;
    QVector<Pin> byRow;
    QVector<Pin> byDistance;
};

#endif
