#ifndef SIMULATEDMAGNETOMETER_H
#define SIMULATEDMAGNETOMETER_H

#include "simulatedsensorbackend.h"

#include <QMagnetometerReading>

/*!
    The simulated magnetometer: SimulatedMotion::magneticField() in tesla,
    raw (the hard-iron offset and any disturbance left in). Starting it fails
    while SimulatedMotion has no magnetometer.
*/
class SimulatedMagnetometer : public SimulatedSensorBackend
{
    Q_OBJECT

public:
    explicit SimulatedMagnetometer(QSensor *sensor);

protected:
    bool isPresent() const override;
    void updateReading() override;

private:
    QMagnetometerReading m_reading;
};

#endif // SIMULATEDMAGNETOMETER_H
