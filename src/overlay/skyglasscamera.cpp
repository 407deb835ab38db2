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
#include <QTimer>
#include <QTransform>

#include <utility>

namespace {

// A corrupt picture can claim 65535 pixels each way in a header of a few
// bytes, and decoding it would ask for gigabytes: the header is read first.
constexpr qint64 LargestPicture = 128 * 1024 * 1024; // pixels, 512 MB as RGB32

QImage decodePicture(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, "JPEG");
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > LargestPicture)
        return {};
    return reader.read();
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
{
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
    model = newModel;
    update();
    Q_EMIT modelChanged();
}

int SkyglassCamera::distance() const
{
    return distanceLimit;
}

void SkyglassCamera::setDistance(int metres)
{
    distanceLimit = metres;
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

void SkyglassCamera::paint(QPainter *painter)
{
    QNativeCamera::paint(painter);
    const int drawn = drawPinPass(painter, false);
    const bool countChanged = drawn != drawnPins;
    drawnPins = drawn;
    // paint() may run on the render thread, where update() must not be called
    // nor signals emitted; a queued call lands on the item's own thread.
    QMetaObject::invokeMethod(this, [this, countChanged] {
        if (countChanged)
            Q_EMIT pinsDrawnChanged();
        update();
    }, Qt::QueuedConnection);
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
    position = info;
    update();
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
    if (frame.map(QAbstractVideoBuffer::ReadOnly)) {
        picture = decodePicture(QByteArray::fromRawData(reinterpret_cast<const char *>(frame.bits()),
                                                        frame.mappedBytes()));
        frame.unmap();
    } else {
        qCDebug(lcOverlay) << "Error during mapping";
    }
    // Moved: a second reference would make the painter copy all of its pixels.
    saveComposite(std::move(picture));
}

void SkyglassCamera::saveComposite(QImage picture)
{
    if (!picture.isNull()) {
        // Grey JPEGs decode to a format QPainter cannot draw on.
        if (picture.format() != QImage::Format_RGB32)
            picture.convertTo(QImage::Format_RGB32);
        QPainter painter(&picture);
        painter.setTransform(itemToPicture(viewfinderRect(), picture.size()));
        drawPins(&painter);
    }
    const QString fileName = CompositeFile::nextFileName(CompositeFile::folder(), QDateTime::currentDateTime());
    if (!CompositeFile::write(picture, fileName)) {
        qCDebug(lcOverlay) << "Error saving result image to:" << fileName;
        return;
    }
    // As the plain camera reports a saved file: from the event loop, so that a
    // handler may capture again without re-entering the capture control.
    QTimer::singleShot(0, this, [this, fileName] { Q_EMIT imageSaved(fileName); });
}
