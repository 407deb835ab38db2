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

#include <algorithm>

namespace {

// Frames that stop for this long, or do not come, while the camera is active,
// are a failure: Qt 6.4's GStreamer backend swallows the errors of its pipeline.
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

int entriesNamed(const QString &name)
{
    const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
    return int(std::count_if(inputs.cbegin(), inputs.cend(),
                             [&name](const QCameraDevice &camera) { return camera.description() == name; }));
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
    , m_listed(entriesNamed(name))
    , m_item(item)
{
    m_session->setImageCapture(m_capture);
    m_session->setVideoSink(m_sink);
    // The format before the camera joins the session, and the camera last:
    // Qt 6.4 can lose the stream, or hang as the session goes, when its
    // pipeline changes under a camera that streams.
    setUpCapture(resolution);
    m_session->setCamera(m_camera);
    connectToItem();

    m_start.setSingleShot(true);
    connect(&m_start, &QTimer::timeout, this, &CameraDevice::open);
    m_frameWatch.setSingleShot(true);
    m_frameWatch.setInterval(FrameSilenceMs);
    connect(&m_frameWatch, &QTimer::timeout, this, &CameraDevice::framesMissing);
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
int CameraDevice::send(const QString &)
{
    return capturesFromViewfinder() ? m_viewfinderPictures->ask() : m_capture->capture();
}

// Qt 6.4's GStreamer capture reads the camera's own frames, and cannot read
// one in a format Qt has no name for (24-bit RGB and BGR, what libcamera's
// software ISP gives): it logs "received a null image" and reports nothing,
// ever. The viewfinder's frames of such a camera reach Qt converted into a
// format it knows, and Qt's capture is a frame of that stream anyway, at the
// camera format chosen for the capture resolution. Left to choose, GStreamer
// may take any format the camera lists.
bool CameraDevice::capturesFromViewfinder() const
{
    const auto unnamed = [](const QCameraFormat &format) {
        return format.pixelFormat() == QVideoFrameFormat::Format_Invalid;
    };
    const QCameraFormat chosen = m_camera->cameraFormat();
    if (!chosen.isNull())
        return unnamed(chosen);
    const QList<QCameraFormat> formats = m_camera->cameraDevice().videoFormats();
    return std::any_of(formats.cbegin(), formats.cend(), unnamed);
}

// In the order Qt 6.4's GStreamer capture announces a picture.
void CameraDevice::deliverViewfinderPicture(int id, const QVideoFrame &frame, const QImage &picture)
{
    Q_EMIT m_capture->imageExposed(id);
    Q_EMIT m_capture->imageAvailable(id, frame);
    Q_EMIT m_capture->imageCaptured(id, picture);
}

void CameraDevice::failViewfinderPicture(int id, const QString &message)
{
    Q_EMIT m_capture->errorOccurred(id, QImageCapture::ResourceError, message);
}

void CameraDevice::open()
{
    m_camera->start();
}

// The camera stays in its session: taking it out there, on this thread,
// while the sink waits for this thread to start its renderer, blocks both
// for a second, after which Qt 6.4 gives up the stream.
void CameraDevice::close()
{
    m_start.stop();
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
    // A size comes in several pixel formats, and is listed once.
    QList<QSize> sizes;
    for (const QCameraFormat &format : formats) {
        if (!sizes.contains(format.resolution()))
            sizes << format.resolution();
    }
    for (const QSize &size : qAsConst(sizes))
        qCDebug(lcCamera) << size.width() << "x" << size.height();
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
    // Qt 6.4's GStreamer camera streams for as long as it is in a session,
    // active or not; the item sees the frames of an active camera only.
    if (!frame.isValid() || !m_camera->isActive())
        return;
    m_streaming = true;
    m_frameWatch.start();
    m_requests->viewfinderFrameArrived();
    updateFrame(frame);
}

// Qt 6.4 keeps a camera that was unplugged running: a camera gone from the
// list is closed and reported. Qt 6.4 lists a camera twice after the first
// pass of the event loop and takes one entry off as it is unplugged, so a
// camera is gone when it is listed less often than before.
void CameraDevice::devicesChanged()
{
    if (!m_item || m_unplugged)
        return;
    const int listed = entriesNamed(m_name);
    if (listed >= m_listed) {
        m_listed = listed;
        const CallIntoItem call(m_callsIntoItem);
        m_item->recheckDevices();
        return;
    }
    m_unplugged = true;
    close();
    fail(QStringLiteral("The camera \"%1\" is no longer available").arg(m_name));
}

// A camera that never streamed did not start, as a Qt 5 camera that fails to
// start reports its error and unloads; one whose stream stalls may go on.
void CameraDevice::framesMissing()
{
    if (m_streaming) {
        fail(QStringLiteral("The camera stopped delivering frames"));
        return;
    }
    close();
    fail(QStringLiteral("The camera did not start"));
}

void CameraDevice::fail(const QString &message)
{
    if (!m_item)
        return;
    const CallIntoItem call(m_callsIntoItem);
    m_item->reportCameraFailure(message);
}

void CameraDevice::connectToItem()
{
    using Item = QNativeCamera;
    // With this object as context: the sink announces a frame from its
    // destructor, and from the streaming thread such a call is queued.
    connect(m_sink, &QVideoSink::videoFrameChanged, this, &CameraDevice::frameArrived);
    connect(m_devices, &QMediaDevices::videoInputsChanged, this, &CameraDevice::devicesChanged);
    connect(m_camera, &QCamera::activeChanged, this, [this](bool active) {
        m_streaming = false;
        if (active)
            m_frameWatch.start();
        else
            m_frameWatch.stop();
    });

    relayCapture();

    relay(m_camera, &QCamera::exposureCompensationChanged,
          [](Item *item, float) { Q_EMIT item->exposureCompensationChanged(); });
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
