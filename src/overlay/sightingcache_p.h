#ifndef SIGHTINGCACHE_P_H
#define SIGHTINGCACHE_P_H

#include <QGeoCoordinate>
#include <QMutex>
#include <QVector>

/*
 * The azimuth and distance of each model row's pin from the observer, kept
 * until the observer or the pin moves: they depend on nothing else, while
 * the heading, which changes with every compass reading, only shifts them.
 * So a pass over many pins computes no great circle for a pin that has not
 * moved.
 *
 * Paint (on the render thread, while the GUI thread waits) and the capture
 * (on the GUI thread) each hold lock() over their pass.
 */
class SightingCache
{
public:
    struct Bearing {
        double azimuth; // degrees clockwise from north, QGeoCoordinate::azimuthTo()
        float distance; // metres
    };

    QMutex &lock() { return mutex; }
    // Forgets everything when the observer moved; then rows are looked up.
    void seenFrom(const QGeoCoordinate &observer, int rowCount);
    // The pin in `row`, now at that latitude and longitude.
    Bearing bearing(int row, float latitude, float longitude);

private:
    struct Entry {
        bool known = false;
        float latitude = 0;
        float longitude = 0;
        Bearing bearing{0, 0};
    };

    QMutex mutex;
    QGeoCoordinate observer;
    QVector<Entry> entries;
};

#endif
