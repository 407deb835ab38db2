#ifndef PINPAINTER_P_H
#define PINPAINTER_P_H

#include "iconcache_p.h"

#include <QGeoCoordinate>
#include <QString>

class QPainter;
class SkyglassCameraItem;
class SkyglassCameraModel;

/*
 * The pin pass of the overlay: draws each pin of a model that lies within 80
 * degrees of the heading and inside the distance limit as a box with a colour
 * square, an icon and a two-line label (title, distance).
 *
 * The layout is in fixed item pixels, whatever the paint device: straight
 * ahead is x = 320, 4 pixels per degree, the row line of row r is 77 + 20 r.
 * The painter keeps what the pass sets (antialiasing, font, pen, brush).
 */
class PinPainter
{
public:
    PinPainter(const QGeoCoordinate &observer, float heading, int distanceLimit);

    // Returns how many pins it drew. Draws nothing without a model, but still
    // turns antialiasing on.
    int draw(QPainter *painter, const SkyglassCameraModel *model) const;
    // An icon not read yet is drawn once it is (IconCache::iconReady()), or,
    // when waiting, read during the pass. False by default, for paint.
    void setWaitForIcons(bool wait);

private:
    bool drawPin(QPainter *painter, const SkyglassCameraItem &pin, int rowLine) const;
    bool isWithinLimit(float distance) const;

    QGeoCoordinate observer;
    float heading;
    int distanceLimit;
    IconCache::Wait iconWait = IconCache::Wait::No;
};

#endif
