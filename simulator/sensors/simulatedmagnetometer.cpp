/*
 * Turns the simulated magnetic field into magnetometer readings, for a device that has a
 * magnetometer.
 */
#include "simulatedmagnetometer.h"

#include <simulatedmotion.h>

namespace {

constexpr qreal TeslaPerMicrotesla = 1e-6;

} // namespace

SimulatedMagnetometer::SimulatedMagnetometer(QSensor *sensor)
    : SimulatedSensorBackend(sensor)
{
    setReading<QMagnetometerReading>(&m_reading);
    setDescription(QStringLiteral("Simulated magnetometer"));
    // In tesla: 1600 microtesla either way, in steps of 0.01 microtesla.
    addOutputRange(-0.0016, 0.0016, 1e-8);
}

bool SimulatedMagnetometer::isPresent() const
{
    return SimulatedMotion::instance()->hasMagnetometer();
}

void SimulatedMagnetometer::updateReading()
{
    // A simulated field of 50 microtesla is reported as 0.00005 tesla.
    const QVector3D field = SimulatedMotion::instance()->magneticField() * TeslaPerMicrotesla;
    m_reading.setX(field.x());
    m_reading.setY(field.y());
    m_reading.setZ(field.z());
    m_reading.setCalibrationLevel(1.0);
}
