/*
 * Hands the simulated device's azimuth to Qt as a compass reading, at the pace and with the time
 * stamp of the base class.
 */
#include "simulatedcompass.h"

#include <simulateddevice.h>

SimulatedCompass::SimulatedCompass(QSensor *sensor)
    : SimulatedSensorBackend(sensor)
{
    setReading<QCompassReading>(&m_reading);
    setDescription(QStringLiteral("Simulated compass"));
    addOutputRange(0, 359.99, 0.01);
}

void SimulatedCompass::updateReading()
{
    m_reading.setAzimuth(SimulatedDevice::instance()->compassAzimuth());
    m_reading.setCalibrationLevel(1.0);
}
