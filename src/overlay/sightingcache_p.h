#ifndef SIGHTINGCACHE_P_H
#define SIGHTINGCACHE_P_H

#include <QColor>
#include <QFont>
#include <QGeoCoordinate>
#include <QMutex>
#include <QSize>
#include <QString>
#include <QVector>

class SkyglassCameraModel;

/*
 * The azimuth, distance and elevation of each pin of the model from the
 * observer, in row order and nearest first, kept until the observer moves or
 * the model announces a change (forget()): they depend on nothing else, while
 * the heading, which changes with every compass reading, only shifts them. So
 * a pass over many pins computes no great circle and sorts nothing while only
 * the heading or the tilt changes.
 *
 * It also keeps the size of each pin's box (Box), which only its label, its
 * distance text, its icon and the label font change: a forget() leaves them,
 * since each box carries what it was measured for and is measured again only
 * once that differs; and the colour its square was read as.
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
        float elevation; // degrees above the observer's horizon; 0 where either altitude is unknown
        int rank = 0;    // its place in nearestFirst()
        // Of the azimuth, so that a pass finds each offset's tangent by a few
        // products instead of a tangent's series.
        double sine = 0;
        double cosine = 1;
    };
    // The lowest and highest elevation of a pin from some place in the nearest-first order on.
    struct Elevations {
        float lowest;
        float highest;
    };
    // What a box was measured for, and its size; an invalid size: not measured.
    struct Box {
        QString message;
        QString source;
        float distance = -1;
        QString distanceText;
        QString label; // the text drawn
        QSize size;
        QString infoBox; // and the colour it names
        QColor square;
    };

    QMutex &lock() { return mutex; }
    void forget();
    // Each pin that has a place (a valid coordinate), in row order or nearest
    // first (rows in order where distances tie), as seen from `observer`.
    const QVector<Pin> &inRowOrder(const SkyglassCameraModel &model, const QGeoCoordinate &observer);
    const QVector<Pin> &nearestFirst(const SkyglassCameraModel &model, const QGeoCoordinate &observer);
    // Of nearestFirst(), the pins from `index` on.
    Elevations elevationsFrom(int index) const { return fartherElevations.at(index); }

    // The kept box of a model row, all of them forgotten when the font is another.
    Box &box(int row, const QFont &font);

private:
    void update(const SkyglassCameraModel &model, const QGeoCoordinate &observer);
    float elevationOf(float altitude, float distance) const;

    QMutex mutex;
    bool known = false;
    QGeoCoordinate observer;
    QVector<Pin> byRow;
    QVector<Pin> byDistance;
    QVector<Elevations> fartherElevations;
    QFont boxFont;
    QVector<Box> boxes; // by model row
};

#endif
