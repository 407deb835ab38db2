#ifndef DEVICEORIENTATION_P_H
#define DEVICEORIENTATION_P_H

#include "anglefilter_p.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

class AccelerometerInfo;
class CompassInfo;
class HeadingSources;

/*
 * Where the device looks: the heading from the best source HeadingSources
 * finds, and the pitch and roll of the camera from the accelerometer
 * (AccelerometerInfo::pitchOf(), rollOf()). The compass's and the
 * tilt-compensated magnetometer's heading, pitch and roll each go through an
 * AngleFilter of the same time constant, timed from the readings' arrival;
 * the fused heading needs none and has none. While a smoothed value is still on its way,
 * it is announced at the display's pace, also when no reading comes (some
 * backends, as iio-sensor-proxy's compass, report only changes).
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
    QString headingSource() const;
    qreal headingAccuracy() const;

Q_SIGNALS:
    void headingChanged();
    void tiltChanged();
    void headingSourceChanged();
    void headingAccuracyChanged();

private:
    void takeHeading();
    void takeSourceHeading();
    bool isFused() const;
    qreal latestHeading() const;
    void takeTilt();
    void announce();
    bool isSettled() const;
    bool smoothed() const { return smoothingSeconds > 0; }
    qint64 nowMs() const { return clock.elapsed(); }

    QPointer<const CompassInfo> compass;
    QPointer<const AccelerometerInfo> accelerometer;
    HeadingSources *const sources;
    qreal smoothingSeconds = 0;
    AngleFilter headingFilter;
    AngleFilter pitchFilter;
    AngleFilter rollFilter;
    QElapsedTimer clock;
    QTimer settling;
    qreal announcedHeading = 0;
    qreal announcedPitch = 0;
    qreal announcedRoll = 0;
};

#endif
