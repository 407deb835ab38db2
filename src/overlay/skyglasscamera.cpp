#include "skyglasscamera.h"

#include "applicationquit_p.h"
#include "compositefile_p.h"
#include "compositequeue_p.h"
#include "deviceorientation_p.h"
#include "deviceposition_p.h"
#include "drawnpins_p.h"
#include "iconcache_p.h"
#include "magneticdeclination_p.h"
#include "pendingcaptures_p.h"
#include "pinpainter_p.h"
#include "positionfilter_p.h"
#include "sightingcache_p.h"
#include "skyglasscameraitem.h"
#include "skyglasscameramodel.h"
#include "skyglasslogging_p.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>

#include <cmath>
#include <utility>

SkyglassCamera::SkyglassCamera(QQuickItem *parent)
    : QNativeCamera(parent)
    , labelFontValue(PinPainter::defaultLabelFont())
    , pictures(CompositeFile::folder())
    , devicePosition(new DevicePosition(this))
    , composites(new CompositeQueue(this))
    , orientation(new DeviceOrientation(&compass, &accelerometer, this))
    , sightings(std::make_unique<SightingCache>())
    , drawn(std::make_unique<DrawnPins>())
    , declination(std::make_unique<MagneticDeclination>())
    , filter(std::make_unique<PositionFilter>())
{
    // Presses on a box only; the others go to the items beneath.
    setAcceptedMouseButtons(Qt::LeftButton);
    connect(orientation, &DeviceOrientation::headingChanged, this, &QQuickItem::update);
    connect(orientation, &DeviceOrientation::headingChanged, this, &SkyglassCamera::announceHeading);
    connect(orientation, &DeviceOrientation::tiltChanged, this, &SkyglassCamera::tiltChanged);
    connect(orientation, &DeviceOrientation::headingSourceChanged, this, &SkyglassCamera::headingSourceChanged);
    connect(orientation, &DeviceOrientation::headingAccuracyChanged, this, &SkyglassCamera::headingAccuracyChanged);
    // Opening or closing the front camera turns the view around.
    connect(this, &QNativeCamera::currentDeviceChanged, this, &SkyglassCamera::announceHeading);
    connect(this, &QNativeCamera::frontCameraChanged, this, &SkyglassCamera::announceHeading);
    startPositionUpdates();
    connect(composites, &CompositeQueue::finished, this, &SkyglassCamera::reportComposite);
    // Queued: icons are read on a pool thread.
    connect(&IconCache::instance(), &IconCache::iconReady, this, &QQuickItem::update);
    if (const ApplicationQuit *quit = ApplicationQuit::instance())
        connect(quit, &ApplicationQuit::finishing, this, &SkyglassCamera::finishPicturesAtQuit);
}

SkyglassCamera::~SkyglassCamera()
{
    // Pictures asked for and not arrived yet are still taken and saved.
    if (!askedFor.isEmpty() && imageCapture)
        PendingCaptures::adopt(takeDevice(), std::move(askedFor));
    stopFrames();
}

void SkyglassCamera::startPositionUpdates()
{
    if (!devicePosition->hasSource()) {
        qCDebug(lcOverlay) << "failed to create position source";
        return;
    }
    positionUpdated(devicePosition->lastKnown());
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

int SkyglassCamera::maximumPins() const
{
    return nearestPins;
}

void SkyglassCamera::setMaximumPins(int count)
{
    if (count < -1) {
        qCWarning(lcOverlay) << "SkyglassCamera: maximumPins must be -1 (all) or more, not" << count;
        return;
    }
    if (count == nearestPins)
        return;
    nearestPins = count;
    update();
    Q_EMIT maximumPinsChanged();
}

bool SkyglassCamera::pointers() const
{
    return pointersShown;
}

void SkyglassCamera::setPointers(bool shown)
{
    if (shown == pointersShown)
        return;
    pointersShown = shown;
    update();
    Q_EMIT pointersChanged();
}

bool SkyglassCamera::offscreenArrows() const
{
    return arrowsShown;
}

void SkyglassCamera::setOffscreenArrows(bool shown)
{
    if (shown == arrowsShown)
        return;
    arrowsShown = shown;
    update();
    Q_EMIT offscreenArrowsChanged();
}

int SkyglassCamera::pinsDrawn() const
{
    return drawnPins;
}

QFont SkyglassCamera::labelFont() const
{
    return labelFontValue;
}

void SkyglassCamera::setLabelFont(const QFont &font)
{
    if (font == labelFontValue)
        return;
    labelFontValue = font;
    update();
    Q_EMIT labelFontChanged();
}

SkyglassCameraItem *SkyglassCamera::pinAt(qreal x, qreal y) const
{
    SkyglassCameraItem *pin = drawn->pinAt(QPointF(x, y));
    // The model keeps its pins; QML must not collect one it was handed.
    if (pin)
        QQmlEngine::setObjectOwnership(pin, QQmlEngine::CppOwnership);
    return pin;
}

void SkyglassCamera::mousePressEvent(QMouseEvent *event)
{
    pressedPin = pinAt(event->localPos().x(), event->localPos().y());
    if (!pressedPin)
        event->ignore();
}

// A click: pressed and released on the box of the same pin.
void SkyglassCamera::mouseReleaseEvent(QMouseEvent *event)
{
    const QPointer<SkyglassCameraItem> pressed = std::exchange(pressedPin, nullptr);
    if (pressed && pinAt(event->localPos().x(), event->localPos().y()) == pressed)
        Q_EMIT pinClicked(pressed);
}

void SkyglassCamera::mouseUngrabEvent()
{
    pressedPin = nullptr;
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
    qreal ahead = orientation->heading();
    if (trueNorthOn && !qIsNaN(declination->degrees()))
        ahead += declination->degrees();
    if (isLookingBack())
        ahead += 180;
    const qreal turned = std::fmod(ahead, 360);
    // A hair below 0 wraps to a float of 360.
    const float degrees = float(turned < 0 ? turned + 360 : turned);
    return degrees < 360 ? degrees : 0;
}

qreal SkyglassCamera::magneticDeclination() const
{
    return declination->degrees();
}

bool SkyglassCamera::trueNorth() const
{
    return trueNorthOn;
}

void SkyglassCamera::setTrueNorth(bool on)
{
    if (on == trueNorthOn)
        return;
    trueNorthOn = on;
    Q_EMIT trueNorthChanged();
    announceHeading();
}

// The front camera looks the other way, while it is open.
bool SkyglassCamera::isLookingBack() const
{
    return frontCamera() && !currentDevice().isEmpty();
}

QString SkyglassCamera::headingSource() const
{
    return orientation->headingSource();
}

qreal SkyglassCamera::headingAccuracy() const
{
    return orientation->headingAccuracy();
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

bool SkyglassCamera::positionFilter() const
{
    return filteringPosition;
}

// The latest fix is taken again, as it stands or as the filter's first.
void SkyglassCamera::setPositionFilter(bool on)
{
    if (on == filteringPosition)
        return;
    filteringPosition = on;
    filter->reset();
    Q_EMIT positionFilterChanged();
    positionUpdated(latestFix);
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
    const PinPainter::Pass pass = pinPainter(tilt()).plan(model);
    PinPainter::draw(painter, pass, IconCache::Lookup::Decoded);
    const int inside = drawn->keep(pass, size());
    const bool countChanged = inside != drawnPins;
    drawnPins = inside;
    // paint() may run on the render thread, where signals must not be
    // emitted; a queued call lands on the item's own thread.
    if (countChanged)
        QMetaObject::invokeMethod(this, &SkyglassCamera::pinsDrawnChanged, Qt::QueuedConnection);
}

void SkyglassCamera::drawPins(QPainter *painter)
{
    PinPainter pins = pinPainter(tilt());
    pins.setWaitForIcons(true);
    pins.draw(painter, model);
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
    const QRectF picture = viewfinderRect();
    PinLayout::View view{size(), picture, fieldOfViewDegrees};
    // Fitted between black bars, the rows start at the picture's top.
    if (fillMode() == PreserveAspectFit)
        view.top = qMax<qreal>(picture.top(), 0);
    view.followTilt = followingTilt;
    view.pitch = tilt.pitch;
    view.roll = tilt.roll;
    PinPainter pins(position.coordinate(), heading(), distanceLimit, view, sightings.get(), labelFontValue);
    pins.setMaximumPins(nearestPins);
    pins.setPointers(pointersShown);
    pins.setOffscreenArrows(arrowsShown);
    return pins;
}

void SkyglassCamera::positionUpdated(const QGeoPositionInfo &info)
{
    latestFix = info;
    takePosition(filteringPosition ? filter->take(info) : info);
}

void SkyglassCamera::takePosition(const QGeoPositionInfo &info)
{
    // Sources repeat a position that has not changed; only its coordinate is drawn.
    const bool moved = info.coordinate() != position.coordinate();
    position = info;
    if (declination->update(info.coordinate(), QDateTime::currentDateTimeUtc().date())) {
        Q_EMIT magneticDeclinationChanged();
        announceHeading();
    }
    if (!moved)
        return;
    update();
    Q_EMIT coordinateChanged();
}

int SkyglassCamera::captureImage()
{
    qCDebug(lcOverlay) << "SkyglassCamera capture";
    // Its camera is about to close.
    if (ApplicationQuit::hasBegun()) {
        failCapture(QStringLiteral("The application is quitting"));
        return -1;
    }
    // A capture control that is not ready drops the request without a word.
    const QString refusal = captureRefusal();
    if (!refusal.isEmpty()) {
        failCapture(refusal);
        return -1;
    }
    const int id = capturePicture();
    // Refused at once (its error, with id -1, came before the id was known).
    if (id < 0) {
        failCapture(imageCapture->errorString());
        return -1;
    }
    const Tilt asked = tilt();
    askedFor.insert(id,
                    AskedPicture{pictures, pinPainter(asked).plan(model), viewfinderRect(), asked.pitch, asked.roll});
    return id;
}

void SkyglassCamera::imageAvailable(int id, QVideoFrame frame)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    // Raw pixels in the camera's own format; the same picture reaches imageCaptured().
    QNativeCamera::imageAvailable(id, frame);
#else
    compose(id, std::move(frame));
#endif
}

void SkyglassCamera::imageCaptured(int id, const QImage &preview)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    compose(id, preview);
#else
    QNativeCamera::imageCaptured(id, preview);
#endif
}

// The pins and the view as they stand now, when the picture arrives; the
// folder and the tilt as they were when it was asked for.
template <typename Picture>
void SkyglassCamera::compose(int id, Picture picture)
{
    const Tilt now = tilt();
    const bool wasAsked = askedFor.contains(id);
    const AskedPicture asked = wasAsked ? askedFor.take(id) : AskedPicture{pictures, {}, {}, now.pitch, now.roll};
    const PinPainter::Pass pins = pinPainter(Tilt{asked.pitch, asked.roll}).plan(model);
    composedRequests.enqueue(wasAsked ? id : -1);
    composites->add(PendingCaptures::compositeOf(std::move(picture), pins, viewfinderRect(), asked.folder));
}

void SkyglassCamera::captureRequestFailed(int id, const QString &message)
{
    if (askedFor.remove(id) > 0)
        failCapture(message, id);
}

// Every picture asked for is saved or reported failed before the quit goes
// on, while QML can still hear of it.
void SkyglassCamera::finishPicturesAtQuit()
{
    const QPointer<SkyglassCamera> self(this);
    ApplicationQuit::instance()->waitUntil(
        [&self] { return !self || (self->askedFor.isEmpty() && self->composites->isIdle()); });
    if (!self)
        return;
    // A handler of a report may destroy the item.
    composites->finish();
    if (!self)
        return;
    for (int late = askedFor.size(); late > 0; --late)
        failCapture(QStringLiteral("The application quit before the picture arrived"));
    askedFor.clear();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

// Reported as a composite is: from the event loop.
void SkyglassCamera::failCapture(const QString &failure, int id)
{
    qCDebug(lcOverlay) << "SkyglassCamera: no picture:" << failure;
    reportCaptureFailed(failure, id);
}

// From the event loop, once the file is complete, in the order the pictures
// arrived; a handler may stop the camera, capture again or delete the item.
void SkyglassCamera::reportComposite(const QString &fileName, const QString &failure)
{
    const int id = composedRequests.isEmpty() ? -1 : composedRequests.dequeue();
    const QPointer<SkyglassCamera> self(this);
    if (failure.isEmpty()) {
        Q_EMIT imageSaved(fileName);
    } else {
        qCDebug(lcOverlay) << "Error saving result image to:" << fileName;
        Q_EMIT captureFailed(failure);
    }
    if (self && id >= 0)
        Q_EMIT captureFinished(id, failure.isEmpty() ? fileName : QString(), failure);
}
