#ifndef SIMULATEDACCELEROMETER_H
#define SIMULATEDACCELEROMETER_H

#include "simulatedsensorbackend.h"

#include <QAccelerometerReading>

//! Reads the simulated device's gravity vector (m/s^2): a device held still, with the hand's tilt noise.
class SimulatedAccelerometer : public SimulatedSensorBackend
{
    Q_OBJECT

public:
    explicit SimulatedAccelerometer(QSensor *sensor);

protected:
    void updateReading() override;

private:
    QAccelerometerReading m_reading;
};

#endif // SIMULATEDACCELEROMETER_H
