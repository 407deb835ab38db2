/*
 * Copies the simulated device's noisy gravity vector into a Qt accelerometer reading whenever the
 * base class takes one.
 */
#include "simulatedaccelerometer.h"

#include <simulatedmotion.h>

SimulatedAccelerometer::SimulatedAccelerometer(QSensor *sensor)
    : SimulatedSensorBackend(sensor)
{
    setReading<QAccelerometerReading>(&m_reading);
    setDescription(QStringLiteral("Simulated accelerometer"));
    // Four times standard gravity either way: 4 x 9.80665 = 39.2266.
    addOutputRange(-39.2266, 39.2266, 0.01);
}

void SimulatedAccelerometer::updateReading()
{
    const QVector3D gravity = SimulatedMotion::instance()->noisyGravity();
    m_reading.setX(gravity.x());
    m_reading.setY(gravity.y());
    m_reading.setZ(gravity.z());
}
