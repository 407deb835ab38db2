/*
 * Drives a simulated sensor from a timer: each tick stamps the registered reading, lets the
 * subclass fill it in and announces it.
 */
#include "simulatedsensorbackend.h"

SimulatedSensorBackend::SimulatedSensorBackend(QSensor *sensor)
    : QSensorBackend(sensor)
{
    addDataRate(1, MaxRateHz);
    m_clock.start();
    connect(&m_timer, &QTimer::timeout, this, &SimulatedSensorBackend::takeReading);
}

void SimulatedSensorBackend::start()
{
    if (!isPresent()) {
        sensorStopped();
        return;
    }
    const int rate = sensor()->dataRate() > 0 ? sensor()->dataRate() : DefaultRateHz;
    // Unset gives 1000 / 20 = 50 ms; a rate above 100 Hz is held at 10 ms.
    m_timer.start(1000 / qBound(1, rate, MaxRateHz));
    // The first reading comes from the event loop, after QSensor::start has returned.
    QTimer::singleShot(0, this, [this] {
        // A stop() before the event loop gets here cancels the first reading.
        if (m_timer.isActive())
            takeReading();
    });
}

void SimulatedSensorBackend::stop()
{
    m_timer.stop();
}

void SimulatedSensorBackend::takeReading()
{
    // Microseconds since construction, so stamps keep growing across a stop and restart.
    reading()->setTimestamp(quint64(m_clock.nsecsElapsed() / 1000));
    updateReading();
    newReadingAvailable();
}
