#ifndef SKYGLASSPLUGIN_H
#define SKYGLASSPLUGIN_H

#include <QQmlExtensionPlugin>

// Qt 5's plugin class; Qt 6 generates its own. The types are registered by
// the code Qt's type registrar writes.
class SkyglassPlugin : public QQmlExtensionPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QQmlExtensionInterface_iid)

public:
    explicit SkyglassPlugin(QObject *parent = nullptr);
    void registerTypes(const char *uri) override;
};

#endif
