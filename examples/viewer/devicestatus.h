#ifndef DEVICESTATUS_H
#define DEVICESTATUS_H

#include <QCompass>
#include <QGeoCoordinate>
#include <QGeoPositionInfo>
#include <QObject>

/*
 * What the viewer's status line shows of the device: the compass heading and
 * the position. It reads the same platform compass and default positioning
 * source as the camera item, so it works on the simulated and on a real device.
 */
class DeviceStatus : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qreal heading READ heading NOTIFY changed)           // degrees, 0 before the first reading
    Q_PROPERTY(bool hasFix READ hasFix NOTIFY changed)
    Q_PROPERTY(double latitude READ latitude NOTIFY changed)   // degrees, NaN without a fix
    Q_PROPERTY(double longitude READ longitude NOTIFY changed) // degrees, NaN without a fix

public:
    explicit DeviceStatus(QObject *parent = nullptr);

    qreal heading() const;
    bool hasFix() const { return position().isValid(); }
    double latitude() const { return position().latitude(); }
    double longitude() const { return position().longitude(); }

Q_SIGNALS:
    void changed();

private:
    QGeoCoordinate position() const { return m_position.coordinate(); }
    void positionUpdated(const QGeoPositionInfo &info);

    QCompass m_compass;
    QGeoPositionInfo m_position;
};

#endif
