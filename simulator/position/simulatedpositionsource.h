#ifndef SIMULATEDPOSITIONSOURCE_H
#define SIMULATEDPOSITIONSOURCE_H

#include <QGeoPositionInfoSource>
#include <QPointer>
#include <QTimer>

class QNmeaPositionInfoSource;

/*!
    The simulated GPS. It delivers what the simulated device holds: the fixed
    position on every update, a track one entry per update (then its last entry
    again), or an NMEA log replayed at its own pace by Qt's
    QNmeaPositionInfoSource. Updates come every updateInterval() milliseconds
    (one second when 0), the first one right after startUpdates().

    Before its first update, lastKnownPosition() is the fixed position (the
    device knew where it was), or null with a track or a log. While the device
    is silent nothing is delivered: updates report updateTimeout() once and
    requestUpdate() times out.
*/
class SimulatedPositionSource : public QGeoPositionInfoSource
{
    Q_OBJECT

public:
    explicit SimulatedPositionSource(QObject *parent = nullptr);

    void setUpdateInterval(int msec) override;
    QGeoPositionInfo lastKnownPosition(bool fromSatellitePositioningMethodsOnly = false) const override;
    PositioningMethods supportedPositioningMethods() const override;
    int minimumUpdateInterval() const override;
    Error error() const override;

public Q_SLOTS:
    void startUpdates() override;
    void stopUpdates() override;
    void requestUpdate(int timeout = 0) override;

private:
    void rewind();
    void periodicUpdate();
    void answerRequest();
    QGeoPositionInfo nextPosition();
    void deliver(const QGeoPositionInfo &info);
    void replayNmea(const QString &fileName);
    int effectiveInterval() const;

    QTimer m_updates;
    QTimer m_request;
    bool m_updating = false;
    bool m_timedOut = false;
    bool m_delivered = false;
    int m_trackIndex = 0;
    QGeoPositionInfo m_last;
    Error m_error = NoError;
    QPointer<QNmeaPositionInfoSource> m_nmea;
};

#endif // SIMULATEDPOSITIONSOURCE_H
