#include "simulateddevice.h"

#include "panoramarenderer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QElapsedTimer>
#include <QPointer>
#include <QtMath>

namespace {

const QGeoCoordinate DefaultCoordinate(48.8584, 2.2945);
const QVector3D Upright(0, 9.80665f, 0);
const QSize DefaultFrameSize(640, 480);
constexpr int DefaultFrameRate = 30;

// The one clock the sweep runs on; monotonic, so a changed system time does not jump it.
qint64 nowMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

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
    return okWidth && okHeight && !size.isEmpty() ? size : QSize();
}

void warnIgnored(const char *name, const QString &value)
{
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
    reset();
}

SimulatedDevice::~SimulatedDevice() = default;

void SimulatedDevice::reset()
{
    m_heading = 0;
    m_sweep = 0;
    m_sweepStartMs = nowMs();
    m_gravity = Upright;
    m_positionMode = FixedPosition;
    m_coordinate = DefaultCoordinate;
    m_track.clear();
    m_nmeaLog.clear();
    m_positionSilent = false;
    m_frameRate = DefaultFrameRate;
    m_frameSize = DefaultFrameSize;
    m_cameraStartFails = false;
    m_captureFails = false;
    Q_EMIT headingChanged();
    Q_EMIT gravityChanged();
    Q_EMIT positionChanged();
    Q_EMIT positionSilentChanged();
    Q_EMIT frameRateChanged();
    Q_EMIT frameSizeChanged();
}

void SimulatedDevice::readEnvironment()
{
    const auto variable = [](const char *name) { return qEnvironmentVariable(name); };

    if (qEnvironmentVariableIsSet("SKYGLASS_SIM_HEADING")) {
        const QList<qreal> n = parseNumbers(variable("SKYGLASS_SIM_HEADING"), 1, 1);
        n.isEmpty() ? warnIgnored("SKYGLASS_SIM_HEADING", variable("SKYGLASS_SIM_HEADING"))
                    : setHeading(n[0]);
    }
    if (qEnvironmentVariableIsSet("SKYGLASS_SIM_SWEEP")) {
        const QList<qreal> n = parseNumbers(variable("SKYGLASS_SIM_SWEEP"), 1, 1);
        n.isEmpty() ? warnIgnored("SKYGLASS_SIM_SWEEP", variable("SKYGLASS_SIM_SWEEP"))
                    : setHeadingSweep(n[0]);
    }
    if (qEnvironmentVariableIsSet("SKYGLASS_SIM_GRAVITY")) {
        const QList<qreal> n = parseNumbers(variable("SKYGLASS_SIM_GRAVITY"), 3, 3);
        n.isEmpty() ? warnIgnored("SKYGLASS_SIM_GRAVITY", variable("SKYGLASS_SIM_GRAVITY"))
                    : setGravity(QVector3D(float(n[0]), float(n[1]), float(n[2])));
    }
    if (qEnvironmentVariableIsSet("SKYGLASS_SIM_POSITION")) {
        const QList<qreal> n = parseNumbers(variable("SKYGLASS_SIM_POSITION"), 2, 3);
        const QGeoCoordinate c = n.size() == 3 ? QGeoCoordinate(n[0], n[1], n[2])
                                 : n.size() == 2 ? QGeoCoordinate(n[0], n[1])
                                                 : QGeoCoordinate();
        c.isValid() ? setPosition(c)
                    : warnIgnored("SKYGLASS_SIM_POSITION", variable("SKYGLASS_SIM_POSITION"));
    }
    if (qEnvironmentVariableIsSet("SKYGLASS_SIM_NMEA"))
        setNmeaLog(variable("SKYGLASS_SIM_NMEA"));
    if (qEnvironmentVariableIsSet("SKYGLASS_SIM_FRAME_RATE")) {
        bool ok = false;
        const int fps = variable("SKYGLASS_SIM_FRAME_RATE").toInt(&ok);
        ok && fps > 0 ? setFrameRate(fps)
                      : warnIgnored("SKYGLASS_SIM_FRAME_RATE", variable("SKYGLASS_SIM_FRAME_RATE"));
    }
    if (qEnvironmentVariableIsSet("SKYGLASS_SIM_FRAME_SIZE")) {
        const QSize size = parseSize(variable("SKYGLASS_SIM_FRAME_SIZE"));
        size.isValid() ? setFrameSize(size)
                       : warnIgnored("SKYGLASS_SIM_FRAME_SIZE", variable("SKYGLASS_SIM_FRAME_SIZE"));
    }
}

qreal SimulatedDevice::heading() const
{
    return normalisedDegrees(m_heading + m_sweep * (nowMs() - m_sweepStartMs) / 1000.0);
}

void SimulatedDevice::setHeading(qreal degrees)
{
    m_heading = normalisedDegrees(degrees);
    m_sweepStartMs = nowMs();
    Q_EMIT headingChanged();
}

qreal SimulatedDevice::headingSweep() const
{
    return m_sweep;
}

void SimulatedDevice::setHeadingSweep(qreal degreesPerSecond)
{
    m_heading = heading();
    m_sweepStartMs = nowMs();
    m_sweep = degreesPerSecond;
    Q_EMIT headingChanged();
}

QVector3D SimulatedDevice::gravity() const
{
    return m_gravity;
}

void SimulatedDevice::setGravity(const QVector3D &metresPerSecond2)
{
    m_gravity = metresPerSecond2;
    Q_EMIT gravityChanged();
}

SimulatedDevice::PositionMode SimulatedDevice::positionMode() const
{
    return m_positionMode;
}

QGeoPositionInfo SimulatedDevice::position() const
{
    return QGeoPositionInfo(m_coordinate, QDateTime::currentDateTimeUtc());
}

void SimulatedDevice::setPosition(const QGeoCoordinate &coordinate)
{
    m_coordinate = coordinate;
    m_positionMode = FixedPosition;
    Q_EMIT positionChanged();
}

QList<QGeoPositionInfo> SimulatedDevice::track() const
{
    return m_track;
}

void SimulatedDevice::setTrack(const QList<QGeoPositionInfo> &track)
{
    m_track = track;
    m_positionMode = TrackPosition;
    Q_EMIT positionChanged();
}

QString SimulatedDevice::nmeaLog() const
{
    return m_nmeaLog;
}

void SimulatedDevice::setNmeaLog(const QString &fileName)
{
    m_nmeaLog = fileName;
    m_positionMode = NmeaPosition;
    Q_EMIT positionChanged();
}

bool SimulatedDevice::isPositionSilent() const
{
    return m_positionSilent;
}

void SimulatedDevice::setPositionSilent(bool silent)
{
    m_positionSilent = silent;
    Q_EMIT positionSilentChanged();
}

int SimulatedDevice::frameRate() const
{
    return m_frameRate;
}

void SimulatedDevice::setFrameRate(int fps)
{
    m_frameRate = qMax(1, fps);
    Q_EMIT frameRateChanged();
}

QSize SimulatedDevice::frameSize() const
{
    return m_frameSize;
}

void SimulatedDevice::setFrameSize(const QSize &size)
{
    if (size.isEmpty() || size == m_frameSize)
        return;
    m_frameSize = size;
    Q_EMIT frameSizeChanged();
}

QImage SimulatedDevice::renderScene(const QSize &size) const
{
    QImage image(size, QImage::Format_ARGB32);
    renderSceneInto(&image);
    return image;
}

void SimulatedDevice::renderSceneInto(QImage *image) const
{
    m_renderer->render(heading(), image);
}

bool SimulatedDevice::cameraStartFails() const
{
    return m_cameraStartFails;
}

void SimulatedDevice::setCameraStartFails(bool fails)
{
    m_cameraStartFails = fails;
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

bool SimulatedDevice::captureFails() const
{
    return m_captureFails;
}

void SimulatedDevice::setCaptureFails(bool fails)
{
    m_captureFails = fails;
}
