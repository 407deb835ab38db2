#ifndef SIMULATEDCAMERAPLUGIN_H
#define SIMULATEDCAMERAPLUGIN_H

#include <QMediaServiceProviderPlugin>

/*!
    The media service plugin of the simulated cameras. Qt asks the plugin
    interfaces for the camera list (QCameraInfo::availableCameras), the default
    camera and each camera's position, and create() for the service behind a QCamera.
*/
class SimulatedCameraPlugin : public QMediaServiceProviderPlugin,
                              public QMediaServiceSupportedDevicesInterface,
                              public QMediaServiceDefaultDeviceInterface,
                              public QMediaServiceCameraInfoInterface
{
    Q_OBJECT
    Q_INTERFACES(QMediaServiceSupportedDevicesInterface)
    Q_INTERFACES(QMediaServiceDefaultDeviceInterface)
    Q_INTERFACES(QMediaServiceCameraInfoInterface)
    Q_PLUGIN_METADATA(IID "org.qt-project.qt.mediaserviceproviderfactory/5.0" FILE "simulatedcamera.json")

public:
    QMediaService *create(const QString &key) override;
    void release(QMediaService *service) override;

    QList<QByteArray> devices(const QByteArray &service) const override;
    QString deviceDescription(const QByteArray &service, const QByteArray &device) override;
    QByteArray defaultDevice(const QByteArray &service) const override;
    QCamera::Position cameraPosition(const QByteArray &device) const override;
    int cameraOrientation(const QByteArray &device) const override;
};

#endif // SIMULATEDCAMERAPLUGIN_H
