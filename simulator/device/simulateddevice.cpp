#include "simulateddevice.h"

#include "environment.h"
#include "panoramarenderer.h"
#include "sceneview.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QPointer>

namespace {

// Bounds of what the device takes, so that no sum or pixel count overflows.
constexpr int FastestFrameRate = 240;
constexpr int LargestFrameSide = 8192;

QSize parseSize(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('x'));
    if (parts.size() != 2)
        return {};
    bool okWidth = false;
    bool okHeight = false;
    const QSize size(parts[0].trimmed().toInt(&okWidth), parts[1].trimmed().toInt(&okHeight));
    const bool usable = okWidth && okHeight && !size.isEmpty() && size.width() <= LargestFrameSide
        && size.height() <= LargestFrameSide;
    return usable ? size : QSize();
}

} // namespace

SimulatedDevice *SimulatedDevice::instance()
{
    // Owned by the application when there is one, so it goes before Qt's
    // globals do; a later call after that makes a fresh one.
    static QPointer<SimulatedDevice> device;
    if (!device) {
        device = new SimulatedDevice(QCoreApplication::instance());
        device->readEnvironment();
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
    Q_EMIT headingChanged();
    Q_EMIT gravityChanged();
    Q_EMIT positionChanged();
    Q_EMIT positionSilentChanged();
    Q_EMIT frameRateChanged();
    Q_EMIT frameSizeChanged();
}

void SimulatedDevice::readEnvironment()
{
    using namespace SimulatorEnvironment;
    readVariable("SKYGLASS_SIM_GRAVITY", [this](const QString &value) {
        const QList<qreal> n = parseNumbers(value, 3, 3);
        if (!n.isEmpty())
            setGravity(QVector3D(float(n[0]), float(n[1]), float(n[2])));
        return !n.isEmpty();
    });
    readVariable("SKYGLASS_SIM_POSITION", [this](const QString &value) {
        const QList<qreal> n = parseNumbers(value, 2, 3);
        const QGeoCoordinate c = n.size() == 3 ? QGeoCoordinate(n[0], n[1], n[2])
                                 : n.size() == 2 ? QGeoCoordinate(n[0], n[1])
                                                 : QGeoCoordinate();
        if (c.isValid())
            setPosition(c);
        return c.isValid();
    });
    readVariable("SKYGLASS_SIM_NMEA", [this](const QString &value) {
        setNmeaLog(value);
        return true;
    });
    readVariable("SKYGLASS_SIM_FRAME_RATE", [this](const QString &value) {
        bool ok = false;
        const int fps = value.toInt(&ok);
        const bool usable = ok && fps > 0 && fps <= FastestFrameRate;
        if (usable)
            setFrameRate(fps);
        return usable;
    });
    readVariable("SKYGLASS_SIM_FRAME_SIZE", [this](const QString &value) {
        const QSize size = parseSize(value);
        if (size.isValid())
            setFrameSize(size);
        return size.isValid();
    });
}

qreal SimulatedDevice::heading() const
{
    return SceneView::shared().heading();
}

void SimulatedDevice::setHeading(qreal degrees)
{
    if (SceneView::shared().setHeading(degrees))
        Q_EMIT headingChanged();
}

qreal SimulatedDevice::headingSweep() const
{
    return SceneView::shared().sweep();
}

void SimulatedDevice::setHeadingSweep(qreal degreesPerSecond)
{
    SceneView::shared().setSweep(degreesPerSecond);
    Q_EMIT headingChanged();
}

QVector3D SimulatedDevice::gravity() const
{
    return m_settings.gravity;
}

void SimulatedDevice::setGravity(const QVector3D &metresPerSecond2)
{
    m_settings.gravity = metresPerSecond2;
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

void SimulatedDevice::setFrameRate(int fps)
{
    m_settings.frameRate = qBound(1, fps, FastestFrameRate);
    Q_EMIT frameRateChanged();
}

QSize SimulatedDevice::frameSize() const
{
    return m_settings.frameSize;
}

void SimulatedDevice::setFrameSize(const QSize &size)
{
    if (size.isEmpty() || size.width() > LargestFrameSide || size.height() > LargestFrameSide
        || size == m_settings.frameSize)
        return;
    m_settings.frameSize = size;
    Q_EMIT frameSizeChanged();
}

qreal SimulatedDevice::fieldOfView() const
{
    return SceneView::shared().fieldOfView();
}

void SimulatedDevice::setFieldOfView(qreal degrees)
{
    SceneView::shared().setFieldOfView(degrees);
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

int SimulatedDevice::openCameras() const
{
    return m_openCameras;
}

void SimulatedDevice::noteCameraOpen(bool open)
{
    m_openCameras += open ? 1 : -1;
}
