/*
 * Turns a paint's pin boxes into a snapshot that taps are tested against. keep() counts the
 * visible boxes on local data, then replaces boxes, inverse transform and item rectangle under one
 * lock. pinAt() reads all three under that lock, so a tap never mixes two paints.
 */
#include "drawnpins_p.h"

#include <QPolygonF>

#include <algorithm>

int DrawnPins::keep(const PinPainter::Pass &pass, const QSizeF &item)
{
    const QTransform layerToItem = pass.layerToItem();
    QVector<Box> kept;
    kept.reserve(pass.boxes.size());
    for (const PinPainter::Box &box : pass.boxes)
        kept.append({box.place.box, box.pin});
    const QRectF shown(QPointF(0, 0), item);
    const int inside = int(std::count_if(kept.cbegin(), kept.cend(), [&](const Box &box) {
        return isInside(box.rect, layerToItem, shown);
    }));
    const QMutexLocker locked(&mutex);
    // The old boxes end up in `kept`, which is destroyed after the lock is released.
    boxes.swap(kept);
    itemToLayer = layerToItem.inverted();
    itemRect = shown;
    return inside;
}

SkyglassCameraItem *DrawnPins::pinAt(const QPointF &point) const
{
    const QMutexLocker locked(&mutex);
    // Only what the item shows can be tapped.
    if (!itemRect.contains(point))
        return nullptr;
    const QPointF inLayer = itemToLayer.map(point);
    // Searched backwards, since later boxes are drawn over earlier ones.
    const auto topmost = std::find_if(boxes.crbegin(), boxes.crend(),
                                      [&inLayer](const Box &box) { return QRectF(box.rect).contains(inLayer); });
    return topmost == boxes.crend() ? nullptr : topmost->pin.data();
}

// Partly inside: sharing no more than an edge with the item is outside.
bool DrawnPins::isInside(const QRect &box, const QTransform &layerToItem, const QRectF &item)
{
    if (layerToItem.isIdentity())
        return QRectF(box).intersects(item);
    // The bounding rectangle of a rotated box can overlap the item where the box itself does not,
    // so the polygons are intersected.
    const QRectF common = layerToItem.map(QPolygonF(QRectF(box))).intersected(QPolygonF(item)).boundingRect();
    return common.width() > 0 && common.height() > 0;
}
