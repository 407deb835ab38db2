#ifndef SIMULATEDCAMERAS_H
#define SIMULATEDCAMERAS_H

#include <QByteArray>
#include <QCamera>
#include <QList>
#include <QString>

//! The simulated phone's two cameras: the back one first (the default), then the front one.
class SimulatedCameras
{
public:
    static QList<QByteArray> deviceNames();
    //! -1 for a name that is not one of ours.
    static int indexOf(const QByteArray &deviceName);
    static QString description(int index);
    static QCamera::Position position(int index);
    //! Degrees the picture is turned by: 0, the frames come upright.
    static int orientation(int index);
    //! Where the camera looks, relative to the heading: the front camera sees behind the device.
    static qreal azimuthOffset(int index);
};

#endif // SIMULATEDCAMERAS_H
