#ifndef DEVICEORIENTATION_P_H
#define DEVICEORIENTATION_P_H

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include "anglefilter_p.h"

class AccelerometerInfo;
class CompassInfo;

/*
 * Where the device looks, from its compass and accelerometer: the heading,
 * and the pitch and roll of the camera (AccelerometerInfo::pitchOf(),
 * rollOf()), each through an AngleFilter of the same time constant, timed by
 * the readings' time stamps (by their arrival where a backend stamps none).
 *
 * Without smoothing (the default) each value is the latest reading as it
 * stands in the sensor objects.
 */
class DeviceOrientation : public QObject
{
    Q_OBJECT

public:
    DeviceOrientation(const CompassInfo *compass, const AccelerometerInfo *accelerometer, QObject *parent = nullptr);

    void setSmoothing(qreal seconds);
    qreal heading() const; // degrees clockwise from north, [0, 360)
    qreal pitch() const;   // degrees above the horizon
    qreal roll() const;    // degrees clockwise, in the device's own axes

    // The roll as the user sees it on a screen turned `screenRotation`
    // degrees (QScreen::angleBetween(nativeOrientation(), orientation())).
    static qreal rollOnScreen(qreal roll, int screenRotation);

Q_SIGNALS:
    void headingChanged();
    void tiltChanged();

private:
    // Seconds since the reading before, from time stamps while they advance.
    struct Clock {
        qreal since(quint64 timestamp);
        quint64 lastStamp = 0;
        qint64 lastArrival = -1;
        QElapsedTimer arrival;
    };
    void takeHeading();
    void takeTilt();
    bool smoothed() const { return smoothingSeconds > 0; }

    QPointer<const CompassInfo> compass;
    QPointer<const AccelerometerInfo> accelerometer;
    qreal smoothingSeconds = 0;
    AngleFilter headingFilter;
    AngleFilter pitchFilter;
    AngleFilter rollFilter;
    Clock compassClock;
    Clock accelerometerClock;
    qreal announcedHeading = 0;
    qreal announcedPitch = 0;
    qreal announcedRoll = 0;
};

#endif
