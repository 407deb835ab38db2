#ifndef SKYGLASSCAMERA_P_H
#define SKYGLASSCAMERA_P_H

// Not part of the library's interface: the state of a SkyglassCamera, kept
// out of the installed header so that it may change without an ABI break.
// The tests set the device's state through it.

#include "accelerometerinfo.h"
#include "compassinfo.h"
#include "compositefile_p.h"
#include "compositequeue_p.h"
#include "deviceorientation_p.h"
#include "deviceposition_p.h"
#include "drawnpins_p.h"
#include "magneticdeclination_p.h"
#include "pendingcaptures_p.h"
#include "pinpainter_p.h"
#include "positionfilter_p.h"
#include "sightingcache_p.h"
#include "skyglasscamera.h"

#include <QFont>
#include <QGeoPositionInfo>
#include <QHash>
#include <QPointer>
#include <QQueue>
#include <QString>

class SkyglassCameraPrivate
{
public:
    explicit SkyglassCameraPrivate(SkyglassCamera *item)
        : labelFontValue(PinPainter::defaultLabelFont())
        , pictures(CompositeFile::folder())
        , devicePosition(new DevicePosition(item))
        , composites(new CompositeQueue(item))
        , orientation(new DeviceOrientation(&compass, &accelerometer, item))
    {
    }

    static SkyglassCameraPrivate *get(const SkyglassCamera *item) { return item->d.get(); }

    // The device's state as the pins are drawn from it.
    AccelerometerInfo accelerometer;
    CompassInfo compass;
    QGeoPositionInfo position;

    int distanceLimit = -1;
    int nearestPins = -1;
    bool pointersShown = false;
    bool arrowsShown = false;
    int drawnPins = 0;
    QFont labelFontValue;
    qreal fieldOfViewDegrees = 0;
    qreal smoothingSeconds = 0;
    bool followingTilt = false;
    float announcedHeading = 0;
    bool trueNorthOn = true;
    bool filteringPosition = true;
    // The latest fix as the source reported it, which the filter started from.
    QGeoPositionInfo latestFix;
    QString pictures;
    // The pictures asked for and not yet arrived, by capture id, with what
    // was set when each was asked for.
    QHash<int, AskedPicture> askedFor;
    // The capture ids of the composites under way, in the order they were
    // added and are reported; -1 for a picture not asked through captureImage().
    QQueue<int> composedRequests;
    QPointer<SkyglassCameraModel> model;
    DevicePosition *const devicePosition;
    CompositeQueue *const composites;
    DeviceOrientation *const orientation;
    SightingCache sightings;
    DrawnPins drawn;
    MagneticDeclination declination;
    PositionFilter filter;
    QPointer<SkyglassCameraItem> pressedPin;
};

#endif
