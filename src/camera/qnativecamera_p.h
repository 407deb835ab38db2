#ifndef QNATIVECAMERA_P_H
#define QNATIVECAMERA_P_H

// Not part of the library's interface: the state of a QNativeCamera, kept out
// of the installed header so that it may change without an ABI break. The
// library's own classes and its tests use it.

#include "cameradevice_p.h"
#include "qnativecamera.h"

#include <QImage>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>

#include <mutex>
#include <optional>

class QNativeCameraPrivate
{
public:
    //! The capture control's class: QCameraImageCapture on Qt 5, QImageCapture on Qt 6.
    using ImageCapture = CameraDevice::ImageCapture;

    static QNativeCameraPrivate *get(const QNativeCamera *item) { return item->d.get(); }
    //! The open device's capture control; null while no device is open.
    static ImageCapture *captureOf(const QNativeCamera *item) { return get(item)->imageCapture; }

    ImageCapture *imageCapture = nullptr;
    qreal exposureCompensationValue = 0;
    QNativeCamera::FillMode fill = QNativeCamera::Unscaled;
    CameraDevice *device = nullptr;
    // Counts start(), stop() and destroyResources() calls, so that a start()
    // sees when a handler of its own signals has asked for something else.
    int lifecycleRequests = 0;
    QString currentDeviceName;
    bool isFrontCamera = false;
    bool announcedReady = false;
    // Guards the picture and the frame gate, which the presenting thread
    // writes and paint() reads on the render or GUI thread. Recursive, as
    // paint() may ask for viewfinderRect(); standard, as ThreadSanitizer sees it.
    std::recursive_mutex frameLock;
    int paintedFrames = 0;
    int acceptedFrames = 0;
    QImage frameImage;
    QString savedFileName;
    // The ids captureImage() returned whose end is not announced yet.
    QSet<int> unfinishedCaptures;
    QSize captureResolution{1024, 768};
    std::optional<QStringList> readDevices;
};

#endif // QNATIVECAMERA_P_H
