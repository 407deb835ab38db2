#include "skyglasscamera.h"

#include "compositefile_p.h"
#include "iconcache_p.h"
#include "pinpainter_p.h"
#include "skyglasscameramodel.h"
#include "skyglasslogging_p.h"

#include <QBuffer>
#include <QCameraImageCapture>
#include <QDateTime>
#include <QGeoPositionInfoSource>
#include <QImageReader>
#include <QPainter>
#include <QTransform>

#include <utility>

namespace {

// A corrupt picture can claim 65535 pixels each way in a header of a few
// bytes, and decoding it would ask for gigabytes: the header is read first.
constexpr qint64 LargestPicture = 128 * 1024 * 1024; // pixels, 512 MB as RGB32

QImage decodePicture(const QByteArray &bytes, QString *failure)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, "JPEG");
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > LargestPicture) {
        *failure = QStringLiteral("The captured picture is larger than 128 megapixels");
        return {};
    }
    QImage picture = size.isValid() ? reader.read() : QImage();
    if (picture.isNull())
        *failure = QStringLiteral("The captured picture is not a JPEG image");
    return picture;
}

// Item pixels to picture pixels: the painted viewfinder rectangle is the
// whole captured picture.
QTransform itemToPicture(const QRectF &viewfinder, const QSize &picture)
{
    if (viewfinder.isEmpty())
        return {};
    QTransform transform;
    transform.scale(picture.width() / viewfinder.width(), picture.height() / viewfinder.height());
    transform.translate(-viewfinder.x(), -viewfinder.y());
    return transform;
}

} // namespace

SkyglassCamera::SkyglassCamera(QQuickItem *parent)
    : QNativeCamera(parent)
    , pictures(CompositeFile::folder())
{
    connect(&compass, &CompassInfo::azimuthChanged, this, &QQuickItem::update);
    connect(&compass, &CompassInfo::azimuthChanged, this, &SkyglassCamera::announceHeading);
    startPositionUpdates();
    // Queued: icons are read on a pool thread.
    connect(&IconCache::instance(), &IconCache::iconReady, this, &QQuickItem::update);
}

SkyglassCamera::~SkyglassCamera() = default;

void SkyglassCamera::startPositionUpdates()
{
    QGeoPositionInfoSource *source = QGeoPositionInfoSource::createDefaultSource(this);
    if (!source) {
        qCDebug(lcOverlay) << "failed to create position source";
        return;
    }
    position = source->lastKnownPosition(false);
    source->setUpdateInterval(1000);
    source->setPreferredPositioningMethods(QGeoPositionInfoSource::AllPositioningMethods);
    connect(source, &QGeoPositionInfoSource::positionUpdated, this, &SkyglassCamera::positionUpdated);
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
    return float(compass.azimuth);
}

void SkyglassCamera::announceHeading()
{
    if (heading() == announcedHeading)
        return;
    announcedHeading = heading();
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
    // The front camera looks the other way.
    const float heading = float(frontCamera() ? compass.azimuth + 180 : compass.azimuth);
    const PinLayout::View view{size(), viewfinderRect(), fieldOfViewDegrees};
    PinPainter pins(position.coordinate(), heading, distanceLimit, view);
    pins.setWaitForIcons(waitForIcons);
    return pins.draw(painter, model);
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
    if (imageCapture)
        imageCapture->capture(QString());
}

void SkyglassCamera::imageAvailable(int, QVideoFrame frame)
{
    QImage picture;
    QString failure;
    if (frame.map(QAbstractVideoBuffer::ReadOnly)) {
        picture = decodePicture(QByteArray::fromRawData(reinterpret_cast<const char *>(frame.bits()),
                                                        frame.mappedBytes()),
                                &failure);
        frame.unmap();
    } else {
        qCDebug(lcOverlay) << "Error during mapping";
        failure = QStringLiteral("Could not read the captured picture");
    }
    // Moved: a second reference would make the painter copy all of its pixels.
    saveComposite(std::move(picture), std::move(failure));
}

// `picture` is null when it could not be decoded, and `failure` tells why.
void SkyglassCamera::saveComposite(QImage picture, QString failure)
{
    const QString fileName = CompositeFile::nextFileName(pictures, QDateTime::currentDateTime());
    if (!picture.isNull()) {
        // Grey JPEGs decode to a format QPainter cannot draw on.
        if (picture.format() != QImage::Format_RGB32)
            picture.convertTo(QImage::Format_RGB32);
        {
            QPainter painter(&picture);
            painter.setTransform(itemToPicture(viewfinderRect(), picture.size()));
            drawPins(&painter);
        }
        CompositeFile::write(picture, fileName, &failure);
    }
    if (!failure.isEmpty())
        qCDebug(lcOverlay) << "Error saving result image to:" << fileName;
    reportComposite(fileName, failure);
}

void SkyglassCamera::reportComposite(const QString &fileName, const QString &failure)
{
    // As the plain camera reports a saved file: from the event loop, so that a
    // handler may stop the camera or capture again without re-entering the
    // capture control that is still delivering the picture.
    QMetaObject::invokeMethod(this, [this, fileName, failure] {
        if (failure.isEmpty())
            Q_EMIT imageSaved(fileName);
        else
            Q_EMIT captureFailed(failure);
    }, Qt::QueuedConnection);
}
