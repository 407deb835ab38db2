#ifndef SIMULATEDSENSORPLUGIN_H
#define SIMULATEDSENSORPLUGIN_H

#include <QObject>
#include <QSensorBackendFactory>
#include <QSensorPluginInterface>

/*!
    Registers the simulated accelerometer, compass, magnetometer and
    gyroscope (the last two read only while SimulatedMotion has them). A plugin on
    QT_PLUGIN_PATH registers before Qt's own, so these become the default
    backends of QAccelerometer, QCompass, QMagnetometer and QGyroscope.
*/
class SimulatedSensorPlugin : public QObject, public QSensorPluginInterface, public QSensorBackendFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "com.qt-project.Qt.QSensorPluginInterface/1.0" FILE "simulatedsensors.json")
    Q_INTERFACES(QSensorPluginInterface)

public:
    static const char *const AccelerometerId;
    static const char *const CompassId;
    static const char *const MagnetometerId;
    static const char *const GyroscopeId;

    void registerSensors() override;
    QSensorBackend *createBackend(QSensor *sensor) override;
};

#endif // SIMULATEDSENSORPLUGIN_H
