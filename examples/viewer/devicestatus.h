#ifndef DEVICESTATUS_H
#define DEVICESTATUS_H

#include <skyglasscameramodel.h>

#include <QCompass>
#include <QGeoCoordinate>
#include <QGeoPositionInfo>
#include <QObject>
#include <QPointer>


/*
 * What the viewer's status line shows: the compass heading, the position and
 * how many pins of a model a SkyglassCamera with the same distance limit
 * draws. It reads the same platform compass and default positioning source
 * as the camera item, so it works on the simulated and on a real device.
 */
class DeviceStatus : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qreal heading READ heading NOTIFY changed)           // degrees, 0 before the first reading
    Q_PROPERTY(bool hasFix READ hasFix NOTIFY changed)
    Q_PROPERTY(double latitude READ latitude NOTIFY changed)   // degrees, NaN without a fix
    Q_PROPERTY(double longitude READ longitude NOTIFY changed) // degrees, NaN without a fix
    Q_PROPERTY(int pinsInView READ pinsInView NOTIFY changed)
    Q_PROPERTY(SkyglassCameraModel *model READ model WRITE setModel NOTIFY changed)
    Q_PROPERTY(int distance READ distance WRITE setDistance NOTIFY changed) // metres, -1: no limit

public:
    explicit DeviceStatus(QObject *parent = nullptr);

    qreal heading() const;
    bool hasFix() const { return position().isValid(); }
    double latitude() const { return position().latitude(); }
    double longitude() const { return position().longitude(); }
    int pinsInView() const;
    SkyglassCameraModel *model() const { return m_model; }
    void setModel(SkyglassCameraModel *model);
    int distance() const { return m_distance; }
    void setDistance(int metres);

Q_SIGNALS:
    void changed();

private:
    QGeoCoordinate position() const { return m_position.coordinate(); }
    void positionUpdated(const QGeoPositionInfo &info);

    QCompass m_compass;
    QGeoPositionInfo m_position;
    QPointer<SkyglassCameraModel> m_model;
    int m_distance = -1;
};

#endif
