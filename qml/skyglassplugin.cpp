/*
 * Makes the library's camera, model, delegate and radar classes available to QML as version 1.0 of
 * the module named by uri.
 */
#include "skyglassplugin.h"

#include <qnativecamera.h>
#include <skyglasscamera.h>
#include <skyglasscameradelegate.h>
#include <skyglasscameraitem.h>
#include <skyglasscameramodel.h>
#include <skyglassradar.h>

#include <QtQml>

void SkyglassPlugin::registerTypes(const char *uri)
{
    // Checked in debug builds only; Q_ASSERT does nothing when QT_NO_DEBUG is defined.
    Q_ASSERT(QLatin1String(uri) == QLatin1String("Skyglass"));
    qmlRegisterType<QNativeCamera>(uri, 1, 0, "QNativeCamera");
    qmlRegisterType<SkyglassCamera>(uri, 1, 0, "SkyglassCamera");
    qmlRegisterType<SkyglassCameraItem>(uri, 1, 0, "SkyglassCameraItem");
    qmlRegisterType<SkyglassCameraModel>(uri, 1, 0, "SkyglassCameraModel");
    qmlRegisterType<SkyglassCameraDelegate>(uri, 1, 0, "SkyglassCameraDelegate");
    qmlRegisterType<SkyglassRadar>(uri, 1, 0, "SkyglassRadar");
}
