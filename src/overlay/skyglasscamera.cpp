#include "skyglasscamera.h"
#include "skyglasscamera_p.h"

#include "applicationquit_p.h"
#include "iconcache_p.h"
#include "qnativecamera_p.h"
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
    , d(std::make_unique<SkyglassCameraPrivate>(this))
{
    // Presses on a box only; the others go to the items beneath.
    setAcceptedMouseButtons(Qt::LeftButton);
    connect(d->orientation, &DeviceOrientation::headingChanged, this, &QQuickItem::update);
    connect(d->orientation, &DeviceOrientation::headingChanged, this, &SkyglassCamera::announceHeading);
    connect(d->orientation, &DeviceOrientation::tiltChanged, this, &SkyglassCamera::tiltChanged);
    connect(d->orientation, &DeviceOrientation::headingSourceChanged, this, &SkyglassCamera::headingSourceChanged);
    connect(d->orientation, &DeviceOrientation::headingAccuracyChanged, this, &SkyglassCamera::headingAccuracyChanged);
    // Opening or closing the front camera turns the view around.
    connect(this, &QNativeCamera::currentDeviceChanged, this, &SkyglassCamera::announceHeading);
    connect(this, &QNativeCamera::frontCameraChanged, this, &SkyglassCamera::announceHeading);
    startPositionUpdates();
    connect(d->composites, &CompositeQueue::finished, this, &SkyglassCamera::reportComposite);
    // Queued: icons are read on a pool thread.
    connect(&IconCache::instance(), &IconCache::iconReady, this, &QQuickItem::update);
    if (const ApplicationQuit *quit = ApplicationQuit::instance())
        connect(quit, &ApplicationQuit::finishing, this, &SkyglassCamera::finishPicturesAtQuit);
}

SkyglassCamera::~SkyglassCamera()
{
    // Pictures asked for and not arrived yet are still taken and saved.
    if (!d->askedFor.isEmpty() && QNativeCameraPrivate::captureOf(this))
        PendingCaptures::adopt(takeDevice(), std::move(d->askedFor));
    stopFrames();
}

void SkyglassCamera::startPositionUpdates()
{
    if (!d->devicePosition->hasSource()) {
        qCDebug(lcOverlay) << "failed to create position source";
        return;
    }
    positionUpdated(d->devicePosition->lastKnown());
    connect(d->devicePosition, &DevicePosition::updated, this, &SkyglassCamera::positionUpdated);
    d->devicePosition->start();
}

SkyglassCameraModel *SkyglassCamera::getModel() const
{
    return d->model;
}

void SkyglassCamera::setModel(SkyglassCameraModel *newModel)
{
    if (d->model)
        d->model->disconnect(this);
    d->model = newModel;
    d->sightings.forget();
    if (d->model)
        followModel();
    update();
    Q_EMIT modelChanged();
}

// Any change of the rows or of a pin in them moves or changes what is drawn.
void SkyglassCamera::followModel()
{
    const auto changed = [this] {
        d->sightings.forget();
        update();
    };
    connect(d->model, &QAbstractItemModel::rowsInserted, this, changed);
    connect(d->model, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(d->model, &QAbstractItemModel::rowsMoved, this, changed);
    connect(d->model, &QAbstractItemModel::dataChanged, this, changed);
    connect(d->model, &QAbstractItemModel::layoutChanged, this, changed);
    connect(d->model, &QAbstractItemModel::modelReset, this, changed);
    // Pins declared in the `pins` list announce only the count.
    connect(d->model, &SkyglassCameraModel::countChanged, this, changed);
    connect(d->model, &QObject::destroyed, this, changed);
}

int SkyglassCamera::distance() const
{
    return d->distanceLimit;
}

void SkyglassCamera::setDistance(int metres)
{
    if (metres == d->distanceLimit)
        return;
    d->distanceLimit = metres;
    update();
    Q_EMIT distanceChanged();
}

int SkyglassCamera::maximumPins() const
{
    return d->nearestPins;
}

void SkyglassCamera::setMaximumPins(int count)
{
    if (count < -1) {
        qCWarning(lcOverlay) << "SkyglassCamera: maximumPins must be -1 (all) or more, not" << count;
        return;
    }
    if (count == d->nearestPins)
        return;
    d->nearestPins = count;
    update();
    Q_EMIT maximumPinsChanged();
}

bool SkyglassCamera::pointers() const
{
    return d->pointersShown;
}

void SkyglassCamera::setPointers(bool shown)
{
    if (shown == d->pointersShown)
        return;
    d->pointersShown = shown;
    update();
    Q_EMIT pointersChanged();
}

bool SkyglassCamera::offscreenArrows() const
{
    return d->arrowsShown;
}

void SkyglassCamera::setOffscreenArrows(bool shown)
{
    if (shown == d->arrowsShown)
        return;
    d->arrowsShown = shown;
    update();
    Q_EMIT offscreenArrowsChanged();
}

int SkyglassCamera::pinsDrawn() const
{
    return d->drawnPins;
}

QFont SkyglassCamera::labelFont() const
{
    return d->labelFontValue;
}

void SkyglassCamera::setLabelFont(const QFont &font)
{
    if (font == d->labelFontValue)
        return;
    d->labelFontValue = font;
    update();
    Q_EMIT labelFontChanged();
}

SkyglassCameraItem *SkyglassCamera::pinAt(qreal x, qreal y) const
{
    SkyglassCameraItem *pin = d->drawn.pinAt(QPointF(x, y));
    // The model keeps its pins; QML must not collect one it was handed.
    if (pin)
        QQmlEngine::setObjectOwnership(pin, QQmlEngine::CppOwnership);
    return pin;
}

void SkyglassCamera::mousePressEvent(QMouseEvent *event)
{
    d->pressedPin = pinAt(event->localPos().x(), event->localPos().y());
    if (!d->pressedPin)
        event->ignore();
}

// A click: pressed and released on the box of the same pin.
void SkyglassCamera::mouseReleaseEvent(QMouseEvent *event)
{
    const QPointer<SkyglassCameraItem> pressed = std::exchange(d->pressedPin, nullptr);
    if (pressed && pinAt(event->localPos().x(), event->localPos().y()) == pressed)
        Q_EMIT pinClicked(pressed);
}

void SkyglassCamera::mouseUngrabEvent()
{
    d->pressedPin = nullptr;
}

qreal SkyglassCamera::fieldOfView() const
{
    return d->fieldOfViewDegrees;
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
    if (degrees == d->fieldOfViewDegrees)
        return;
    d->fieldOfViewDegrees = degrees;
    update();
    Q_EMIT fieldOfViewChanged();
}

float SkyglassCamera::heading() const
{
    qreal ahead = d->orientation->heading();
    if (d->trueNorthOn && !qIsNaN(d->declination.degrees()))
        ahead += d->declination.degrees();
    if (isLookingBack())
        ahead += 180;
    const qreal turned = std::fmod(ahead, 360);
    // A hair below 0 wraps to a float of 360.
    const float degrees = float(turned < 0 ? turned + 360 : turned);
    return degrees < 360 ? degrees : 0;
}

qreal SkyglassCamera::magneticDeclination() const
{
    return d->declination.degrees();
}

bool SkyglassCamera::trueNorth() const
{
    return d->trueNorthOn;
}

void SkyglassCamera::setTrueNorth(bool on)
{
    if (on == d->trueNorthOn)
        return;
    d->trueNorthOn = on;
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
    return d->orientation->headingSource();
}

qreal SkyglassCamera::headingAccuracy() const
{
    return d->orientation->headingAccuracy();
}

qreal SkyglassCamera::smoothing() const
{
    return d->smoothingSeconds;
}

void SkyglassCamera::setSmoothing(qreal seconds)
{
    if (!(seconds >= 0) || !std::isfinite(seconds)) {
        qCDebug(lcOverlay) << "SkyglassCamera: smoothing must be a number of seconds, at least 0:" << seconds;
        return;
    }
    if (seconds == d->smoothingSeconds)
        return;
    d->smoothingSeconds = seconds;
    d->orientation->setSmoothing(seconds);
    Q_EMIT smoothingChanged();
}

bool SkyglassCamera::followTilt() const
{
    return d->followingTilt;
}

void SkyglassCamera::setFollowTilt(bool follow)
{
    if (follow == d->followingTilt)
        return;
    d->followingTilt = follow;
    update();
    Q_EMIT followTiltChanged();
}

void SkyglassCamera::tiltChanged()
{
    if (d->followingTilt && d->fieldOfViewDegrees > 0)
        update();
}

void SkyglassCamera::announceHeading()
{
    if (heading() == d->announcedHeading)
        return;
    d->announcedHeading = heading();
    update();
    Q_EMIT headingChanged();
}

AccelerometerInfo *SkyglassCamera::accelerometer() const
{
    return &d->accelerometer;
}

CompassInfo *SkyglassCamera::compass() const
{
    return &d->compass;
}

QGeoPositionInfo SkyglassCamera::positionInfo() const
{
    return d->position;
}

QGeoCoordinate SkyglassCamera::coordinate() const
{
    return d->position.coordinate();
}

bool SkyglassCamera::positionFilter() const
{
    return d->filteringPosition;
}

// The latest fix is taken again, as it stands or as the filter's first.
void SkyglassCamera::setPositionFilter(bool on)
{
    if (on == d->filteringPosition)
        return;
    d->filteringPosition = on;
    d->filter.reset();
    Q_EMIT positionFilterChanged();
    positionUpdated(d->latestFix);
}

QString SkyglassCamera::picturesFolder() const
{
    return d->pictures;
}

void SkyglassCamera::setPicturesFolder(const QString &folder)
{
    if (folder == d->pictures)
        return;
    d->pictures = folder;
    Q_EMIT picturesFolderChanged();
}

void SkyglassCamera::resetPicturesFolder()
{
    setPicturesFolder(CompositeFile::folder());
}

void SkyglassCamera::paint(QPainter *painter)
{
    QNativeCamera::paint(painter);
    const PinPainter::Pass pass = pinPainter(tilt()).plan(d->model);
    PinPainter::draw(painter, pass, IconCache::Lookup::Decoded);
    const int inside = d->drawn.keep(pass, size());
    const bool countChanged = inside != d->drawnPins;
    d->drawnPins = inside;
    // paint() may run on the render thread, where signals must not be
    // emitted; a queued call lands on the item's own thread.
    if (countChanged)
        QMetaObject::invokeMethod(this, &SkyglassCamera::pinsDrawnChanged, Qt::QueuedConnection);
}

void SkyglassCamera::drawPins(QPainter *painter)
{
    PinPainter pins = pinPainter(tilt());
    pins.setWaitForIcons(true);
    pins.draw(painter, d->model);
}

SkyglassCamera::Tilt SkyglassCamera::tilt() const
{
    // The roll as the user sees it, on a screen that may be turned from its native orientation.
    const QScreen *screen = window() ? window()->screen() : nullptr;
    const int turned = screen ? screen->angleBetween(screen->nativeOrientation(), screen->orientation()) : 0;
    const Tilt back{d->orientation->pitch(), AccelerometerInfo::rollOnScreen(d->orientation->roll(), turned)};
    // The front camera looks the other way: down while the back one looks up,
    // and turned the other way in its own picture.
    return isLookingBack() ? Tilt{-back.pitch, -back.roll} : back;
}

PinPainter SkyglassCamera::pinPainter(const Tilt &tilt) const
{
    const QRectF picture = viewfinderRect();
    PinLayout::View view{size(), picture, d->fieldOfViewDegrees};
    // Fitted between black bars, the rows start at the picture's top.
    if (fillMode() == PreserveAspectFit)
        view.top = qMax<qreal>(picture.top(), 0);
    view.followTilt = d->followingTilt;
    view.pitch = tilt.pitch;
    view.roll = tilt.roll;
    PinPainter pins(d->position.coordinate(), heading(), d->distanceLimit, view, &d->sightings, d->labelFontValue);
    pins.setMaximumPins(d->nearestPins);
    pins.setPointers(d->pointersShown);
    pins.setOffscreenArrows(d->arrowsShown);
    return pins;
}

void SkyglassCamera::positionUpdated(const QGeoPositionInfo &info)
{
    d->latestFix = info;
    takePosition(d->filteringPosition ? d->filter.take(info) : info);
}

void SkyglassCamera::takePosition(const QGeoPositionInfo &info)
{
    // Sources repeat a position that has not changed; only its coordinate is drawn.
    const bool moved = info.coordinate() != d->position.coordinate();
    d->position = info;
    if (d->declination.update(info.coordinate(), QDateTime::currentDateTimeUtc().date())) {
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
        failCapture(captureErrorString());
        return -1;
    }
    const Tilt asked = tilt();
    d->askedFor.insert(id,
                    AskedPicture{d->pictures, pinPainter(asked).plan(d->model), viewfinderRect(), asked.pitch, asked.roll});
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
    const bool wasAsked = d->askedFor.contains(id);
    const AskedPicture asked = wasAsked ? d->askedFor.take(id) : AskedPicture{d->pictures, {}, {}, now.pitch, now.roll};
    const PinPainter::Pass pins = pinPainter(Tilt{asked.pitch, asked.roll}).plan(d->model);
    d->composedRequests.enqueue(wasAsked ? id : -1);
    d->composites->add(PendingCaptures::compositeOf(std::move(picture), pins, viewfinderRect(), asked.folder));
}

void SkyglassCamera::captureRequestFailed(int id, const QString &message)
{
    if (d->askedFor.remove(id) > 0)
        failCapture(message, id);
}

// Every picture asked for is saved or reported failed before the quit goes
// on, while QML can still hear of it.
void SkyglassCamera::finishPicturesAtQuit()
{
    const QPointer<SkyglassCamera> self(this);
    ApplicationQuit::instance()->waitUntil(
        [&self] { return !self || (self->d->askedFor.isEmpty() && self->d->composites->isIdle()); });
    if (!self)
        return;
    // A handler of a report may destroy the item.
    d->composites->finish();
    if (!self)
        return;
    for (int late = d->askedFor.size(); late > 0; --late)
        failCapture(QStringLiteral("The application quit before the picture arrived"));
    d->askedFor.clear();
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
    const int id = d->composedRequests.isEmpty() ? -1 : d->composedRequests.dequeue();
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
