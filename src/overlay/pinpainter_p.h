#ifndef PINPAINTER_P_H
#define PINPAINTER_P_H

#include "edgearrows_p.h"
#include "iconcache_p.h"
#include "pinlayout_p.h"
#include "sightingcache_p.h"
#include "skyglasscameraitem.h"

#include <QColor>
#include <QFont>
#include <QGeoCoordinate>
#include <QPointer>
#include <QString>
#include <QTransform>
#include <QVector>

class QPainter;
class SkyglassCameraModel;

/*
 * The pin pass of the overlay: draws each pin of a model that lies inside
 * the distance limit, where PinLayout places it, as a box with a colour
 * square, an icon and a two-line label (title, distance) in the label font;
 * each box is as large as its label needs, and never smaller than 200 x 50.
 * Only the boxes that can reach the item are measured and drawn.
 *
 * It draws in item pixels, whatever the paint device. The painter keeps what
 * the pass sets (antialiasing, font, pen, brush). Following the tilt, the pin
 * layer turns by -roll about the centre of the painted picture, so the boxes
 * stay on the world's horizon; the painter's transform is restored after.
 *
 * Each pin's azimuth, distance and elevation come from a SightingCache, which
 * computes them again only once the observer has moved or the model has
 * changed, and which keeps the size of each box measured.
 */
class SKYGLASS_TEST_EXPORT PinPainter
{
public:
    // Seen from observer looking towards heading.
    PinPainter(const QGeoCoordinate &observer, float heading, int distanceLimit, const PinLayout::View &view,
               SightingCache *cache, const QFont &labelFont = defaultLabelFont());

    static QFont defaultLabelFont();
    // The colour a pin's square (and its radar dot) is drawn in: `named`,
    // or the fallback green when it is not a colour.
    static QColor squareColour(const QColor &named);
    // The translucent grey behind a label.
    static QColor boxColour();
    // A longer message is cut to this many characters, the last an ellipsis,
    // before it is measured or drawn.
    static constexpr int LongestMessage = 100;
    static QString shownMessage(const QString &message);
    // "0 m" to "999 m", then kilometres: one decimal under 10 km (none when it
    // is 0); each rounded to the precision it shows.
    static QString distanceText(float metres);

    // One pass as the model stands: each pin to draw, placed, with copies of
    // what is drawn of it, so that any thread can draw it later.
    struct Box {
        PinLayout::Place place;
        QString message;
        QString label; // as drawn: the message, cut to LongestMessage, and the distance
        QColor square; // the pin's infoBox read, invalid where it names no colour
        QString source;
        QPointer<SkyglassCameraItem> pin; // only to be looked at on the pin's thread
    };
    struct Pass {
        bool hasModel = false;
        QVector<Box> boxes; // in drawing order
        qreal roll = 0;     // degrees the pin layer turns anticlockwise about the pivot
        bool pointers = false; // a line from each box to its landmark
        QVector<EdgeArrows::Arrow> arrows; // in item pixels, level
        QPointF pivot;
        QFont font;
        // From the pin layer, where the boxes are laid out, to item pixels.
        QTransform layerToItem() const;
    };

    // Reads the model, on its thread.
    Pass plan(const SkyglassCameraModel *model) const;

    // Returns how many pins it drew. Draws nothing without a model, but still
    // turns antialiasing on.
    int draw(QPainter *painter, const SkyglassCameraModel *model) const;
    static int draw(QPainter *painter, const Pass &pass, IconCache::Lookup icons);
    // An icon not read yet is drawn once it is (IconCache::iconReady()), or,
    // when waiting, read during the pass. False by default, for paint.
    void setWaitForIcons(bool wait);
    // Only the nearest that many pins within the distance limit are drawn; -1: all.
    void setMaximumPins(int count);
    // A line from each box to its landmark, in the colour of its square.
    void setPointers(bool shown);
    // Arrows at the view's edges for the pins within the distance limit (and
    // among the nearest) that their bearing keeps out of the view (EdgeArrows).
    void setOffscreenArrows(bool shown);

private:
    QVector<PinLayout::Sighting> sightings(const SkyglassCameraModel &model) const;
    QVector<PinLayout::Place> stacked(const SkyglassCameraModel &model) const;
    PinLayout::Sighting sightingOf(const SightingCache::Pin &pin) const;
    bool measure(PinLayout::Sighting *sighting, const SkyglassCameraModel &model) const;
    QSize boxFor(const QString &label) const;
    bool isShown(const PinLayout::Sighting &pin) const;
    static void drawBox(QPainter *painter, const Box &box, IconCache::Lookup icons);
    static void drawPointer(QPainter *painter, const Box &box, const QColor &colour);
    bool isWithinLimit(float distance) const;
    bool isAmongTheNearest(const SightingCache::Pin &pin) const;
    QVector<EdgeArrows::Arrow> edgeArrows(const SkyglassCameraModel &model) const;

    QGeoCoordinate observer;
    float heading;
    int distanceLimit;
    int maximumPins = -1;
    bool pointers = false;
    bool offscreenArrows = false;
    IconCache::Lookup icons = IconCache::Lookup::Decoded;
    PinLayout layout;
    SightingCache *cache;
    QFont font;
};

#endif
