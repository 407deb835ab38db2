#ifndef SIMULATEDGYROSCOPE_H
#define SIMULATEDGYROSCOPE_H

#include "simulatedsensorbackend.h"

#include <QGyroscopeReading>

/*!
    The simulated gyroscope: SimulatedMotion::angularRate() in degrees per
    second. Starting it fails while SimulatedMotion has no gyroscope.
*/
class SimulatedGyroscope : public SimulatedSensorBackend
{
    Q_OBJECT

public:
    explicit SimulatedGyroscope(QSensor *sensor);

protected:
    bool isPresent() const override;
    void updateReading() override;

private:
    QGyroscopeReading m_reading;
};

#endif // SIMULATEDGYROSCOPE_H
