#include "limititem.h"

#include "frametally.h"

#include <videosurface.h>

#include <QCamera>
#include <QCameraInfo>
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

// The frame's mapped bytes as a picture, which owns the mapping from now on.
QImage borrowedPicture(const QVideoFrame &frame)
{
    auto *mapped = new QVideoFrame(frame);
    if (!mapped->map(QAbstractVideoBuffer::ReadOnly)) {
        delete mapped;
        return {};
    }
    const QImage picture(static_cast<const uchar *>(mapped->bits()), mapped->width(), mapped->height(),
                         mapped->bytesPerLine(), QImage::Format_RGB32, &unmapAndRelease, mapped);
    if (picture.isNull())
        unmapAndRelease(mapped);
    return picture;
}

} // namespace

LimitItem::LimitItem(QQuickItem *parent)
    : QQuickItem(parent)
    , camera(new QCamera(QCameraInfo::availableCameras().value(0), this))
{
    setFlag(ItemHasContents);
    camera->setViewfinder(new VideoSurface(this, camera));
    camera->start();
}

LimitItem::~LimitItem()
{
    // The surface, the camera's child, must not reach a half-destroyed item.
    delete camera;
}

bool LimitItem::updateFrame(const QVideoFrame &frame)
{
    if (!frame.isValid())
        return false;
    QImage picture = borrowedPicture(frame);
    if (picture.isNull())
        return true;
    latest = std::move(picture);
    FrameTally::instance().offered();
    update();
    return true;
}

QSGNode *LimitItem::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGSimpleTextureNode *>(oldNode);
    if (latest.isNull())
        return node;
    if (!node) {
        node = new QSGSimpleTextureNode;
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Nearest);
    }
    node->setTexture(window()->createTextureFromImage(std::exchange(latest, QImage()),
                                                      QQuickWindow::TextureIsOpaque));
    node->setRect(boundingRect());
    FrameTally::instance().painted();
    return node;
}
