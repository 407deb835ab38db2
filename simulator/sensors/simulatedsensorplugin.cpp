/*
 * Makes the simulated sensors known to Qt and builds them on demand. One object is the factory for
 * all four: registration ties an identifier to a sensor type, and createBackend() later tells from
 * the identifier alone which backend to build.
 */
#include "simulatedsensorplugin.h"

#include "simulatedaccelerometer.h"
#include "simulatedcompass.h"
#include "simulatedgyroscope.h"
#include "simulatedmagnetometer.h"

#include "skyglassqt_p.h"

#include <QAccelerometer>
#include <QCompass>
#include <QGyroscope>
#include <QMagnetometer>
#include <QSensorManager>

// Used both to register and to create, so a sensor added here needs a branch in both methods.
const char *const SimulatedSensorPlugin::AccelerometerId = "skyglass.simulator.accelerometer";
const char *const SimulatedSensorPlugin::CompassId = "skyglass.simulator.compass";
const char *const SimulatedSensorPlugin::MagnetometerId = "skyglass.simulator.magnetometer";
const char *const SimulatedSensorPlugin::GyroscopeId = "skyglass.simulator.gyroscope";

// Each type is checked by its own identifier, so a repeated call registers nothing twice, and one
// already there does not keep the others out.
void SimulatedSensorPlugin::registerSensors()
{
    if (!QSensorManager::isBackendRegistered(SkyglassQt::sensorType<QAccelerometer>(), AccelerometerId))
        QSensorManager::registerBackend(SkyglassQt::sensorType<QAccelerometer>(), AccelerometerId, this);
    if (!QSensorManager::isBackendRegistered(SkyglassQt::sensorType<QCompass>(), CompassId))
        QSensorManager::registerBackend(SkyglassQt::sensorType<QCompass>(), CompassId, this);
    if (!QSensorManager::isBackendRegistered(SkyglassQt::sensorType<QMagnetometer>(), MagnetometerId))
        QSensorManager::registerBackend(SkyglassQt::sensorType<QMagnetometer>(), MagnetometerId, this);
    if (!QSensorManager::isBackendRegistered(SkyglassQt::sensorType<QGyroscope>(), GyroscopeId))
        QSensorManager::registerBackend(SkyglassQt::sensorType<QGyroscope>(), GyroscopeId, this);
}

// The identifier is compared by its text, not by pointer. One that matches none of the four gives
// null.
QSensorBackend *SimulatedSensorPlugin::createBackend(QSensor *sensor)
{
    // The sensor owns its backend (QSensor deletes it).
    if (sensor->identifier() == AccelerometerId)
        return new SimulatedAccelerometer(sensor);
    if (sensor->identifier() == CompassId)
        return new SimulatedCompass(sensor);
    if (sensor->identifier() == MagnetometerId)
        return new SimulatedMagnetometer(sensor);
    if (sensor->identifier() == GyroscopeId)
        return new SimulatedGyroscope(sensor);
    return nullptr;
}
