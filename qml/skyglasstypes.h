#ifndef SKYGLASSTYPES_H
#define SKYGLASSTYPES_H

#include <qnativecamera.h>
#include <skyglasscamera.h>
#include <skyglasscameradelegate.h>
#include <skyglasscameraitem.h>
#include <skyglasscameramodel.h>
#include <skyglassradar.h>

#include <QtQml/qqml.h>

// The module's types, declared for Qt's type registrar: the library's classes
// know nothing of QML registration, so each is named here as a foreign type.
// The registrar writes both the registration code and plugins.qmltypes from
// these declarations.

struct QNativeCameraForeign
{
    Q_GADGET
    QML_FOREIGN(QNativeCamera)
    QML_NAMED_ELEMENT(QNativeCamera)
};

struct SkyglassCameraForeign
{
    Q_GADGET
    QML_FOREIGN(SkyglassCamera)
    QML_NAMED_ELEMENT(SkyglassCamera)
};

struct SkyglassCameraItemForeign
{
    Q_GADGET
    QML_FOREIGN(SkyglassCameraItem)
    QML_NAMED_ELEMENT(SkyglassCameraItem)
};

struct SkyglassCameraModelForeign
{
    Q_GADGET
    QML_FOREIGN(SkyglassCameraModel)
    QML_NAMED_ELEMENT(SkyglassCameraModel)
};

struct SkyglassCameraDelegateForeign
{
    Q_GADGET
    QML_FOREIGN(SkyglassCameraDelegate)
    QML_NAMED_ELEMENT(SkyglassCameraDelegate)
};

struct SkyglassRadarForeign
{
    Q_GADGET
    QML_FOREIGN(SkyglassRadar)
    QML_NAMED_ELEMENT(SkyglassRadar)
};

#endif
