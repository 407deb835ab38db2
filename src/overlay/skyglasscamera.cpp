#include "skyglasscamera.h"

#include "compositefile_p.h"
#include "compositequeue_p.h"
#include "deviceorientation_p.h"
#include "deviceposition_p.h"
#include "iconcache_p.h"
#include "pendingcaptures_p.h"
#include "pinpainter_p.h"
#include "sightingcache_p.h"
#include "skyglasscameramodel.h"
#include "skyglasslogging_p.h"

#include <QCameraImageCapture>
#include <QPainter>
#include <QQuickWindow>
#include <QScreen>

#include <cmath>
#include <utility>

SkyglassCamera::SkyglassCamera(QQuickItem *parent)
    : QNativeCamera(parent)
    , pictures(CompositeFile::folder())
    , devicePosition(new DevicePosition(this))
    , composites(new CompositeQueue(this))
    , orientation(new DeviceOrientation(&compass, &accelerometer, this))
    , sightings(std::make_unique<SightingCache>())
{
    connect(orientation, &DeviceOrientation::headingChanged, this, &QQuickItem::update);
    connect(orientation, &DeviceOrientation::headingChanged, this, &SkyglassCamera::announceHeading);
    connect(orientation, &DeviceOrientation::tiltChanged, this, &SkyglassCamera::tiltChanged);
    // Opening or closing the front camera turns the view around.
    connect(this, &QNativeCamera::currentDeviceChanged, this, &SkyglassCamera::announceHeading);
    connect(this, &QNativeCamera::frontCameraChanged, this, &SkyglassCamera::announceHeading);
    startPositionUpdates();
    connect(composites, &CompositeQueue::finished, this, &SkyglassCamera::reportComposite);
    // Queued: icons are read on a pool thread.
    connect(&IconCache::instance(), &IconCache::iconReady, this, &QQuickItem::update);
}

SkyglassCamera::~SkyglassCamera()
{
    // Pictures asked for and not arrived yet are still taken and saved.
    if (!askedFor.isEmpty() && imageCapture) {
        QCameraImageCapture *capture = imageCapture;
        PendingCaptures::adopt(takeDevice(), capture, std::move(askedFor));
    }
    stopFrames();
}

void SkyglassCamera::startPositionUpdates()
{
    if (!devicePosition->hasSource()) {
        qCDebug(lcOverlay) << "failed to create position source";
        return;
    }
    position = devicePosition->lastKnown();
    connect(devicePosition, &DevicePosition::updated, this, &SkyglassCamera::positionUpdated);
    devicePosition->start();
}

SkyglassCameraModel *SkyglassCamera::getModel() const
{
    return model;
}

void SkyglassCamera::setModel(SkyglassCameraModel *newModel)
{
    if (model)
        model->disconnect(this);
    model = newModel;
    sightings->forget();
    if (model)
        followModel();
    update();
    Q_EMIT modelChanged();
}

// Any change of the rows or of a pin in them moves or changes what is drawn.
void SkyglassCamera::followModel()
{
    const auto changed = [this] {
        sightings->forget();
        update();
    };
    connect(model, &QAbstractItemModel::rowsInserted, this, changed);
    connect(model, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(model, &QAbstractItemModel::rowsMoved, this, changed);
    connect(model, &QAbstractItemModel::dataChanged, this, changed);
    connect(model, &QAbstractItemModel::layoutChanged, this, changed);
    connect(model, &QAbstractItemModel::modelReset, this, changed);
    // Pins declared in the `pins` list announce only the count.
    connect(model, &SkyglassCameraModel::countChanged, this, changed);
    connect(model, &QObject::destroyed, this, changed);
}

int SkyglassCamera::distance() const
{
    return distanceLimit;
}

void SkyglassCamera::setDistance(int metres)
{
    if (metres == distanceLimit)
        return;
    distanceLimit = metres;
    update();
    Q_EMIT distanceChanged();
}

int SkyglassCamera::pinsDrawn() const
{
    return drawnPins;
}

qreal SkyglassCamera::fieldOfView() const
{
    return fieldOfViewDegrees;
}

bool SkyglassCamera::isFieldOfView(qreal degrees)
{
    return degrees >= 0 && degrees < WidestFieldOfView; // false for NaN
}

void SkyglassCamera::setFieldOfView(qreal degrees)
{
    if (!isFieldOfView(degrees)) {
        qCDebug(lcOverlay) << "SkyglassCamera: fieldOfView must be at least 0 and below 180:" << degrees;
        return;
    }
    if (degrees == fieldOfViewDegrees)
        return;
    fieldOfViewDegrees = degrees;
    update();
    Q_EMIT fieldOfViewChanged();
}

float SkyglassCamera::heading() const
{
    const qreal ahead = orientation->heading();
    return float(isLookingBack() ? std::fmod(ahead + 180, 360) : ahead);
}

// The front camera looks the other way, while it is open.
bool SkyglassCamera::isLookingBack() const
{
    return frontCamera() && !currentDevice().isEmpty();
}

qreal SkyglassCamera::smoothing() const
{
    return smoothingSeconds;
}

void SkyglassCamera::setSmoothing(qreal seconds)
{
    if (!(seconds >= 0) || !std::isfinite(seconds)) {
        qCDebug(lcOverlay) << "SkyglassCamera: smoothing must be a number of seconds, at least 0:" << seconds;
        return;
    }
    if (seconds == smoothingSeconds)
        return;
    smoothingSeconds = seconds;
    orientation->setSmoothing(seconds);
    Q_EMIT smoothingChanged();
}

bool SkyglassCamera::followTilt() const
{
    return followingTilt;
}

void SkyglassCamera::setFollowTilt(bool follow)
{
    if (follow == followingTilt)
        return;
    followingTilt = follow;
    update();
    Q_EMIT followTiltChanged();
}

void SkyglassCamera::tiltChanged()
{
    if (followingTilt && fieldOfViewDegrees > 0)
        update();
}

void SkyglassCamera::announceHeading()
{
    if (heading() == announcedHeading)
        return;
    announcedHeading = heading();
    update();
    Q_EMIT headingChanged();
}

QGeoCoordinate SkyglassCamera::coordinate() const
{
    return position.coordinate();
}

QString SkyglassCamera::picturesFolder() const
{
    return pictures;
}

void SkyglassCamera::setPicturesFolder(const QString &folder)
{
    if (folder == pictures)
        return;
    pictures = folder;
    Q_EMIT picturesFolderChanged();
}

void SkyglassCamera::resetPicturesFolder()
{
    setPicturesFolder(CompositeFile::folder());
}

void SkyglassCamera::paint(QPainter *painter)
{
    QNativeCamera::paint(painter);
    const int drawn = drawPinPass(painter, false);
    const bool countChanged = drawn != drawnPins;
    drawnPins = drawn;
    // paint() may run on the render thread, where signals must not be
    // emitted; a queued call lands on the item's own thread.
    if (countChanged)
        QMetaObject::invokeMethod(this, &SkyglassCamera::pinsDrawnChanged, Qt::QueuedConnection);
}

void SkyglassCamera::drawPins(QPainter *painter)
{
    drawPinPass(painter, true);
}

int SkyglassCamera::drawPinPass(QPainter *painter, bool waitForIcons)
{
    PinPainter pins = pinPainter(tilt());
    pins.setWaitForIcons(waitForIcons);
    return pins.draw(painter, model);
}

SkyglassCamera::Tilt SkyglassCamera::tilt() const
{
    // The roll as the user sees it, on a screen that may be turned from its native orientation.
    const QScreen *screen = window() ? window()->screen() : nullptr;
    const int turned = screen ? screen->angleBetween(screen->nativeOrientation(), screen->orientation()) : 0;
    const Tilt back{orientation->pitch(), AccelerometerInfo::rollOnScreen(orientation->roll(), turned)};
    // The front camera looks the other way: down while the back one looks up,
    // and turned the other way in its own picture.
    return isLookingBack() ? Tilt{-back.pitch, -back.roll} : back;
}

PinPainter SkyglassCamera::pinPainter(const Tilt &tilt) const
{
    PinLayout::View view{size(), viewfinderRect(), fieldOfViewDegrees};
    view.followTilt = followingTilt;
    view.pitch = tilt.pitch;
    view.roll = tilt.roll;
    return PinPainter(position.coordinate(), heading(), distanceLimit, view, sightings.get());
}

void SkyglassCamera::positionUpdated(const QGeoPositionInfo &info)
{
    // Sources repeat a position that has not changed; only its coordinate is drawn.
    const bool moved = info.coordinate() != position.coordinate();
    position = info;
    if (!moved)
        return;
    update();
    Q_EMIT coordinateChanged();
}

void SkyglassCamera::captureImage()
{
    qCDebug(lcOverlay) << "SkyglassCamera capture";
    // A capture control that is not ready drops the request without a word.
    if (!imageCapture || !imageCapture->isReadyForCapture()) {
        failCapture(QStringLiteral("The camera is not ready to capture"));
        return;
    }
    connect(imageCapture, qOverload<int, QCameraImageCapture::Error, const QString &>(&QCameraImageCapture::error),
            this, &SkyglassCamera::captureError, Qt::UniqueConnection);
    const int id = imageCapture->capture(QString());
    // Refused at once (its error, with id -1, came before the id was known).
    if (id < 0) {
        failCapture(imageCapture->errorString());
        return;
    }
    const Tilt now = tilt();
    askedFor.insert(id, AskedPicture{pictures, pinPainter(now).plan(model), viewfinderRect(), now.pitch, now.roll});
}

void SkyglassCamera::imageAvailable(int id, QVideoFrame frame)
{
    // The pins and the view as they stand now, when the picture arrives; the
    // folder and the tilt as they were when it was asked for.
    const Tilt now = tilt();
    const AskedPicture asked =
        askedFor.contains(id) ? askedFor.take(id) : AskedPicture{pictures, {}, {}, now.pitch, now.roll};
    const PinPainter::Pass pins = pinPainter(Tilt{asked.pitch, asked.roll}).plan(model);
    composites->add(PendingCaptures::compositeOf(std::move(frame), pins, viewfinderRect(), asked.folder));
}

void SkyglassCamera::captureError(int id, QCameraImageCapture::Error, const QString &message)
{
    if (askedFor.remove(id) > 0)
        failCapture(message);
}

// Reported as a composite is: from the event loop.
void SkyglassCamera::failCapture(const QString &failure)
{
    qCDebug(lcOverlay) << "SkyglassCamera: no picture:" << failure;
    QMetaObject::invokeMethod(this, [this, failure] { Q_EMIT captureFailed(failure); }, Qt::QueuedConnection);
}

// From the event loop, once the file is complete, in the order the pictures
// arrived; a handler may stop the camera or capture again.
void SkyglassCamera::reportComposite(const QString &fileName, const QString &failure)
{
    if (failure.isEmpty()) {
        Q_EMIT imageSaved(fileName);
        return;
    }
    qCDebug(lcOverlay) << "Error saving result image to:" << fileName;
    Q_EMIT captureFailed(failure);
}
