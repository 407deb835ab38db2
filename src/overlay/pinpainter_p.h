#ifndef PINPAINTER_P_H
#define PINPAINTER_P_H

#include "iconcache_p.h"
#include "pinlayout_p.h"

#include <QGeoCoordinate>
#include <QString>

class QPainter;
class SkyglassCameraItem;
class SkyglassCameraModel;

/*
 * The pin pass of the overlay: draws each pin of a model that lies inside
 * the distance limit, where PinLayout places it, as a box with a colour
 * square, an icon and a two-line label (title, distance).
 *
 * It draws in item pixels, whatever the paint device. The painter keeps what
 * the pass sets (antialiasing, font, pen, brush).
 */
class PinPainter
{
public:
    // Seen from observer looking towards heading.
    PinPainter(const QGeoCoordinate &observer, float heading, int distanceLimit, const PinLayout::View &view);

    // Returns how many pins it drew. Draws nothing without a model, but still
    // turns antialiasing on.
    int draw(QPainter *painter, const SkyglassCameraModel *model) const;
    // An icon not read yet is drawn once it is (IconCache::iconReady()), or,
    // when waiting, read during the pass. False by default, for paint.
    void setWaitForIcons(bool wait);

private:
    QVector<PinLayout::Sighting> sightings(const SkyglassCameraModel &model) const;
    void drawPin(QPainter *painter, const SkyglassCameraItem &pin, const PinLayout::Place &place) const;
    bool isWithinLimit(float distance) const;

    QGeoCoordinate observer;
    float heading;
    int distanceLimit;
    IconCache::Wait iconWait = IconCache::Wait::No;
    PinLayout layout;
};

#endif
