#include "drawnpins_p.h"

#include <QPolygonF>

#include <algorithm>

int DrawnPins::keep(const PinPainter::Pass &pass, const QSizeF &item)
{
    const QTransform layerToItem = pass.layerToItem();
    const QRectF shown(QPointF(0, 0), item);
    const int inside = int(std::count_if(pass.boxes.cbegin(), pass.boxes.cend(), [&](const PinPainter::Box &box) {
        return isInside(box.place.box, layerToItem, shown);
    }));
    // Shared with the pass, not copied: its boxes are never changed once planned.
    QVector<PinPainter::Box> kept = pass.boxes;
    const QMutexLocker locked(&mutex);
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
    const auto topmost = std::find_if(boxes.crbegin(), boxes.crend(), [&inLayer](const PinPainter::Box &box) {
        return QRectF(box.place.box).contains(inLayer);
    });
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
