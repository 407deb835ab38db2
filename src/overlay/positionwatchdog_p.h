#ifndef POSITIONWATCHDOG_P_H
#define POSITIONWATCHDOG_P_H

#include <QObject>
#include <QTimer>

class QGeoPositionInfoSource;

/*
 * Asks a positioning source for one fix whenever it has been quiet for five
 * update intervals. Some backends report nothing when their service stops
 * delivering: Qt's geoclue2 plugin stays silent when GeoClue stops the
 * application's client or leaves the bus. The request brings either a fresh
 * position or the source's error or timeout signal, so that its holder
 * learns that the position is gone.
 *
 * A child of the source it watches.
 */
class PositionWatchdog : public QObject
{
    Q_OBJECT

public:
    explicit PositionWatchdog(QGeoPositionInfoSource *source);

private:
    int quietPeriod() const;
    void restart();
    void ask();

    QGeoPositionInfoSource *const source;
    QTimer quiet;
};

#endif
