#include "simulateddevice.h"

#include "panoramarenderer.h"
#include "sceneview.h"
#include "simulatedmotion.h"
#include "simulatedenvironment.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QPointer>

SimulatedDevice *SimulatedDevice::instance()
{
    // Owned by the application when there is one, so it goes before Qt's
    // globals do; a later call after that makes a fresh one.
    static QPointer<SimulatedDevice> device;
    if (!device) {
        device = new SimulatedDevice(QCoreApplication::instance());
        SimulatedEnvironment::apply(device);
    }
    return device;
}

SimulatedDevice::SimulatedDevice(QObject *parent)
    : QObject(parent)
    , m_renderer(std::make_unique<PanoramaRenderer>())
{
    SceneView::shared().restoreEnvironment();
}

SimulatedDevice::~SimulatedDevice() = default;

void SimulatedDevice::reset()
{
    m_settings = Settings();
    SceneView::shared().reset();
    SimulatedMotion::instance()->reset();
    Q_EMIT headingChanged();
    Q_EMIT gravityChanged();
    Q_EMIT positionChanged();
    Q_EMIT positionSilentChanged();
    Q_EMIT frameRateChanged();
    Q_EMIT frameSizeChanged();
}

bool SimulatedDevice::isHeading(qreal degrees)
{
    return qIsFinite(degrees);
}

bool SimulatedDevice::isHeadingSweep(qreal degreesPerSecond)
{
    return qAbs(degreesPerSecond) <= FastestSweep; // false for NaN
}

bool SimulatedDevice::isFrameRate(int fps)
{
    return fps > 0 && fps <= FastestFrameRate;
}

bool SimulatedDevice::isFrameSize(const QSize &size)
{
    return !size.isEmpty() && size.width() <= LargestFrameSide && size.height() <= LargestFrameSide;
}

bool SimulatedDevice::isFieldOfView(qreal degrees)
{
    return degrees >= 0 && degrees < WidestFieldOfView;
}

bool SimulatedDevice::isPitch(qreal degrees)
{
    return qAbs(degrees) < SteepestPitch;
}

bool SimulatedDevice::isRoll(qreal degrees)
{
    return qAbs(degrees) <= LargestRoll;
}

bool SimulatedDevice::isHeadingNoise(qreal degrees)
{
    return degrees >= 0 && degrees <= LargestHeadingNoise;
}

qreal SimulatedDevice::heading() const
{
    return SceneView::shared().heading();
}

bool SimulatedDevice::setHeading(qreal degrees)
{
    if (!SceneView::shared().setHeading(degrees))
        return false;
    Q_EMIT headingChanged();
    return true;
}

qreal SimulatedDevice::headingSweep() const
{
    return SceneView::shared().sweep();
}

bool SimulatedDevice::setHeadingSweep(qreal degreesPerSecond)
{
    if (!SceneView::shared().setSweep(degreesPerSecond))
        return false;
    Q_EMIT headingChanged();
    return true;
}

qreal SimulatedDevice::headingNoise() const
{
    return m_settings.headingNoise;
}

bool SimulatedDevice::setHeadingNoise(qreal degrees)
{
    if (!isHeadingNoise(degrees))
        return false;
    m_settings.headingNoise = degrees;
    return true;
}

void SimulatedDevice::setSeed(quint32 seed)
{
    m_random.seed(seed);
}

qreal SimulatedDevice::noisyHeading()
{
    if (m_settings.headingNoise == 0)
        return heading();
    std::normal_distribution<qreal> noise(0, m_settings.headingNoise);
    return SceneView::normalisedDegrees(heading() + noise(m_random));
}

QVector3D SimulatedDevice::gravity() const
{
    return SceneView::shared().gravity();
}

qreal SimulatedDevice::pitch() const
{
    return SceneView::shared().pitch();
}

qreal SimulatedDevice::roll() const
{
    return SceneView::shared().roll();
}

bool SimulatedDevice::setPitch(qreal degrees)
{
    if (!SceneView::shared().setPitch(degrees))
        return false;
    Q_EMIT gravityChanged();
    return true;
}

bool SimulatedDevice::setRoll(qreal degrees)
{
    if (!SceneView::shared().setRoll(degrees))
        return false;
    Q_EMIT gravityChanged();
    return true;
}

void SimulatedDevice::setGravity(const QVector3D &metresPerSecond2)
{
    SceneView::shared().setGravity(metresPerSecond2);
    Q_EMIT gravityChanged();
}

SimulatedDevice::PositionMode SimulatedDevice::positionMode() const
{
    return m_settings.positionMode;
}

QGeoPositionInfo SimulatedDevice::position() const
{
    return QGeoPositionInfo(m_settings.coordinate, QDateTime::currentDateTimeUtc());
}

void SimulatedDevice::setPosition(const QGeoCoordinate &coordinate)
{
    m_settings.coordinate = coordinate;
    m_settings.positionMode = FixedPosition;
    Q_EMIT positionChanged();
}

QList<QGeoPositionInfo> SimulatedDevice::track() const
{
    return m_settings.track;
}

void SimulatedDevice::setTrack(const QList<QGeoPositionInfo> &track)
{
    m_settings.track = track;
    m_settings.positionMode = TrackPosition;
    Q_EMIT positionChanged();
}

QString SimulatedDevice::nmeaLog() const
{
    return m_settings.nmeaLog;
}

void SimulatedDevice::setNmeaLog(const QString &fileName)
{
    m_settings.nmeaLog = fileName;
    m_settings.positionMode = NmeaPosition;
    Q_EMIT positionChanged();
}

bool SimulatedDevice::isPositionSilent() const
{
    return m_settings.positionSilent;
}

void SimulatedDevice::setPositionSilent(bool silent)
{
    m_settings.positionSilent = silent;
    Q_EMIT positionSilentChanged();
}

int SimulatedDevice::frameRate() const
{
    return m_settings.frameRate;
}

bool SimulatedDevice::setFrameRate(int fps)
{
    if (!isFrameRate(fps))
        return false;
    m_settings.frameRate = fps;
    Q_EMIT frameRateChanged();
    return true;
}

QSize SimulatedDevice::frameSize() const
{
    return m_settings.frameSize;
}

bool SimulatedDevice::setFrameSize(const QSize &size)
{
    if (!isFrameSize(size))
        return false;
    if (size != m_settings.frameSize) {
        m_settings.frameSize = size;
        Q_EMIT frameSizeChanged();
    }
    return true;
}

qreal SimulatedDevice::fieldOfView() const
{
    return SceneView::shared().fieldOfView();
}

bool SimulatedDevice::setFieldOfView(qreal degrees)
{
    return SceneView::shared().setFieldOfView(degrees);
}

QImage SimulatedDevice::renderScene(const QSize &size) const
{
    QImage image(size, QImage::Format_ARGB32);
    renderSceneInto(&image);
    return image;
}

void SimulatedDevice::renderSceneInto(QImage *image, qreal azimuthOffset) const
{
    SceneView::shared().render(*m_renderer, azimuthOffset, image);
}

bool SimulatedDevice::cameraStartFails() const
{
    return m_settings.cameraStartFails;
}

void SimulatedDevice::setCameraStartFails(bool fails)
{
    m_settings.cameraStartFails = fails;
}

void SimulatedDevice::disconnectCamera()
{
    Q_EMIT cameraDisconnectRequested();
}

void SimulatedDevice::emitLocked()
{
    Q_EMIT lockRequested();
}

void SimulatedDevice::emitLockFailed()
{
    Q_EMIT lockFailRequested();
}

int SimulatedDevice::autoLockDelay() const
{
    return m_settings.autoLockDelay;
}

void SimulatedDevice::setAutoLockDelay(int ms)
{
    m_settings.autoLockDelay = ms;
}

bool SimulatedDevice::captureFails() const
{
    return m_settings.captureFails;
}

void SimulatedDevice::setCaptureFails(bool fails)
{
    m_settings.captureFails = fails;
}

int SimulatedDevice::framesInFlight() const
{
    return m_settings.framesInFlight;
}

void SimulatedDevice::setFramesInFlight(int count)
{
    m_settings.framesInFlight = qMax(0, count);
}

bool SimulatedDevice::cameraStalled() const
{
    return SceneView::shared().isStalled();
}

void SimulatedDevice::setCameraStalled(bool stalled)
{
    SceneView::shared().setStalled(stalled);
}

int SimulatedDevice::openCameras() const
{
    return m_openCameras;
}

void SimulatedDevice::noteCameraOpen(bool open)
{
    m_openCameras += open ? 1 : -1;
}
