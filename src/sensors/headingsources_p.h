#ifndef HEADINGSOURCES_P_H
#define HEADINGSOURCES_P_H

#include "headingfusion_p.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>

class AccelerometerInfo;
class CompassInfo;
class QAccelerometer;
class QGyroscope;
class QMagnetometer;
class QSensor;

/*
 * Where the heading comes from, best first: the accelerometer, magnetometer
 * and gyroscope fused ("fused"); the accelerometer and magnetometer, tilt
 * compensated ("magnetometer"); the compass ("compass"). A sensor counts
 * while it is active and once it has given a reading: one that gives none
 * within a second of the start (a backend with no device), Qt 6's dummy
 * accelerometer (which AccelerometerInfo never starts) and a compass whose
 * service is absent count as none. The choice is made once every sensor has
 * read or a second has passed, and again whenever a sensor starts reading or
 * stops; until then the source is "".
 */
class HeadingSources : public QObject
{
    Q_OBJECT

public:
    static constexpr int PatienceMs = 1000;

    HeadingSources(const CompassInfo *compass, const AccelerometerInfo *accelerometer, QObject *parent = nullptr);
    ~HeadingSources() override;

    QString source() const { return chosen; }
    // The fused or tilt-compensated heading, degrees clockwise from magnetic
    // north; for the compass source the compass's own.
    qreal heading() const;
    // Degrees, one standard deviation; NaN while unknown.
    qreal accuracy() const;

Q_SIGNALS:
    // The magnetometer or gyroscope moved the heading (not sent for the compass).
    void headingTaken();
    void sourceChanged();
    void accuracyChanged();

private:
    struct Filters;

    void takeGravity(const QVector3D &up);
    void takeField(const QVector3D &tesla);
    void takeRate(const QVector3D &degreesPerSecond);
    void choose();
    void announceAccuracy();
    qint64 nowMs() const { return clock.elapsed(); }

    QPointer<const CompassInfo> compass;
    QPointer<const AccelerometerInfo> accelerometer;
    // The accelerometer again, at the magnetometer's rate, for the fusion.
    QAccelerometer *const gravity;
    QMagnetometer *const magnetometer;
    QGyroscope *const gyroscope;
    std::unique_ptr<Filters> filters;
    HeadingFusion fusion;
    QElapsedTimer clock;
    QTimer patience;
    bool compassRead = false;
    bool gravityRead = false;
    bool fieldRead = false;
    bool rateRead = false;
    QString chosen;
    qreal announcedAccuracy = qQNaN();
};

#endif
