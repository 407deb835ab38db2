#include "skyglasscamera.h"

#include "compositefile_p.h"
#include "compositequeue_p.h"
#include "iconcache_p.h"
#include "pendingcaptures_p.h"
#include "pinpainter_p.h"
#include "positionwatchdog_p.h"
#include "skyglasscameramodel.h"
#include "skyglasslogging_p.h"

#include <QCameraImageCapture>
#include <QGeoPositionInfoSource>
#include <QPainter>

#include <cmath>
#include <utility>

SkyglassCamera::SkyglassCamera(QQuickItem *parent)
    : QNativeCamera(parent)
    , pictures(CompositeFile::folder())
    , composites(new CompositeQueue(this))
{
    connect(&compass, &CompassInfo::azimuthChanged, this, &QQuickItem::update);
    connect(&compass, &CompassInfo::azimuthChanged, this, &SkyglassCamera::announceHeading);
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
    QGeoPositionInfoSource *source = QGeoPositionInfoSource::createDefaultSource(this);
    if (!source) {
        qCDebug(lcOverlay) << "failed to create position source";
        return;
    }
    position = source->lastKnownPosition(false);
    // An error or a timeout, even while the source is being set up, means
    // that nobody knows where the device is now.
    const auto lost = [this] { positionUpdated(QGeoPositionInfo()); };
    connect(source, QOverload<QGeoPositionInfoSource::Error>::of(&QGeoPositionInfoSource::error), this, lost);
    connect(source, &QGeoPositionInfoSource::updateTimeout, this, lost);
    source->setUpdateInterval(1000);
    source->setPreferredPositioningMethods(QGeoPositionInfoSource::AllPositioningMethods);
    connect(source, &QGeoPositionInfoSource::positionUpdated, this, &SkyglassCamera::positionUpdated);
    new PositionWatchdog(source);
    source->startUpdates();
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
    if (model)
        followModel();
    update();
    Q_EMIT modelChanged();
}

// Any change of the rows or of a pin in them moves or changes what is drawn.
void SkyglassCamera::followModel()
{
    connect(model, &QAbstractItemModel::dataChanged, this, &QQuickItem::update);
    connect(model, &QAbstractItemModel::rowsInserted, this, &QQuickItem::update);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &QQuickItem::update);
    connect(model, &QAbstractItemModel::rowsMoved, this, &QQuickItem::update);
    connect(model, &QAbstractItemModel::layoutChanged, this, &QQuickItem::update);
    connect(model, &QAbstractItemModel::modelReset, this, &QQuickItem::update);
    // Pins declared in the `pins` list announce only the count.
    connect(model, &SkyglassCameraModel::countChanged, this, &QQuickItem::update);
    connect(model, &QObject::destroyed, this, &QQuickItem::update);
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

void SkyglassCamera::setFieldOfView(qreal degrees)
{
    if (!(degrees >= 0 && degrees < 180)) {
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
    // The front camera looks the other way, while it is open.
    const bool lookingBack = frontCamera() && !currentDevice().isEmpty();
    return float(lookingBack ? std::fmod(compass.azimuth + 180, 360) : compass.azimuth);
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
    PinPainter pins = pinPainter();
    pins.setWaitForIcons(waitForIcons);
    return pins.draw(painter, model);
}

PinPainter SkyglassCamera::pinPainter() const
{
    const PinLayout::View view{size(), viewfinderRect(), fieldOfViewDegrees};
    return PinPainter(position.coordinate(), heading(), distanceLimit, view);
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
    askedFor.insert(id, AskedPicture{pictures, pinPainter().plan(model), viewfinderRect()});
}

void SkyglassCamera::imageAvailable(int id, QVideoFrame frame)
{
    const QString folder = askedFor.contains(id) ? askedFor.take(id).folder : pictures;
    // The pins and the view as they stand now, when the picture arrives.
    composites->add(PendingCaptures::compositeOf(std::move(frame), pinPainter().plan(model), viewfinderRect(), folder));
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
