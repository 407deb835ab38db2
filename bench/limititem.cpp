/*
 * Wraps each frame's mapped bytes in a QImage without copying them and keeps the newest until the
 * scene graph makes a texture of it. The picture's cleanup function unmaps and deletes the frame.
 */
#include "limititem.h"

#include "frametally.h"

#include <QQuickWindow>
#include <QSGSimpleTextureNode>
#include <QVideoFrame>

#include <utility>

namespace {

void unmapAndRelease(void *frame)
{
    auto *mapped = static_cast<QVideoFrame *>(frame);
    mapped->unmap();
    delete mapped;
}

} // namespace

bool LimitItem::updateFrame(const QVideoFrame &frame)
{
    if (!frame.isValid())
        return false;
    QImage picture = borrowedPicture(frame);
    // A valid frame that cannot be mapped still returns true, but leaves the picture and the tally
    // as they were.
    if (picture.isNull())
        return true;
    latest = std::move(picture);
    FrameTally::instance().offered();
    update();
    return true;
}

QImage LimitItem::borrowedPicture(const QVideoFrame &frame)
{
    auto *mapped = new QVideoFrame(frame);
    int bytesPerLine = 0;
    const uchar *bits = mapRgb32(mapped, &bytesPerLine);
    if (!bits) {
        delete mapped;
        return {};
    }
    const QImage picture(bits, mapped->width(), mapped->height(), bytesPerLine, QImage::Format_RGB32,
                         &unmapAndRelease, mapped);
    if (picture.isNull())
        unmapAndRelease(mapped);
    return picture;
}

QSGNode *LimitItem::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGSimpleTextureNode *>(oldNode);
    if (latest.isNull())
        return node;
    if (!node) {
        node = new QSGSimpleTextureNode;
        // Owning the texture makes the node delete the previous one when setTexture() replaces it.
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Nearest);
    }
    // Emptying `latest` makes a later sync without a new frame return early and keep the current
    // texture.
    node->setTexture(window()->createTextureFromImage(std::exchange(latest, QImage()),
                                                      QQuickWindow::TextureIsOpaque));
    node->setRect(boundingRect());
    FrameTally::instance().painted();
    return node;
}
