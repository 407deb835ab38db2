#ifndef DRAWNPINS_P_H
#define DRAWNPINS_P_H

#include "pinpainter_p.h"

#include <QMutex>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QTransform>
#include <QVector>


/*
 * The boxes of the latest paint, kept so that a tap finds the pin it landed
 * on where it was drawn, without laying the pins out again. Paint (on the
 * render thread under the threaded render loop) keeps them, the GUI thread
 * looks them up; both hold the lock.
 */
class DrawnPins
{
public:
    // Keeps the boxes of `pass`, drawn over an item of `item` size, and
    // returns how many of them lie at least partly inside the item.
    int keep(const PinPainter::Pass &pass, const QSizeF &item);
    // The pin whose box is drawn on top at `point`, in item pixels; null
    // where no box is drawn, or where the pin of the topmost box has gone.
    SkyglassCameraItem *pinAt(const QPointF &point) const;

private:
    static bool isInside(const QRect &box, const QTransform &layerToItem, const QRectF &item);

    mutable QMutex mutex;
    QVector<PinPainter::Box> boxes; // in drawing order, laid out in the pin layer
    QTransform itemToLayer;
    QRectF itemRect;
};

#endif
