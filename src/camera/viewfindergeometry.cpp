/*
 * Computes where a frame lands in the item, answering an empty frame first so that no scaling
 * starts from a zero size.
 */
#include "viewfindergeometry_p.h"

namespace {

QRectF unscaledRect(const QSizeF &item, const QSize &frame)
{
    // The frame is halved by integer division: item width 101 and frame width 33 give 50.5 - 16 =
    // 34.5, cut to x = 34 below.
    const QPointF corner(0.5 * item.width() - frame.width() / 2, 0.5 * item.height() - frame.height() / 2);
    return QRectF(QPointF(int(corner.x()), int(corner.y())), frame);
}

QRectF scaledRect(const QSizeF &item, const QSize &frame, QNativeCamera::FillMode mode)
{
    const QRectF bounds(QPointF(), item);
    if (mode == QNativeCamera::Stretch)
        return bounds;
    QSizeF size(frame);
    size.scale(item, mode == QNativeCamera::PreserveAspectFit ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
    QRectF rect(QPointF(), size);
    rect.moveCenter(bounds.center());
    return rect;
}

} // namespace

QRectF ViewfinderGeometry::paintedRect(const QSizeF &item, const QSize &frame, QNativeCamera::FillMode mode)
{
    if (frame.isEmpty())
        return QRectF(QPointF(), item);
    if (mode == QNativeCamera::Unscaled)
        return unscaledRect(item, frame);
    return scaledRect(item, frame, mode);
}
