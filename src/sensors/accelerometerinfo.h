#ifndef ACCELEROMETERINFO_H
#define ACCELEROMETERINFO_H

#include "skyglass_export.h"

#include <QAccelerometer>
#include <QObject>
#include <QVector3D>

#include <memory>

class AccelerometerInfoPrivate;

/*
 * Runs the device's accelerometer and keeps three smoothed tilt angles, one
 * per device axis, for holders to read when they need them: -90 when the axis
 * points straight up, 0 when it lies level, +90 when it points down. Each
 * reading moves an angle 5 % of the way towards its new value.
 *
 * It also keeps the latest reading as it came, gravity() (m/s^2, pointing
 * away from the ground at rest), and tells of each one with readingTaken().
 * pitchOf() and rollOf() turn it into the camera's angles.
 *
 * The filter swallows every reading, so the sensor's own reading() stays
 * empty and readingChanged() is never emitted.
 *
 * On a device with no accelerometer (no backend, or one that fails to start)
 * the tilt is unknown: the angles stay 0.0, sensor()->isActive() is false, and
 * the constructor writes the line "no accelerometer: tilt unknown".
 */
class SKYGLASS_EXPORT AccelerometerInfo : public QObject, public QAccelerometerFilter
{
    Q_OBJECT

public:
    explicit AccelerometerInfo(QObject *parent = nullptr);
    ~AccelerometerInfo() override;

    bool filter(QAccelerometerReading *reading) override;

    // Degrees the back camera looks above the horizon, from a gravity reading
    // in Qt's device axes (+y up when the device is held level and upright).
    static qreal pitchOf(const QVector3D &gravity);
    // Degrees the device is turned clockwise as its user sees the screen.
    static qreal rollOf(const QVector3D &gravity);
    // The roll as the user sees it on a screen whose picture is turned from
    // its native orientation: `screenRotation` is
    // QScreen::angleBetween(nativeOrientation(), orientation()). So on a phone
    // that is portrait by nature and shows landscape (270: the phone turned a
    // quarter anticlockwise), a level phone has roll 0. In (-180, 180].
    static qreal rollOnScreen(qreal roll, int screenRotation);

    // Smoothed tilt angles of the device's x, y and z axes, degrees; 0 before a reading.
    qreal tiltX() const;
    qreal tiltY() const;
    qreal tiltZ() const;
    // The latest reading with a direction; null before one.
    QVector3D gravity() const;
    QAccelerometer *sensor() const;

Q_SIGNALS:
    void readingTaken();

private:
    friend class AccelerometerInfoPrivate;
    std::unique_ptr<AccelerometerInfoPrivate> const d;
};

#endif
