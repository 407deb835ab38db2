/*
 * Looks up a camera's position and orientation by name in the shared camera table. An unknown name
 * becomes index -1, which gives an unspecified position and 0 degrees.
 */
#include "simulatedcamerainfocontrol.h"

#include "simulatedcameras.h"

SimulatedCameraInfoControl::SimulatedCameraInfoControl(QObject *parent)
    : QCameraInfoControl(parent)
{
}

QCamera::Position SimulatedCameraInfoControl::cameraPosition(const QString &deviceName) const
{
    return SimulatedCameras::position(SimulatedCameras::indexOf(deviceName.toLatin1()));
}

int SimulatedCameraInfoControl::cameraOrientation(const QString &deviceName) const
{
    return SimulatedCameras::orientation(SimulatedCameras::indexOf(deviceName.toLatin1()));
}
