#include "limititem.h"

#include <QAbstractVideoSurface>
#include <QCamera>
#include <QCameraInfo>
#include <QVideoFrame>

namespace {

// Hands every frame of 32-bit RGB, the simulated camera's, to the item at once.
class LimitSurface : public QAbstractVideoSurface
{
public:
    LimitSurface(FrameObserver *observer, QObject *parent) : QAbstractVideoSurface(parent), observer(observer) {}

    QList<QVideoFrame::PixelFormat> supportedPixelFormats(QAbstractVideoBuffer::HandleType) const override
    {
        return {QVideoFrame::Format_ARGB32, QVideoFrame::Format_RGB32};
    }
    bool present(const QVideoFrame &frame) override { return observer->updateFrame(frame); }

private:
    FrameObserver *const observer;
};

} // namespace

LimitItem::LimitItem(QQuickItem *parent)
    : QQuickItem(parent)
    , camera(new QCamera(QCameraInfo::availableCameras().value(0), this))
{
    setFlag(ItemHasContents);
    camera->setViewfinder(new LimitSurface(this, camera));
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
