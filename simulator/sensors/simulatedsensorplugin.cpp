/*
 * Registers the simulated accelerometer and compass with Qt Sensors, naming itself as the factory
 * for both. When a sensor needs its backend, createBackend() chooses the class by comparing the
 * sensor's identifier with the two registered ones.
 */
#include "simulatedsensorplugin.h"

#include "simulatedaccelerometer.h"
#include "simulatedcompass.h"

#include "skyglassqt_p.h"

#include <QAccelerometer>
#include <QCompass>
#include <QSensorManager>

const char *const SimulatedSensorPlugin::AccelerometerId = "skyglass.simulator.accelerometer";
const char *const SimulatedSensorPlugin::CompassId = "skyglass.simulator.compass";

// Can run more than once, as an identifier that is already registered is skipped.
void SimulatedSensorPlugin::registerSensors()
{
    if (!QSensorManager::isBackendRegistered(SkyglassQt::sensorType<QAccelerometer>(), AccelerometerId))
        QSensorManager::registerBackend(SkyglassQt::sensorType<QAccelerometer>(), AccelerometerId, this);
    if (!QSensorManager::isBackendRegistered(SkyglassQt::sensorType<QCompass>(), CompassId))
        QSensorManager::registerBackend(SkyglassQt::sensorType<QCompass>(), CompassId, this);
}

QSensorBackend *SimulatedSensorPlugin::createBackend(QSensor *sensor)
{
    // The sensor owns its backend (QSensor deletes it).
    if (sensor->identifier() == AccelerometerId)
        return new SimulatedAccelerometer(sensor);
    if (sensor->identifier() == CompassId)
        return new SimulatedCompass(sensor);
    // Null tells Qt that this factory has no backend for the identifier.
    return nullptr;
}
