#include "cameradevice_p.h"

#include "qnativecamera.h"
#include "skyglasslogging_p.h"

#include <QCamera>
#include <QCameraDevice>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QSize>
#include <QVideoSink>

namespace {

// Frames that stop for this long, while the camera is active, are a failure:
// Qt 6.4's GStreamer backend swallows the errors of its pipeline.
constexpr int FrameSilenceMs = 3000;

// Qt 6.4 lists every camera twice after the first pass of the event loop,
// and its ids are counters that change between lists: a camera is named by
// its description, and listed once.
QList<QCameraDevice> distinctCameras()
{
    QList<QCameraDevice> cameras;
    QStringList names;
    const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
    for (const QCameraDevice &camera : inputs) {
        if (names.contains(camera.description()))
            continue;
        names << camera.description();
        cameras << camera;
    }
    return cameras;
}

QCameraDevice cameraNamed(const QString &name)
{
    const QList<QCameraDevice> cameras = distinctCameras();
    for (const QCameraDevice &camera : cameras) {
        if (camera.description() == name)
            return camera;
    }
    return {};
}

} // namespace

QStringList CameraDevice::deviceNames()
{
    QStringList names;
    const QList<QCameraDevice> cameras = distinctCameras();
    for (const QCameraDevice &camera : cameras)
        names << camera.description();
    return names;
}

CameraDevice::CameraDevice(const QString &name, const QSize &resolution, QNativeCamera *item)
    : QObject(item)
    , m_camera(new QCamera(cameraNamed(name), this))
    , m_capture(new QImageCapture(this))
    , m_session(new QMediaCaptureSession(this))
    , m_sink(new QVideoSink(this))
    , m_devices(new QMediaDevices(this))
    , m_name(name)
    , m_item(item)
{
    // The camera last, its format chosen: the session streams as soon as it
    // has a camera, and Qt 6.4 may lose the stream when the pipeline changes
    // under it (a format that fails to negotiate, a sink that never leaves
    // its preroll).
    setUpCapture(resolution);
    m_session->setVideoSink(m_sink);
    m_session->setImageCapture(m_capture);
    m_session->setCamera(m_camera);
    connectToItem();

    m_start.setSingleShot(true);
    connect(&m_start, &QTimer::timeout, m_camera, &QCamera::start);
    m_frameWatch.setSingleShot(true);
    m_frameWatch.setInterval(FrameSilenceMs);
    connect(&m_frameWatch, &QTimer::timeout, this,
            [this] { fail(QStringLiteral("The camera stopped delivering frames")); });
}

// While every member is still there: deleting the sink announces one last,
// invalid frame.
CameraDevice::~CameraDevice()
{
    delete m_session;
    delete m_capture;
    delete m_camera;
    delete m_sink;
}

QNativeCamera::State CameraDevice::state() const
{
    return m_camera->isActive() ? QNativeCamera::ActiveState : QNativeCamera::UnloadedState;
}

void CameraDevice::setExposureCompensation(qreal value)
{
    m_camera->setExposureCompensation(float(value));
}

qreal CameraDevice::exposureReading() const
{
    return m_camera->exposureCompensation();
}

// Into a QImage whatever the name, as Qt 5's capture to a buffer does.
int CameraDevice::capture(const QString &)
{
    return m_capture->capture();
}

void CameraDevice::close()
{
    m_frameWatch.stop();
    m_camera->stop();
}

// The still picture is a frame of the viewfinder's stream, whose format
// the camera's decides (Qt 6.4's GStreamer backend ignores the capture's
// own resolution).
void CameraDevice::setUpCapture(const QSize &resolution)
{
    m_capture->setFileFormat(QImageCapture::JPEG);
    qCDebug(lcCamera) << "supported resolutions";
    const QList<QCameraFormat> formats = m_camera->cameraDevice().videoFormats();
    for (const QCameraFormat &format : formats)
        qCDebug(lcCamera) << format.resolution().width() << "x" << format.resolution().height();
    if (resolution.isNull())
        return;
    m_capture->setResolution(resolution);
    for (const QCameraFormat &format : formats) {
        if (format.resolution() == resolution) {
            m_camera->setCameraFormat(format);
            break;
        }
    }
    qCDebug(lcCamera) << "Resolution setted:" << QString::number(resolution.width()) << "x"
                      << QString::number(resolution.height());
}

void CameraDevice::frameArrived(const QVideoFrame &frame)
{
    if (!frame.isValid())
        return;
    if (m_camera->isActive())
        m_frameWatch.start();
    updateFrame(frame);
}

// Qt 6.4 keeps a camera that was unplugged running: a camera gone from the
// list is closed and reported.
void CameraDevice::devicesChanged()
{
    if (!m_item)
        return;
    if (deviceNames().contains(m_name)) {
        const CallIntoItem call(m_callsIntoItem);
        m_item->recheckDevices();
        return;
    }
    close();
    fail(QStringLiteral("The camera \"%1\" is no longer available").arg(m_name));
}

// A camera that failed may have gone from the list, too.
void CameraDevice::fail(const QString &message)
{
    if (!m_item)
        return;
    const CallIntoItem call(m_callsIntoItem);
    m_item->recheckDevices();
    Q_EMIT m_item->errorOccurred(message);
}

void CameraDevice::connectToItem()
{
    using Item = QNativeCamera;
    // With this object as context: the sink announces a frame from its
    // destructor, and from the streaming thread such a call is queued.
    connect(m_sink, &QVideoSink::videoFrameChanged, this, &CameraDevice::frameArrived);
    connect(m_devices, &QMediaDevices::videoInputsChanged, this, &CameraDevice::devicesChanged);
    connect(m_camera, &QCamera::activeChanged, this, [this](bool active) {
        if (active)
            m_frameWatch.start();
        else
            m_frameWatch.stop();
    });

    relay(m_capture, &QImageCapture::imageAvailable,
          [](Item *item, int id, const QVideoFrame &frame) { item->imageAvailable(id, frame); });
    relay(m_capture, &QImageCapture::imageCaptured,
          [](Item *item, int id, const QImage &preview) { item->imageCaptured(id, preview); });
    relay(m_capture, &QImageCapture::imageExposed, [](Item *item, int id) { item->imageExposed(id); });
    relay(m_capture, &QImageCapture::readyForCaptureChanged,
          [](Item *item, bool) { item->announceReadyForCapture(); });
    relay(m_capture, &QImageCapture::imageSaved,
          [](Item *item, int id, const QString &fileName) { item->handleImageSaved(id, fileName); });

    relay(m_camera, &QCamera::exposureCompensationChanged,
          [](Item *item, float) { Q_EMIT item->exposureCompensationChanged(); });
    relay(m_camera, &QCamera::isoSensitivityChanged, [](Item *item, int) { Q_EMIT item->isoValueChanged(); });
    // The slot first: QML sees the settings signals before the state change.
    relay(m_camera, &QCamera::activeChanged, [](Item *item, bool active) {
        item->cameraStateChanged(active ? Item::ActiveState : Item::UnloadedState);
    });
    relay(m_camera, &QCamera::activeChanged, [](Item *item, bool) { Q_EMIT item->cameraStateChanged(); });

    connect(m_camera, &QCamera::errorOccurred, this,
            [this](QCamera::Error, const QString &message) { fail(message); });
    relay(m_capture, &QImageCapture::errorOccurred,
          [](Item *item, int, QImageCapture::Error, const QString &message) { Q_EMIT item->errorOccurred(message); });
}
