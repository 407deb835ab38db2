/*
 * Opens the default video input and picks the first format whose resolution equals the simulated
 * device's frame size; without a match the camera keeps the format it came with.
 */
#include "simulatedstream.h"

#include <simulateddevice.h>

#include <QCamera>
#include <QCameraDevice>
#include <QMediaDevices>

QCamera *SimulatedStream::camera(QObject *parent)
{
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    auto *camera = new QCamera(device, parent);
    const QSize size = SimulatedDevice::instance()->frameSize();
    const QList<QCameraFormat> formats = device.videoFormats();
    for (const QCameraFormat &format : formats) {
        if (format.resolution() == size) {
            camera->setCameraFormat(format);
            break;
        }
    }
    return camera;
}
