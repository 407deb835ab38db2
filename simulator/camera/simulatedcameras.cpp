/*
 * Holds the fixed table of cameras and answers lookups by index into it. Names become indexes
 * through indexOf, and an index outside the table gets a neutral answer.
 */
#include "simulatedcameras.h"

namespace {

struct Camera {
    const char *name;
    const char *description;
    QCamera::Position position;
};

// The order matters: an index is a position in this table, and the first entry serves as the
// default device.
const Camera Cameras[] = {
    { "sim-back", "Simulated back camera", QCamera::BackFace },
    { "sim-front", "Simulated front camera", QCamera::FrontFace },
};
constexpr int CameraCount = int(sizeof(Cameras) / sizeof(Cameras[0]));

bool isValid(int index)
{
    return index >= 0 && index < CameraCount;
}

} // namespace

QList<QByteArray> SimulatedCameras::deviceNames()
{
    QList<QByteArray> names;
    for (const Camera &camera : Cameras)
        names.append(camera.name);
    return names;
}

int SimulatedCameras::indexOf(const QByteArray &deviceName)
{
    return deviceNames().indexOf(deviceName);
}

QString SimulatedCameras::description(int index)
{
    return isValid(index) ? QLatin1String(Cameras[index].description) : QString();
}

QCamera::Position SimulatedCameras::position(int index)
{
    return isValid(index) ? Cameras[index].position : QCamera::UnspecifiedPosition;
}

int SimulatedCameras::orientation(int)
{
    return 0;
}

qreal SimulatedCameras::azimuthOffset(int index)
{
    // An invalid index has an unspecified position and so gets 0, like the back camera.
    return position(index) == QCamera::FrontFace ? 180 : 0;
}
