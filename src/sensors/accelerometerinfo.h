#ifndef ACCELEROMETERINFO_H
#define ACCELEROMETERINFO_H

#include "skyglass_export.h"

#include <QAccelerometer>
#include <QObject>

/*
 * Runs the device's accelerometer and keeps three smoothed tilt angles, one
 * per device axis, for holders to read when they need them: -90 when the axis
 * points straight up, 0 when it lies level, +90 when it points down. Each
 * reading moves an angle 5 % of the way towards its new value.
 *
 * The filter swallows every reading, so the sensor's own reading() stays
 * empty and readingChanged() is never emitted.
 *
 * On a device with no accelerometer (no backend, or one that fails to start)
 * the tilt is unknown: the angles stay 0.0, sensor->isActive() is false, and
 * the constructor writes the line "no accelerometer: tilt unknown".
 */
class SKYGLASS_EXPORT AccelerometerInfo : public QObject, public QAccelerometerFilter
{
    Q_OBJECT

public:
    explicit AccelerometerInfo(QObject *parent = nullptr);

    bool filter(QAccelerometerReading *reading) override;

    qreal tiltX = 0.0;
    qreal tiltY = 0.0;
    qreal tiltZ = 0.0;
    QAccelerometer *const sensor;
};

#endif
