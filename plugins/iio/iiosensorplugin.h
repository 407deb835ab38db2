#ifndef IIOSENSORPLUGIN_H
#define IIOSENSORPLUGIN_H

#include <QObject>
#include <QSensorBackendFactory>
#include <QSensorPluginInterface>

/*
 * Registers an accelerometer, a gyroscope and a magnetometer backend for
 * each kind of channel that an IIO device of the machine has when Qt loads
 * the plugin, so that a machine without one keeps Qt's other backends as
 * its defaults.
 */
class IioSensorPlugin : public QObject, public QSensorPluginInterface, public QSensorBackendFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "com.qt-project.Qt.QSensorPluginInterface/1.0" FILE "iiosensors.json")
    Q_INTERFACES(QSensorPluginInterface)

public:
    static const char *const AccelerometerId;
    static const char *const GyroscopeId;
    static const char *const MagnetometerId;

    void registerSensors() override;
    QSensorBackend *createBackend(QSensor *sensor) override;
};

#endif // IIOSENSORPLUGIN_H
