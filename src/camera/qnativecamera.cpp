#include "qnativecamera.h"
#include "qnativecamera_p.h"

#include "applicationquit_p.h"
#include "cameradevice_p.h"
#include "skyglasslogging_p.h"
#include "videoframecopy_p.h"
#include "viewfindergeometry_p.h"

#include <QDateTime>
#include <QPainter>
#include <QPointer>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGRendererInterface>
#include <QSGTextureMaterial>
#include <QThread>
#include <QTimer>

#include <cmath>
#include <utility>

namespace {

// The bars beside or above and below a fitted picture.
void fillAround(QPainter *painter, const QRectF &bounds, const QRectF &picture)
{
    if (picture.width() < bounds.width()) {
        painter->fillRect(QRectF(bounds.left(), bounds.top(), picture.left() - bounds.left(), bounds.height()), Qt::black);
        painter->fillRect(QRectF(picture.right(), bounds.top(), bounds.right() - picture.right(), bounds.height()), Qt::black);
    } else {
        painter->fillRect(QRectF(bounds.left(), bounds.top(), bounds.width(), picture.top() - bounds.top()), Qt::black);
        painter->fillRect(QRectF(bounds.left(), picture.bottom(), bounds.width(), bounds.bottom() - picture.bottom()), Qt::black);
    }
}

} // namespace

QNativeCamera::QNativeCamera(QQuickItem *parent)
    : QQuickPaintedItem(parent)
    , d(std::make_unique<QNativeCameraPrivate>())
{
    // Every pixel is covered: by paint(), or by the black fill beneath it
    // (above and below an unscaled picture). An opaque item is not blended.
    setOpaquePainting(true);
    setFillColor(Qt::black);
    // No camera runs on into the process's exit, whenever the item goes.
    if (const ApplicationQuit *quit = ApplicationQuit::instance())
        connect(quit, &ApplicationQuit::closing, this, [this] {
            if (d->device)
                stop();
        });
}

QNativeCamera::~QNativeCamera()
{
    // Announces nothing: a subclass's part of the object is gone already.
    releaseDevice();
    // Devices released by a handler of their own camera's signal wait for the
    // event loop; they go now, unless this item goes inside that handler.
    const QList<CameraDevice *> pending = findChildren<CameraDevice *>(QString(), Qt::FindDirectChildrenOnly);
    for (CameraDevice *released : pending) {
        released->setParent(nullptr);
        released->release();
    }
}

QNativeCamera::State QNativeCamera::cameraState() const
{
    return d->device ? d->device->state() : UnloadedState;
}

QStringList QNativeCamera::availableDevices() const
{
    d->readDevices = CameraDevice::deviceNames();
    return *d->readDevices;
}

QString QNativeCamera::currentDevice() const
{
    return d->currentDeviceName;
}

bool QNativeCamera::frontCamera() const
{
    return d->isFrontCamera;
}

QSize QNativeCamera::resolution() const
{
    return d->captureResolution;
}

void QNativeCamera::setResolution(const QSize &resolution)
{
    d->captureResolution = resolution;
    Q_EMIT resolutionChanged(d->captureResolution);
    qCDebug(lcCamera) << "Setting resolution to " << QString::number(resolution.width()) << "x"
             << QString::number(resolution.height());
}

qreal QNativeCamera::exposureCompensation() const
{
    return d->exposureCompensationValue;
}

void QNativeCamera::setExposureCompensation(qreal value)
{
    d->exposureCompensationValue = value;
    if (d->device)
        d->device->setExposureCompensation(value);
    Q_EMIT exposureCompensationChanged();
    qCDebug(lcCamera) << "QNativeCamera: exposure compensation passed:" << QString::number(value);
    if (d->device)
        qCDebug(lcCamera) << "QNativeCamera: exposure compensation:"
                          << QString::number(d->device->exposureReading());
}

QNativeCamera::FillMode QNativeCamera::fillMode() const
{
    return d->fill;
}

void QNativeCamera::setFillMode(FillMode mode)
{
    if (mode == d->fill)
        return;
    d->fill = mode;
    update();
    Q_EMIT fillModeChanged();
}

QRectF QNativeCamera::viewfinderRect() const
{
    const std::lock_guard<std::recursive_mutex> held(d->frameLock);
    return ViewfinderGeometry::paintedRect(size(), d->frameImage.size(), d->fill);
}

void QNativeCamera::start(const QString &name)
{
    qCDebug(lcCamera) << "Opening device: " << name;
    // Every signal below may reach a handler that stops, restarts or deletes
    // the item; then this start is no longer wanted.
    const QPointer<QNativeCamera> self(this);
    const int request = ++d->lifecycleRequests;
    const auto abandoned = [&] { return !self || d->lifecycleRequests != request; };
    closeAndAnnounce();
    if (abandoned())
        return;
    const QStringList devices = recheckDevices();
    if (abandoned())
        return;
    if (!devices.contains(name)) {
        Q_EMIT errorOccurred(QStringLiteral("There is no camera named \"%1\"").arg(name));
        return;
    }
    d->device = new CameraDevice(name, d->captureResolution, this);
    d->imageCapture = d->device->imageCapture();
    announceReadyForCapture();
    if (abandoned())
        return;

    d->currentDeviceName = name;
    Q_EMIT currentDeviceChanged();
    if (abandoned())
        return;
    d->isFrontCamera = name != devices.first();
    Q_EMIT frontCameraChanged();
    if (abandoned())
        return;
    d->device->startAfter(1000);
}

QStringList QNativeCamera::recheckDevices()
{
    const QStringList devices = CameraDevice::deviceNames();
    // Unread, the list has not been seen to change.
    const bool changed = d->readDevices && devices != *d->readDevices;
    d->readDevices = devices;
    if (changed)
        Q_EMIT availableDevicesChanged();
    return devices;
}

// A camera that failed may have gone from the list, too; a handler of that
// change may stop the item or delete it, and then the failure is no news.
void QNativeCamera::reportCameraFailure(const QString &message)
{
    const QPointer<QNativeCamera> self(this);
    const int request = d->lifecycleRequests;
    recheckDevices();
    if (!self || d->lifecycleRequests != request)
        return;
    qCDebug(lcCamera) << "QNativeCamera: camera error:" << message;
    Q_EMIT errorOccurred(message);
}

void QNativeCamera::stop()
{
    destroyResources();
}

void QNativeCamera::destroyResources()
{
    ++d->lifecycleRequests;
    closeAndAnnounce();
}

void QNativeCamera::releaseDevice()
{
    if (d->device)
        std::exchange(d->device, nullptr)->release();
    d->imageCapture = nullptr;
    const std::lock_guard<std::recursive_mutex> held(d->frameLock);
    d->frameImage = QImage();
    d->acceptedFrames = 0;
    d->paintedFrames = 0;
}

CameraDevice *QNativeCamera::takeDevice()
{
    d->imageCapture = nullptr;
    CameraDevice *taken = std::exchange(d->device, nullptr);
    if (taken)
        taken->detach();
    return taken;
}

void QNativeCamera::stopFrames()
{
    if (d->device)
        d->device->cutOff();
}

void QNativeCamera::closeAndAnnounce()
{
    const bool wasLoaded = cameraState() != UnloadedState;
    // Reported from the event loop, as every capture's end is.
    if (d->device)
        d->device->abandonCaptures(QStringLiteral("The camera was closed before the picture was taken"));
    releaseDevice();
    update(); // black again
    const QPointer<QNativeCamera> self(this);
    const int request = d->lifecycleRequests;
    announceReadyForCapture();
    if (!self)
        return;
    // The released camera no longer reaches this item, so its own change to
    // UnloadedState, if it made one, was not relayed.
    if (wasLoaded)
        Q_EMIT cameraStateChanged();
    // A handler deleted the item, or opened another camera, whose name stays.
    if (!self || d->lifecycleRequests != request)
        return;
    d->currentDeviceName.clear();
    Q_EMIT currentDeviceChanged();
}

void QNativeCamera::cameraStateChanged(State state)
{
    if (state != ActiveState)
        return;
    using Signal = void (QNativeCamera::*)();
    static constexpr Signal settingsSignals[] = {
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
        &QNativeCamera::digitalZoomChanged,
#endif
        &QNativeCamera::maximumDigitalZoomChanged,
        &QNativeCamera::exposureCompensationChanged,
        &QNativeCamera::exposureModeChanged,
        &QNativeCamera::supportedExposureModesChanged,
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
        &QNativeCamera::flashModeChanged,
#endif
        &QNativeCamera::supportedFlashModesChanged,
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
        &QNativeCamera::isoValueChanged,
#endif
        &QNativeCamera::supportedIsoValuesChanged,
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
        &QNativeCamera::whiteBalanceModeChanged,
#endif
        &QNativeCamera::supportedWhiteBalanceModesChanged,
    };
    // A handler may delete the item.
    const QPointer<QNativeCamera> self(this);
    for (const Signal signal : settingsSignals) {
        (this->*signal)();
        if (!self)
            return;
    }
}

bool QNativeCamera::updateFrame(const QVideoFrame &frame)
{
    if (!frame.isValid()) {
        qCDebug(lcCamera) << "Lenswork::updateFrame: Invalid frame";
        return false;
    }
    if (!VideoFrameCopy::accepts(frame))
        return true;
    {
        const std::lock_guard<std::recursive_mutex> held(d->frameLock);
        if (d->paintedFrames != d->acceptedFrames)
            return true;
    }
    // Read before anything is changed: a frame that cannot be read leaves
    // the last picture and an open gate, so the next frame shows.
    const VideoFrameCopy::Pixels pixels(frame);
    if (pixels.isReadable() && takeFrame(pixels))
        requestPaint();
    return true;
}

bool QNativeCamera::takeFrame(const VideoFrameCopy::Pixels &pixels)
{
    const std::lock_guard<std::recursive_mutex> held(d->frameLock);
    // Another thread may have brought a frame since the gate was looked at.
    if (d->paintedFrames != d->acceptedFrames)
        return false;
    // The frame's own pixels where they can be the picture: one copy fewer.
    QImage shared = pixels.sharedPicture();
    if (shared.isNull() && !holdPictureOf(pixels.size())) {
        qCDebug(lcCamera) << "QNativeCamera: cannot hold a frame of" << pixels.size();
        return false;
    }
    d->acceptedFrames = d->paintedFrames + 1;
    if (d->acceptedFrames == 100) {
        qCDebug(lcCamera) << "width:" << QString::number(pixels.size().width());
        qCDebug(lcCamera) << "height:" << QString::number(pixels.size().height());
    }
    if (shared.isNull())
        pixels.copyInto(&d->frameImage);
    else
        d->frameImage = std::move(shared);
    return true;
}

// update() belongs to the item's own thread; a frame presented on another
// asks for the paint from there (dropped if the item is gone by then).
void QNativeCamera::requestPaint()
{
    if (QThread::currentThread() == thread())
        update();
    else
        QMetaObject::invokeMethod(this, &QQuickItem::update, Qt::QueuedConnection);
}

// The last picture stays when the new one cannot be allocated.
bool QNativeCamera::holdPictureOf(const QSize &size)
{
    if (d->frameImage.size() == size)
        return true;
    QImage picture(size, QImage::Format_RGB32);
    if (picture.isNull())
        return false;
    d->frameImage = std::move(picture);
    return true;
}

// Under the threaded render loop this runs on the render thread while the GUI
// thread waits in the sync phase; frames may arrive on a backend's thread
// meanwhile, hence the lock. Nothing here may call update().
void QNativeCamera::paint(QPainter *painter)
{
    const std::lock_guard<std::recursive_mutex> held(d->frameLock);
    const QRectF bounds = boundingRect();
    if (d->frameImage.isNull()) {
        painter->fillRect(bounds, Qt::black);
        return;
    }
    d->paintedFrames = d->acceptedFrames;
    if (d->fill == Unscaled) {
        paintUnscaled(painter, bounds);
        return;
    }
    const QRectF picture = viewfinderRect();
    if (d->fill == PreserveAspectFit)
        fillAround(painter, bounds, picture);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, smooth());
    painter->drawImage(picture, d->frameImage);
}

// Whole pixels throughout, and no scaling: the cheapest paint there is.
void QNativeCamera::paintUnscaled(QPainter *painter, const QRectF &bounds)
{
    const int imageWidth = d->frameImage.width();
    const int imageHeight = d->frameImage.height();
    const QPointF corner = viewfinderRect().topLeft();
    const int imageLeft = int(corner.x());
    const int imageRight = int(corner.x() + imageWidth);
    const int itemRight = int(bounds.x() + bounds.width());
    if (imageLeft > 0)
        painter->fillRect(QRect(0, 0, imageLeft, int(bounds.height())), Qt::black);
    if (itemRight > imageRight)
        painter->fillRect(QRect(imageRight, 0, itemRight - imageRight, int(bounds.y() + bounds.height())), Qt::black);
    painter->drawImage(QRect(imageLeft, int(corner.y()), imageWidth, imageHeight), d->frameImage,
                       QRect(0, 0, imageWidth, imageHeight));
}

// Runs on the render thread under the threaded render loop, while the GUI
// thread waits. Drawn texel for pixel, Nearest filtering shows exactly what
// Linear would, for less work; scaled or turned in the scene, the item's
// smooth setting decides, as Qt's painted items do.
QSGNode *QNativeCamera::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data)
{
    QSGNode *node = QQuickPaintedItem::updatePaintNode(oldNode, data);
    if (!node || !drawsWithTextureMaterials())
        return node;
    auto *geometryNode = static_cast<QSGGeometryNode *>(node);
    for (QSGMaterial *material : { geometryNode->material(), geometryNode->opaqueMaterial() }) {
        auto *textured = dynamic_cast<QSGOpaqueTextureMaterial *>(material);
        if (!textured || !textured->texture())
            continue;
        const QSGTexture::Filtering filtering =
            smooth() && !drawnTexelForPixel(textured->texture()->textureSize()) ? QSGTexture::Linear
                                                                                 : QSGTexture::Nearest;
        if (textured->filtering() != filtering) {
            textured->setFiltering(filtering);
            geometryNode->markDirty(QSGNode::DirtyMaterial);
        }
    }
    return node;
}

// The scene graph's own OpenGL and RHI nodes draw the painted texture with
// a texture material; other backends' nodes have none (the software one
// draws by smooth alone).
bool QNativeCamera::drawsWithTextureMaterials() const
{
    const QSGRendererInterface::GraphicsApi api = window()->rendererInterface()->graphicsApi();
    return api == QSGRendererInterface::OpenGL || QSGRendererInterface::isApiRhiBased(api);
}

// A texture of the item's size in device pixels, moved by whole device
// pixels only: each texel lands on one pixel's centre.
bool QNativeCamera::drawnTexelForPixel(const QSize &texture) const
{
    const qreal ratio = window()->effectiveDevicePixelRatio();
    if (texture != QSize(qRound(width()), qRound(height())) * ratio)
        return false;
    const QTransform toWindow = itemTransform(nullptr, nullptr);
    const auto wholePixels = [ratio](qreal offset) {
        return std::abs(offset * ratio - std::round(offset * ratio)) < 1e-3;
    };
    return toWindow.type() <= QTransform::TxTranslate && wholePixels(toWindow.dx()) && wholePixels(toWindow.dy());
}

int QNativeCamera::captureImage()
{
    qCDebug(lcCamera) << "QNativeCamera capture";
    // A capture control that is not ready drops the request without a word.
    const QString refusal = captureRefusal();
    if (!refusal.isEmpty()) {
        qCDebug(lcCamera) << "QNativeCamera: no picture:" << refusal;
        reportCaptureFailed(refusal);
        return -1;
    }
    const int id = d->device->capture(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss.jpg")));
    if (id < 0)
        reportCaptureFailed(captureErrorString());
    else
        d->unfinishedCaptures.insert(id);
    return id;
}

int QNativeCamera::capturePicture()
{
    return captureRefusal().isEmpty() ? d->device->capture(QString()) : -1;
}

QString QNativeCamera::captureErrorString() const
{
    return d->imageCapture ? d->imageCapture->errorString() : QString();
}

QString QNativeCamera::captureRefusal() const
{
    return d->device ? d->device->captureRefusal() : QStringLiteral("The camera is not ready to capture");
}

void QNativeCamera::captureRequestFailed(int id, const QString &message)
{
    finishCapture(id, QString(), message);
}

void QNativeCamera::pictureDelivered(int id)
{
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    // Written to a file as well: it ends with imageSaved().
    if (d->imageCapture && (d->imageCapture->captureDestination() & QCameraImageCapture::CaptureToFile))
        return;
#endif
    finishCapture(id, QString(), QString());
}

void QNativeCamera::finishCapture(int id, const QString &fileName, const QString &failure)
{
    if (!d->unfinishedCaptures.remove(id))
        return;
    QMetaObject::invokeMethod(
        this, [this, id, fileName, failure] { Q_EMIT captureFinished(id, fileName, failure); }, Qt::QueuedConnection);
}

bool QNativeCamera::isReadyForCapture() const
{
    return d->imageCapture && d->imageCapture->isReadyForCapture();
}

void QNativeCamera::announceReadyForCapture()
{
    if (isReadyForCapture() == d->announcedReady)
        return;
    d->announcedReady = !d->announcedReady;
    Q_EMIT readyForCaptureChanged();
}

void QNativeCamera::reportCaptureFailed(const QString &failure, int id)
{
    QMetaObject::invokeMethod(
        this,
        [self = QPointer<QNativeCamera>(this), failure, id] {
            Q_EMIT self->captureFailed(failure);
            // A handler may have deleted the item.
            if (self && id >= 0)
                Q_EMIT self->captureFinished(id, QString(), failure);
        },
        Qt::QueuedConnection);
}

void QNativeCamera::imageAvailable(int id, QVideoFrame)
{
    qCDebug(lcCamera) << "QNativeCamera captured id:" << QString::number(id);
}

void QNativeCamera::imageCaptured(int id, const QImage &)
{
    qCDebug(lcCamera) << "QStackCamera::imageCaptured id:" << QString::number(id);
}

void QNativeCamera::imageExposed(int id)
{
    qCDebug(lcCamera) << "QStackCamera::imageExposed id" << QString::number(id);
}

void QNativeCamera::handleImageSaved(int id, const QString &fileName)
{
    d->savedFileName = fileName;
    QTimer::singleShot(0, this, [self = QPointer<QNativeCamera>(this), id, fileName] {
        self->emitImageSavedSignal();
        // A handler may have deleted the item.
        if (self && self->d->unfinishedCaptures.remove(id))
            Q_EMIT self->captureFinished(id, fileName, QString());
    });
}

void QNativeCamera::emitImageSavedSignal()
{
    Q_EMIT imageSaved(d->savedFileName);
}
