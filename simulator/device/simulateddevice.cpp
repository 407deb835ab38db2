#include "simulateddevice.h"

#include "panoramarenderer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QElapsedTimer>
#include <QPointer>
#include <QtMath>

namespace {

// The one clock the sweep runs on; monotonic, so a changed system time does not jump it.
qint64 nowMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

// Bounds of what the device takes, so that no sum or pixel count overflows.
constexpr qreal FastestSweep = 3600; // degrees per second, either way
constexpr int FastestFrameRate = 240;
constexpr int LargestFrameSide = 8192;

qreal normalisedDegrees(qreal degrees)
{
    const qreal d = std::fmod(degrees, 360.0);
    return d < 0 ? d + 360 : d;
}

// "a,b,c" into numbers; empty when any part is not a number or the count is wrong.
QList<qreal> parseNumbers(const QString &text, int minCount, int maxCount)
{
    const QStringList parts = text.split(QLatin1Char(','));
    QList<qreal> numbers;
    for (const QString &part : parts) {
        bool ok = false;
        const qreal value = part.trimmed().toDouble(&ok);
        if (!ok || !qIsFinite(value))
            return {};
        numbers.append(value);
    }
    if (numbers.size() < minCount || numbers.size() > maxCount)
        return {};
    return numbers;
}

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

// Applies one variable when it is set; apply answers false for a value it cannot use.
template<typename Apply>
void readVariable(const char *name, Apply apply)
{
    if (!qEnvironmentVariableIsSet(name))
        return;
    const QString value = qEnvironmentVariable(name);
    if (!apply(value))
        qWarning().noquote() << "SimulatedDevice: ignoring" << name << "=" << value;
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
}

SimulatedDevice::~SimulatedDevice() = default;

void SimulatedDevice::reset()
{
    m_settings = Settings();
    Q_EMIT headingChanged();
    Q_EMIT gravityChanged();
    Q_EMIT positionChanged();
    Q_EMIT positionSilentChanged();
    Q_EMIT frameRateChanged();
    Q_EMIT frameSizeChanged();
}

void SimulatedDevice::readEnvironment()
{
    readVariable("SKYGLASS_SIM_HEADING", [this](const QString &value) {
        const QList<qreal> n = parseNumbers(value, 1, 1);
        if (!n.isEmpty())
            setHeading(n[0]);
        return !n.isEmpty();
    });
    readVariable("SKYGLASS_SIM_SWEEP", [this](const QString &value) {
        const QList<qreal> n = parseNumbers(value, 1, 1);
        const bool usable = !n.isEmpty() && qAbs(n[0]) <= FastestSweep;
        if (usable)
            setHeadingSweep(n[0]);
        return usable;
    });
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
    readVariable("SKYGLASS_SIM_FOV", [this](const QString &value) {
        const QList<qreal> n = parseNumbers(value, 1, 1);
        const bool usable = !n.isEmpty() && n[0] >= 0 && n[0] < 180;
        if (usable)
            setFieldOfView(n[0]);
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
    const qreal elapsedSeconds = (nowMs() - m_settings.sweepStartMs) / 1000.0;
    return normalisedDegrees(m_settings.heading + m_settings.sweep * elapsedSeconds);
}

void SimulatedDevice::setHeading(qreal degrees)
{
    if (!qIsFinite(degrees))
        return;
    m_settings.heading = normalisedDegrees(degrees);
    m_settings.sweepStartMs = nowMs();
    Q_EMIT headingChanged();
}

qreal SimulatedDevice::headingSweep() const
{
    return m_settings.sweep;
}

void SimulatedDevice::setHeadingSweep(qreal degreesPerSecond)
{
    m_settings.heading = heading();
    m_settings.sweepStartMs = nowMs();
    m_settings.sweep = qIsFinite(degreesPerSecond) ? qBound(-FastestSweep, degreesPerSecond, FastestSweep) : 0;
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
    return m_settings.fieldOfView;
}

void SimulatedDevice::setFieldOfView(qreal degrees)
{
    if (degrees >= 0 && degrees < 180)
        m_settings.fieldOfView = degrees;
}

QImage SimulatedDevice::renderScene(const QSize &size) const
{
    QImage image(size, QImage::Format_ARGB32);
    renderSceneInto(&image);
    return image;
}

void SimulatedDevice::renderSceneInto(QImage *image, qreal azimuthOffset) const
{
    m_renderer->render(normalisedDegrees(heading() + azimuthOffset), m_settings.fieldOfView, image);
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
