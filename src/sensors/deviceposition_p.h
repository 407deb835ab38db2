#ifndef DEVICEPOSITION_P_H
#define DEVICEPOSITION_P_H

#include <QGeoPositionInfo>
#include <QObject>
#include <QTimer>

class QGeoPositionInfoSource;

/*
 * The device's position, from the platform's default positioning source: one
 * update a second asked for, by any positioning method.
 *
 * An error or an update timeout of the source, even while start() sets it up,
 * is reported as an invalid position: nobody knows where the device is now.
 * A source quiet for five update intervals (never less than five seconds) is
 * asked for one fix. Some backends report nothing when their service stops
 * delivering (Qt's geoclue2 plugin stays silent when GeoClue stops the
 * application's client or leaves the bus); the request brings either a fresh
 * position or the source's error or timeout, so the holder learns that the
 * position is gone.
 */
class DevicePosition : public QObject
{
    Q_OBJECT

public:
    explicit DevicePosition(QObject *parent = nullptr);

    //! False when the platform has no positioning source: nothing is ever reported.
    bool hasSource() const;
    //! The source's last known position, from any method; invalid without a source.
    QGeoPositionInfo lastKnown() const;
    //! Starts the updates; connect to updated() first, it may report at once.
    void start();

Q_SIGNALS:
    void updated(const QGeoPositionInfo &info);

private:
    void report(const QGeoPositionInfo &info);
    void lose();
    int quietPeriod() const;
    void restartQuietClock();
    void askForAFix();

    QGeoPositionInfoSource *const source;
    QTimer quiet;
};

#endif
