/*
 * Turns the simulated angular rate into gyroscope readings, for a device that has a gyroscope.
 */
#include "simulatedgyroscope.h"

#include <simulatedmotion.h>

SimulatedGyroscope::SimulatedGyroscope(QSensor *sensor)
    : SimulatedSensorBackend(sensor)
{
    setReading<QGyroscopeReading>(&m_reading);
    setDescription(QStringLiteral("Simulated gyroscope"));
    addOutputRange(-2000, 2000, 0.01);
}

// The base class asks at start only: a gyroscope taken away later does not stop a running sensor.
bool SimulatedGyroscope::isPresent() const
{
    return SimulatedMotion::instance()->hasGyroscope();
}

void SimulatedGyroscope::updateReading()
{
    const QVector3D rate = SimulatedMotion::instance()->angularRate();
    m_reading.setX(rate.x());
    m_reading.setY(rate.y());
    m_reading.setZ(rate.z());
}
