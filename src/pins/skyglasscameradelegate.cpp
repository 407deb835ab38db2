#include "skyglasscameradelegate.h"

SkyglassCameraDelegate::SkyglassCameraDelegate(QQmlEngine *engine, const QUrl &url, QObject *parent)
    : QQmlComponent(engine, url, parent)
{
}

SkyglassCameraDelegate::SkyglassCameraDelegate(QQmlEngine *engine, const QString &fileName,
                                               QObject *parent)
    : QQmlComponent(engine, fileName, parent)
{
}

SkyglassCameraDelegate::SkyglassCameraDelegate(QQmlEngine *engine, QObject *parent)
    : QQmlComponent(engine, parent)
{
}
