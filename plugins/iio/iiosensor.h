#ifndef IIOSENSOR_H
#define IIOSENSOR_H

#include "iiosensorbackend.h"

#include <QAccelerometerReading>
#include <QGyroscopeReading>
#include <QMagnetometerReading>

/*
 * An IIO backend for one Qt sensor type: the reading it registers and the
 * factor from the kernel's unit to Qt's.
 */
template <typename Reading>
class IioSensor : public IioSensorBackend
{
public:
    IioSensor(QSensor *sensor, const QString &kind, double toQtUnit)
        : IioSensorBackend(sensor, kind)
        , m_toQtUnit(toQtUnit)
    {
        setReading<Reading>(&m_reading);
        prepare(&m_reading);
    }

protected:
    void setValue(const IioVector &value) override
    {
        m_reading.setX(value[0] * m_toQtUnit);
        m_reading.setY(value[1] * m_toQtUnit);
        m_reading.setZ(value[2] * m_toQtUnit);
    }

private:
    static void prepare(QSensorReading *) {}
    // Raw flux density: Qt documents its calibration level as 1.
    static void prepare(QMagnetometerReading *reading) { reading->setCalibrationLevel(1.0); }

    Reading m_reading;
    double m_toQtUnit;
};

#endif // IIOSENSOR_H
