#include "limititem.h"

#include <videosurface.h>

#include <QCamera>
#include <QCameraInfo>
#include <QVideoFrame>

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

// The simulated camera's ARGB32 frames.
const uchar *LimitItem::mapRgb32(QVideoFrame *frame, int *bytesPerLine)
{
    if (!frame->map(QAbstractVideoBuffer::ReadOnly))
        return nullptr;
    *bytesPerLine = frame->bytesPerLine();
    return frame->bits();
}
