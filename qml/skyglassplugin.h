/*
 * Declares the QML extension plugin through which the engine registers the module's types.
 */
#ifndef SKYGLASSPLUGIN_H
#define SKYGLASSPLUGIN_H

#include <QQmlExtensionPlugin>

class SkyglassPlugin : public QQmlExtensionPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QQmlExtensionInterface_iid)

public:
    void registerTypes(const char *uri) override;
};

#endif
