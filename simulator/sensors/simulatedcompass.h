#ifndef SIMULATEDCOMPASS_H
#define SIMULATEDCOMPASS_H

#include "simulatedsensorbackend.h"

#include <QCompassReading>

//! Reads the simulated device's heading, with its noise, fully calibrated (calibration level 1.0).
class SimulatedCompass : public SimulatedSensorBackend
{
    Q_OBJECT

public:
    explicit SimulatedCompass(QSensor *sensor);

protected:
    void updateReading() override;

private:
    QCompassReading m_reading;
};

#endif // SIMULATEDCOMPASS_H
