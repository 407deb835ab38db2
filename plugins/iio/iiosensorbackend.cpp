/*
 * Polls one kind of IIO channel with a timer and hands the readings to Qt's sensor framework. The
 * constructor looks up the device and announces its rates, start loads the calibration and runs
 * the timer, and poll reads, converts through the subclass's setValue and publishes. Errors from
 * all three end in fail, the constructor's being kept until start. The device is looked up once,
 * so a backend built without one fails at each start.
 */
#include "iiosensorbackend.h"

#include "iiodevice.h"
#include "iiologging_p.h"

#include <QSensor>

#include <cerrno>

#include <time.h>

namespace {

// One clock for every sensor, so that readings of two sensors can be put in
// order (the kernel's own clock for IIO events).
quint64 monotonicMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return quint64(now.tv_sec) * 1000000u + quint64(now.tv_nsec) / 1000u;
}

} // namespace

IioSensorBackend::IioSensorBackend(QSensor *sensor, const QString &kind)
    : QSensorBackend(sensor)
    , m_kind(kind)
    , m_device(IioDevice::find(kind))
{
    if (!m_device.isEmpty()) {
        m_channels.emplace(m_device, kind);
        int rate = MaxRateHz;
        IioAttribute::Error error;
        if (!m_channels->maximumRate(MaxRateHz, &rate, &error))
            m_rateError = error;
        // maximumRate presets the limit, so rate is usable here even after a failure.
        addDataRate(1, rate);
        setDescription(QStringLiteral("%1 (IIO %2)").arg(IioDevice::name(m_device), kind));
    }
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &IioSensorBackend::poll);
}

void IioSensorBackend::start()
{
    IioAttribute::Error error;
    if (!m_channels) {
        fail({ENODEV, QStringLiteral("no IIO device with %1 channels in /sys/bus/iio/devices").arg(m_kind)});
        return;
    }
    if (m_rateError) {
        fail(*m_rateError);
        return;
    }
    if (!m_channels->open(&error)) {
        fail(error);
        return;
    }
    const qrangelist rates = sensor()->availableDataRates();
    const int maximum = rates.isEmpty() ? MaxRateHz : rates.constFirst().second;
    // With a maximum of 100, a request for 500 gives 100 and no request (0) gives 20.
    const int rate = sensor()->dataRate() > 0 ? qBound(1, sensor()->dataRate(), maximum) : qMin(DefaultRateHz, maximum);
    // The interval is in whole milliseconds: 200 Hz gives 5, 30 Hz gives 33.
    m_timer.start(qMax(1, qRound(1000.0 / rate)));
    // The first reading comes from the event loop, after QSensor::start has returned.
    QTimer::singleShot(0, this, [this] {
        // stop may have been called in the meantime; the idle timer shows it.
        if (m_timer.isActive())
            poll();
    });
}

void IioSensorBackend::stop()
{
    m_timer.stop();
}

void IioSensorBackend::poll()
{
    IioVector value;
    IioAttribute::Error error;
    if (!m_channels->read(&value, &error)) {
        fail(error);
        return;
    }
    // Timestamp and value must both be in the reading before newReadingAvailable publishes it.
    reading()->setTimestamp(monotonicMicroseconds());
    setValue(value);
    newReadingAvailable();
}

void IioSensorBackend::fail(const IioAttribute::Error &error)
{
    m_timer.stop();
    qCWarning(lcIio).noquote() << error.message;
    sensorError(error.code);
    sensorStopped();
}
