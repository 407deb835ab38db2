#ifndef CAPTURINGCAMERA_H
#define CAPTURINGCAMERA_H

#include <qnativecamera.h>
#include "qnativecamera_p.h"

#include <QList>
#include <QPair>
#include <QVideoFrame>

#include <atomic>

// Exposes the capture control and records what reaches the virtual capture
// slot, and counts the viewfinder frames that reach the item (from any thread).
class CapturingCamera : public QNativeCamera
{
public:
    ~CapturingCamera() override { stopFrames(); }

    QNativeCameraPrivate::ImageCapture *imageCapture() const { return QNativeCameraPrivate::captureOf(this); }

    bool updateFrame(const QVideoFrame &frame) override
    {
        ++frames;
        return QNativeCamera::updateFrame(frame);
    }

    void imageAvailable(int id, QVideoFrame frame) override
    {
        QNativeCamera::imageAvailable(id, frame);
        captures << qMakePair(id, frame);
    }

    QList<QPair<int, QVideoFrame>> captures;
    std::atomic<int> frames{0};
};

#endif // CAPTURINGCAMERA_H
