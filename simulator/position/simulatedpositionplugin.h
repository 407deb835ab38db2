#ifndef SIMULATEDPOSITIONPLUGIN_H
#define SIMULATEDPOSITIONPLUGIN_H

#include "skyglassqt_p.h"

#include <QGeoPositionInfoSourceFactory>
#include <QObject>

/*!
    The positioning plugin "skyglass-simulator". Its priority of 5000 is above
    that of Qt's own plugins (1000), so createDefaultSource picks it.
*/
class SimulatedPositionPlugin : public QObject, public QGeoPositionInfoSourceFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID SKYGLASS_POSITION_FACTORY_IID FILE "simulatedposition.json")
    Q_INTERFACES(QGeoPositionInfoSourceFactory)

public:
    QGeoPositionInfoSource *positionInfoSource(QObject *parent SKYGLASS_POSITION_FACTORY_PARAMETERS) override;
    QGeoSatelliteInfoSource *satelliteInfoSource(QObject *parent SKYGLASS_POSITION_FACTORY_PARAMETERS) override;
    QGeoAreaMonitorSource *areaMonitor(QObject *parent SKYGLASS_POSITION_FACTORY_PARAMETERS) override;
};

#endif // SIMULATEDPOSITIONPLUGIN_H
