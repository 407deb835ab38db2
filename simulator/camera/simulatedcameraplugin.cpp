/*
 * Answers Qt's questions about the available cameras from the shared camera table and creates the
 * service behind a camera. Queries that name a service get an empty answer unless it is the camera
 * service; position and orientation go by device name alone.
 */
#include "simulatedcameraplugin.h"

#include "simulatedcameras.h"
#include "simulatedcameraservice.h"

namespace {

bool isCameraService(const QByteArray &service)
{
    return service == Q_MEDIASERVICE_CAMERA;
}

} // namespace

QMediaService *SimulatedCameraPlugin::create(const QString &key)
{
    // Released through release(), the only owner Qt knows of.
    return key == QLatin1String(Q_MEDIASERVICE_CAMERA) ? new SimulatedCameraService : nullptr;
}

void SimulatedCameraPlugin::release(QMediaService *service)
{
    delete service;
}

QList<QByteArray> SimulatedCameraPlugin::devices(const QByteArray &service) const
{
    return isCameraService(service) ? SimulatedCameras::deviceNames() : QList<QByteArray>();
}

QString SimulatedCameraPlugin::deviceDescription(const QByteArray &service, const QByteArray &device)
{
    // An unknown device becomes index -1 and gets an empty description.
    return isCameraService(service) ? SimulatedCameras::description(SimulatedCameras::indexOf(device))
                                    : QString();
}

QByteArray SimulatedCameraPlugin::defaultDevice(const QByteArray &service) const
{
    // The first camera in the table is the default. constFirst needs a non-empty list, so the
    // table must keep at least one entry.
    return isCameraService(service) ? SimulatedCameras::deviceNames().constFirst() : QByteArray();
}

QCamera::Position SimulatedCameraPlugin::cameraPosition(const QByteArray &device) const
{
    return SimulatedCameras::position(SimulatedCameras::indexOf(device));
}

int SimulatedCameraPlugin::cameraOrientation(const QByteArray &device) const
{
    return SimulatedCameras::orientation(SimulatedCameras::indexOf(device));
}
