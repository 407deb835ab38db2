#include "cameradevice_p.h"

#include "qnativecamera.h"
#include "skyglasslogging_p.h"
#include "videosurface_p.h"

#include <QCamera>
#include <QCameraExposure>
#include <QCameraImageCapture>
#include <QCameraInfo>
#include <QImageEncoderSettings>
#include <QMediaRecorder>
#include <QMediaService>
#include <QSize>

#include <algorithm>

// state() casts one enum to the other, so their values must agree; a mismatch stops the build.
static_assert(QNativeCamera::ActiveState == int(QCamera::ActiveState)
              && QNativeCamera::LoadedState == int(QCamera::LoadedState)
              && QNativeCamera::UnloadedState == int(QCamera::UnloadedState));

namespace {

// The YUV formats camerabin hands to its JPEG encoder as they are.
bool isYuv(QVideoFrame::PixelFormat format)
{
    switch (format) {
    case QVideoFrame::Format_YUV420P:
    case QVideoFrame::Format_YV12:
    case QVideoFrame::Format_YUV422P:
    case QVideoFrame::Format_YUV444:
    case QVideoFrame::Format_NV12:
    case QVideoFrame::Format_NV21:
    case QVideoFrame::Format_YUYV:
    case QVideoFrame::Format_UYVY:
        return true;
    default:
        return false;
    }
}

} // namespace

QStringList CameraDevice::deviceNames()
{
    QStringList names;
    const QList<QCameraInfo> cameras = QCameraInfo::availableCameras();
    // These are device names, not descriptions: the constructor gives one back to QCamera, which
    // finds the camera by it.
    for (const QCameraInfo &info : cameras)
        names << info.deviceName();
    return names;
}

CameraDevice::CameraDevice(const QString &name, const QSize &resolution, QNativeCamera *item)
    : QObject(item)
    , m_surface(new VideoSurface(this, nullptr))
    , m_camera(new QCamera(name.toLatin1(), this))
    , m_item(item)
{
    m_viewfinderThread.setObjectName(QStringLiteral("skyglass viewfinder"));
    m_surface->moveToThread(&m_viewfinderThread);
    m_viewfinderThread.start();
    m_camera->setViewfinder(m_surface);
    // No QObject parent for these two: they must go before the camera.
    m_capture = new QCameraImageCapture(m_camera);
    setUpCapture(resolution);
    m_recorder = new QMediaRecorder(m_camera);
    const QMediaService *service = m_camera->service();
    m_cameraBin = service && qstrcmp(service->metaObject()->className(), "CameraBinService") == 0;
    connectToItem();
    m_camera->setCaptureMode(QCamera::CaptureStillImage);

    m_start.setSingleShot(true);
    connect(&m_start, &QTimer::timeout, m_camera, &QCamera::start);
}

CameraDevice::~CameraDevice()
{
    delete m_capture;
    delete m_recorder;
    // quit() only asks the thread's event loop to end, and wait() blocks until it has. Destroying
    // a QThread that still runs would abort the program.
    m_viewfinderThread.quit();
    m_viewfinderThread.wait();
    // Also a QObject child of this object, but left to QObject's destructor it would outlive the
    // surface and the other members.
    delete m_camera;
    // The surface belonged to the viewfinder thread; it can be deleted from this one because that
    // thread has finished.
    delete m_surface;
}

QNativeCamera::State CameraDevice::state() const
{
    return QNativeCamera::State(m_camera->state());
}

void CameraDevice::setExposureCompensation(qreal value)
{
    m_camera->exposure()->setExposureCompensation(value);
}

qreal CameraDevice::exposureReading() const
{
    return m_camera->exposure()->aperture();
}

int CameraDevice::send(const QString &fileName)
{
    return capturesFromViewfinder() ? m_viewfinderPictures->ask() : m_capture->capture(fileName);
}

// camerabin hands a YUV camera's frames, in video range (which is how Qt
// shows them, too), to its JPEG encoder as they are, and the encoder writes
// them into a JPEG, whose YCbCr is full range: dark parts come out lighter
// and bright ones darker, by about 12 levels at either end. That is what a
// phone's camera through libcamera's element gives on many pipelines (NV12).
// Qt gives camerabin's viewfinder the capture's caps, so its frames are at
// the capture resolution. The picture is handed over as its pixels, not as
// a JPEG: a JPEG's rounding, on top of the conversion's, would take it more
// than two levels from what the camera saw. Before the first frame has told
// the format, a camera that offers YUV may stream it.
bool CameraDevice::capturesFromViewfinder() const
{
    if (!m_cameraBin)
        return false;
    const QVideoFrame::PixelFormat format = m_viewfinderPictures->lastPixelFormat();
    if (format != QVideoFrame::Format_Invalid)
        return isYuv(format);
    const QList<QVideoFrame::PixelFormat> offered = m_camera->supportedViewfinderPixelFormats();
    return std::any_of(offered.cbegin(), offered.cend(), isYuv);
}

// In the order camerabin announces a picture taken to a buffer.
void CameraDevice::deliverViewfinderPicture(int id, const QVideoFrame &, const QImage &picture)
{
    Q_EMIT m_capture->imageExposed(id);
    Q_EMIT m_capture->imageCaptured(id, picture);
    Q_EMIT m_capture->imageAvailable(id, QVideoFrame(picture));
}

void CameraDevice::failViewfinderPicture(int id, const QString &message)
{
    Q_EMIT m_capture->error(id, QCameraImageCapture::ResourceError, message);
}

void CameraDevice::close()
{
    // QCamera::stop() would only go back to LoadedState, in which the camera stays loaded.
    m_camera->unload();
}

void CameraDevice::setUpCapture(const QSize &resolution)
{
    if (m_capture->isCaptureDestinationSupported(QCameraImageCapture::CaptureToBuffer))
        qCDebug(lcCamera) << "QCameraImageCapture::CaptureToBuffer supported";
    else
        qCDebug(lcCamera) << "QCameraImageCapture::CaptureToBuffer NOT supported";
    // The check above only logs; the buffer is asked for either way.
    m_capture->setCaptureDestination(QCameraImageCapture::CaptureToBuffer);

    QImageEncoderSettings settings;
    settings.setCodec(QStringLiteral("image/jpeg"));
    qCDebug(lcCamera) << "supported resolutions";
    const QList<QSize> sizes = m_capture->supportedResolutions();
    for (const QSize &size : sizes)
        qCDebug(lcCamera) << size.width() << "x" << size.height();

    // Only 0 x 0 counts as null, and then no encoding settings are applied at all. A default-built
    // QSize is -1 x -1, which is not null and would be passed on.
    if (!resolution.isNull()) {
        settings.setResolution(resolution);
        m_capture->setEncodingSettings(settings);
        qCDebug(lcCamera) << "Resolution setted:" << QString::number(resolution.width()) << "x"
                          << QString::number(resolution.height());
    }
}

void CameraDevice::connectToItem()
{
    using Item = QNativeCamera;
    relayCapture();

    const QCameraExposure *exposure = m_camera->exposure();
    relay(m_camera, &QCamera::locked, [](Item *item) { Q_EMIT item->locked(); });
    relay(m_camera, &QCamera::lockFailed, [](Item *item) { Q_EMIT item->lockFailed(); });
    relay(exposure, &QCameraExposure::exposureCompensationChanged,
          [](Item *item, qreal) { Q_EMIT item->exposureCompensationChanged(); });
    relay(exposure, &QCameraExposure::isoSensitivityChanged, [](Item *item, int) { Q_EMIT item->isoValueChanged(); });
    // The slot first: QML sees the settings signals before the state change.
    relay(m_camera, &QCamera::stateChanged, [](Item *item, QCamera::State state) { item->cameraStateChanged(Item::State(state)); });
    relay(m_camera, &QCamera::stateChanged, [](Item *item, QCamera::State) { Q_EMIT item->cameraStateChanged(); });

    relay(m_camera, &QCamera::errorOccurred,
          [camera = m_camera](Item *item, QCamera::Error) { item->reportCameraFailure(camera->errorString()); });
    relay(m_capture, qOverload<int, QCameraImageCapture::Error, const QString &>(&QCameraImageCapture::error),
          [](Item *item, int, QCameraImageCapture::Error, const QString &message) {
              Q_EMIT item->errorOccurred(message);
          });
}
