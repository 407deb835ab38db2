/*
 * Serves the simulated device's position through Qt's QGeoPositionInfoSource. Fixed positions and
 * tracks are sent by a repeating timer, with a single-shot timer for single requests, while an
 * NMEA log is replayed by a child source whose positions are passed on. Both ways end in deliver,
 * which remembers the position and emits it. A silent device gives timeouts instead, and a change
 * of the device's position starts the replay over.
 */
#include "simulatedpositionsource.h"

#include "skyglassqt_p.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QNmeaPositionInfoSource>

#include <simulateddevice.h>

namespace {

constexpr int DefaultIntervalMs = 1000;
constexpr int MinimumIntervalMs = 50;
constexpr int DefaultRequestTimeoutMs = 5000;

bool isSilent()
{
    return SimulatedDevice::instance()->isPositionSilent();
}

} // namespace

SimulatedPositionSource::SimulatedPositionSource(QObject *parent)
    : QGeoPositionInfoSource(parent)
{
    setPreferredPositioningMethods(AllPositioningMethods);
    connect(&m_updates, &QTimer::timeout, this, &SimulatedPositionSource::periodicUpdate);
    m_request.setSingleShot(true);
    connect(&m_request, &QTimer::timeout, this, &SimulatedPositionSource::answerRequest);
    connect(SimulatedDevice::instance(), &SimulatedDevice::positionChanged, this,
            &SimulatedPositionSource::rewind);
    // Takes up the mode the device is already in, as the signal tells only of later changes.
    rewind();
}

void SimulatedPositionSource::setUpdateInterval(int msec)
{
    // 20 becomes 50 and 200 stays, while 0 or less is stored as 0, which effectiveInterval turns
    // into the default.
    QGeoPositionInfoSource::setUpdateInterval(msec > 0 ? qMax(msec, MinimumIntervalMs) : 0);
    if (m_nmea)
        m_nmea->setUpdateInterval(updateInterval());
    // Only a running timer is restarted, so setting the interval does not start updates by itself.
    if (m_updates.isActive())
        m_updates.start(effectiveInterval());
}

QGeoPositionInfo SimulatedPositionSource::lastKnownPosition(bool) const
{
    // Every position is "from satellites", so the argument changes nothing.
    if (m_delivered)
        return m_last;
    // Before the first delivery only a fixed position is known; a track or log has not begun yet,
    // so the answer is an invalid position.
    const SimulatedDevice *device = SimulatedDevice::instance();
    return device->positionMode() == SimulatedDevice::FixedPosition ? device->position()
                                                                     : QGeoPositionInfo();
}

QGeoPositionInfoSource::PositioningMethods SimulatedPositionSource::supportedPositioningMethods() const
{
    return SatellitePositioningMethods;
}

int SimulatedPositionSource::minimumUpdateInterval() const
{
    return MinimumIntervalMs;
}

QGeoPositionInfoSource::Error SimulatedPositionSource::error() const
{
    return m_error;
}

void SimulatedPositionSource::startUpdates()
{
    m_updating = true;
    // Lets a device that is still silent report one more timeout after a restart.
    m_timedOut = false;
    if (m_nmea) {
        m_nmea->startUpdates();
        return;
    }
    m_updates.start(effectiveInterval());
    // Sends the first position from the event loop without waiting a whole interval. The check is
    // needed because stopUpdates may be called before it runs.
    QTimer::singleShot(0, this, [this] {
        if (m_updating)
            periodicUpdate();
    });
}

void SimulatedPositionSource::stopUpdates()
{
    m_updating = false;
    m_updates.stop();
    if (m_nmea)
        m_nmea->stopUpdates();
}

void SimulatedPositionSource::requestUpdate(int timeout)
{
    // 0 stands for no given limit. Any other timeout below 50 ms, negative ones included, fails at
    // once.
    if (timeout != 0 && timeout < MinimumIntervalMs) {
        SkyglassQt::emitUpdateTimeout(this);
        return;
    }
    if (m_nmea) {
        m_nmea->requestUpdate(timeout);
        return;
    }
    // Answered from the event loop; a silent device lets the request run out instead.
    m_request.start(isSilent() ? (timeout > 0 ? timeout : DefaultRequestTimeoutMs) : 0);
}

void SimulatedPositionSource::rewind()
{
    m_trackIndex = 0;
    // The log file is a child of the replay and goes with it, as do its connections.
    delete m_nmea;
    const SimulatedDevice *device = SimulatedDevice::instance();
    if (device->positionMode() == SimulatedDevice::NmeaPosition)
        replayNmea(device->nmeaLog());
    if (m_updating)
        startUpdates();
}

void SimulatedPositionSource::periodicUpdate()
{
    // A silent stretch is reported once; the next position sent re-arms the report.
    if (isSilent()) {
        if (!m_timedOut)
            SkyglassQt::emitUpdateTimeout(this);
        m_timedOut = true;
        return;
    }
    m_timedOut = false;
    deliver(nextPosition());
}

void SimulatedPositionSource::answerRequest()
{
    if (isSilent())
        SkyglassQt::emitUpdateTimeout(this);
    else
        deliver(nextPosition());
}

QGeoPositionInfo SimulatedPositionSource::nextPosition()
{
    const SimulatedDevice *device = SimulatedDevice::instance();
    if (device->positionMode() != SimulatedDevice::TrackPosition)
        return device->position();
    const QList<QGeoPositionInfo> track = device->track();
    if (track.isEmpty())
        return {};
    // Stays on the last point once it is reached: three points are read at 0, 1, 2, 2 and so on.
    // Requests and periodic updates share the index, so each moves the track on.
    QGeoPositionInfo info = track.at(qMin(m_trackIndex, track.size() - 1));
    m_trackIndex = qMin(m_trackIndex + 1, track.size() - 1);
    // A QGeoPositionInfo without a valid time counts as invalid, so points without one get the
    // current time.
    if (!info.timestamp().isValid())
        info.setTimestamp(QDateTime::currentDateTimeUtc());
    return info;
}

void SimulatedPositionSource::deliver(const QGeoPositionInfo &received)
{
    const QGeoPositionInfo info = SimulatedDevice::instance()->received(received);
    // Stored before the signal, so a slot that asks for the last known position gets this one.
    m_last = info;
    m_delivered = true;
    Q_EMIT positionUpdated(info);
}

void SimulatedPositionSource::replayNmea(const QString &fileName)
{
    m_nmea = new QNmeaPositionInfoSource(QNmeaPositionInfoSource::SimulationMode, this);
    auto *log = new QFile(fileName, m_nmea);
    // Opening a FIFO would block until something writes to it.
    if (!QFileInfo(fileName).isFile() || !log->open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "SimulatedPositionSource: cannot read the NMEA log" << fileName;
        // Set before the signal, so that error() already agrees with it in a slot.
        m_error = AccessError;
        SkyglassQt::emitPositionError(this, AccessError);
        return;
    }
    m_error = NoError;
    m_nmea->setDevice(log);
    m_nmea->setUpdateInterval(updateInterval());
    connect(m_nmea, &QGeoPositionInfoSource::positionUpdated, this, [this](const QGeoPositionInfo &info) {
        // Positions read while the device is silent are dropped, not held back.
        if (!isSilent())
            deliver(info);
    });
    SkyglassQt::relayUpdateTimeouts(m_nmea, this);
}

int SimulatedPositionSource::effectiveInterval() const
{
    // A QTimer at 0 would fire on every pass of the event loop, hence the default.
    return updateInterval() > 0 ? updateInterval() : DefaultIntervalMs;
}
