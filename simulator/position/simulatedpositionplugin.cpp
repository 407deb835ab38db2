/*
 * Hands Qt Positioning a new simulated position source, a child of the object passed in, and
 * answers null for satellite information and area monitoring.
 */
#include "simulatedpositionplugin.h"

#include "simulatedpositionsource.h"

QGeoPositionInfoSource *SimulatedPositionPlugin::positionInfoSource(QObject *parent SKYGLASS_POSITION_FACTORY_PARAMETERS)
{
    return new SimulatedPositionSource(parent);
}

QGeoSatelliteInfoSource *SimulatedPositionPlugin::satelliteInfoSource(QObject * SKYGLASS_POSITION_FACTORY_PARAMETERS)
{
    return nullptr;
}

QGeoAreaMonitorSource *SimulatedPositionPlugin::areaMonitor(QObject * SKYGLASS_POSITION_FACTORY_PARAMETERS)
{
    return nullptr;
}
