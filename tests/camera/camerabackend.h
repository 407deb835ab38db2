#ifndef CAMERABACKEND_H
#define CAMERABACKEND_H

// What the camera item's suite needs to know of the simulated cameras as
// each Qt version reaches them: on Qt 5 through the simulator's media
// service plugin, on Qt 6 through Qt's own GStreamer backend streaming from
// the simulator's GStreamer device. Everything else the suite does is the
// same on both.

#include "../common/capturingcamera.h"
#include "../common/testpictures.h"

#include <qnativecamera.h>
#include <simulateddevice.h>

#include <QCamera>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVideoFrame>
#include <QtTest>

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
#include <gst/gst.h>

#include <QCameraDevice>
#include <QImageCapture>
#include <QMediaDevices>
#else
#include <QAbstractVideoSurface>
#include <QCameraCaptureDestinationControl>
#include <QCameraExposure>
#include <QCameraImageCapture>
#include <QCameraImageCaptureControl>
#include <QCameraInfo>
#include <QImageEncoderControl>
#include <QVideoRendererControl>
#endif

namespace CameraBackend {

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
using ImageCapture = QImageCapture;

// Qt 6 names a camera by its description.
const QString back = QStringLiteral("Simulated back camera");
const QString front = QStringLiteral("Simulated front camera");

// The message of each fault of the simulated device, as the item reports it.
// Qt 6.4's GStreamer backend swallows the errors of its pipeline: a camera
// that fails to start delivers no frame, and one that vanishes leaves the list.
const QString startFailure = QStringLiteral("The camera did not start");
const QString disconnection = QStringLiteral("The camera \"%1\" is no longer available").arg(back);

// Qt 6's control takes one picture at a time and the item keeps eight waiting.
const int picturesTakenAtOnce = 9;
// Qt 6.4's camera streams for as long as it is in its capture session, which
// it leaves as it is deleted: a camera stopped inside its own signal, deleted
// from the event loop, is open until then.
const int openWhileEmitting = 1;
// The settings that Qt 6's camera has no counterpart of have no signal there.
const QStringList settingsSignalsMissing{QStringLiteral("digitalZoomChanged"), QStringLiteral("flashModeChanged"),
                                         QStringLiteral("isoValueChanged"),
                                         QStringLiteral("whiteBalanceModeChanged")};
#else
using ImageCapture = QCameraImageCapture;

const QString back = QStringLiteral("sim-back");
const QString front = QStringLiteral("sim-front");

const QString startFailure = QStringLiteral("The simulated camera failed to start");
const QString disconnection = QStringLiteral("The simulated camera was disconnected");

// Qt 5's control takes every request at once.
const int picturesTakenAtOnce = 40;
const int openWhileEmitting = 0;
const QStringList settingsSignalsMissing;
#endif

//! What a camera's frames take before the item reports they are missing, and the time to notice.
const int watchdogTimeout = 8000;

// Called from initTestCase().
inline void setUp()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    // The same GStreamer as Qt's backend, for the device provider's hooks.
    gst_init(nullptr, nullptr);
    QVERIFY2(!QMediaDevices::videoInputs().isEmpty(), "the simulated cameras are not on GST_PLUGIN_PATH");
#endif
}

//! The name the platform gives its default camera.
inline QString defaultCamera()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return QMediaDevices::defaultVideoInput().description();
#else
    return QCameraInfo::defaultCamera().deviceName();
#endif
}

//! Lets the platform list its cameras as it does once the event loop has run.
inline void settleCameraList()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    // Qt 6.4 then lists each camera twice.
    QTRY_COMPARE(QMediaDevices::videoInputs().size(), 4);
#endif
}

inline QCamera *cameraOf(QNativeCamera &item)
{
    return item.findChild<QCamera *>();
}

//! The capture control start() made for the item's open camera.
inline ImageCapture *captureOf(CapturingCamera &item)
{
    return item.imageCapture();
}

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
//! The control of the camera's own media service, which Qt 5's camera objects drive.
template<typename Control>
Control *controlOf(QNativeCamera &item)
{
    return cameraOf(item)->service()->requestControl<Control *>();
}
#endif

//! Whether the camera's device runs: loaded or active on Qt 5, active on Qt 6.
inline bool isRunning(const QCamera &camera)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return camera.isActive();
#else
    return camera.state() != QCamera::UnloadedState;
#endif
}

//! What `camera` sees at the simulated device's heading, as the item paints it unscaled.
inline QImage sceneOf(const QString &camera, const QSize &size)
{
    QImage scene(size, QImage::Format_ARGB32);
    SimulatedDevice::instance()->renderSceneInto(&scene, camera == front ? 180 : 0);
    return scene.convertToFormat(QImage::Format_RGB32);
}

//! The distinct still resolutions the item's open camera offers, in its order.
inline QList<QSize> resolutionsOf(QNativeCamera &item)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    QList<QSize> sizes;
    const QList<QCameraFormat> formats = cameraOf(item)->cameraDevice().videoFormats();
    for (const QCameraFormat &format : formats) {
        if (!sizes.contains(format.resolution()))
            sizes << format.resolution();
    }
    return sizes;
#else
    return controlOf<QImageEncoderControl>(item)->supportedResolutions(QImageEncoderSettings());
#endif
}

//! The lines start() writes about the capture destination, before the resolutions.
inline QStringList destinationLines()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    // Qt 6's control has no destination: a picture comes as an image.
    return {};
#else
    return {QStringLiteral("QCameraImageCapture::CaptureToBuffer supported")};
#endif
}

/*!
    The still resolution start() gave the item's open camera: Qt 5's encoder
    settings (the JPEG codec with it), Qt 6's camera format, whose frames
    the still pictures are. An invalid size where none was given.
*/
inline QSize appliedResolution(QNativeCamera &item)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return cameraOf(item)->cameraFormat().resolution();
#else
    const QImageEncoderSettings settings = controlOf<QImageEncoderControl>(item)->imageSettings();
    if (settings.codec() != QLatin1String("image/jpeg"))
        return {};
    return settings.resolution();
#endif
}

//! The size of a captured picture, as the control handed it to a buffer.
inline QSize pictureSize(const QVideoFrame &picture)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return picture.size();
#else
    return decodedJpeg(picture).size();
#endif
}

//! The exposure compensation the item's open camera holds.
inline qreal exposureOf(QNativeCamera &item)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return cameraOf(item)->exposureCompensation();
#else
    return cameraOf(item)->exposure()->exposureCompensation();
#endif
}

} // namespace CameraBackend

#endif // CAMERABACKEND_H
