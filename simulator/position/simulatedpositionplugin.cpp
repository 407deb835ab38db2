#include "simulatedpositionplugin.h"

#include "simulatedpositionsource.h"

QGeoPositionInfoSource *SimulatedPositionPlugin::positionInfoSource(QObject *parent)
{
    return new SimulatedPositionSource(parent);
}

QGeoSatelliteInfoSource *SimulatedPositionPlugin::satelliteInfoSource(QObject *)
{
    return nullptr;
}

QGeoAreaMonitorSource *SimulatedPositionPlugin::areaMonitor(QObject *)
{
    return nullptr;
}
