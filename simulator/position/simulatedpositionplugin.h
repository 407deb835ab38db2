#ifndef SIMULATEDPOSITIONPLUGIN_H
#define SIMULATEDPOSITIONPLUGIN_H

#include <QGeoPositionInfoSourceFactory>
#include <QObject>

/*!
    The positioning plugin "skyglass-simulator". Its priority of 5000 is above
    that of Qt's own plugins (1000), so createDefaultSource picks it.
*/
class SimulatedPositionPlugin : public QObject, public QGeoPositionInfoSourceFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.qt.position.sourcefactory/5.0" FILE "simulatedposition.json")
    Q_INTERFACES(QGeoPositionInfoSourceFactory)

public:
    QGeoPositionInfoSource *positionInfoSource(QObject *parent) override;
    QGeoSatelliteInfoSource *satelliteInfoSource(QObject *parent) override;
    QGeoAreaMonitorSource *areaMonitor(QObject *parent) override;
};

#endif // SIMULATEDPOSITIONPLUGIN_H
