#include "skyglassplugin.h"

// Written by Qt's type registrar from skyglasstypes.h, together with a static
// registration of the module that calls it when the module is imported.
void qml_register_types_Skyglass();

SkyglassPlugin::SkyglassPlugin(QObject *parent)
    : QQmlExtensionPlugin(parent)
{
    // Keeps the registrar's translation unit, and its registration, linked.
    volatile auto registration = &qml_register_types_Skyglass;
    Q_UNUSED(registration)
}

void SkyglassPlugin::registerTypes(const char *uri)
{
    Q_ASSERT(QLatin1String(uri) == QLatin1String("Skyglass"));
    Q_UNUSED(uri)
}
