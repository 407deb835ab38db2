/*
 * Takes still pictures from the simulated device and reports them later through signals. Each
 * request is filled in when the capture is asked for, failures included, and waits in a queue. A
 * zero-interval timer takes one request per pass of the event loop and turns it into signals, a
 * buffer frame or a file. The encoder, destination and format controls are read only while the
 * request is made, so later changes do not touch queued captures.
 */
#include "simulatedimagecapture.h"

#include "simulatedcapturebufferformat.h"
#include "simulatedcapturedestination.h"
#include "simulatedimageencoder.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QVideoFrame>

#include <simulateddevice.h>

#include <cstring>

namespace {

QString picturesFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

// The first skyglass_NNNN.jpg that does not exist yet in folder.
QString freshFileName(const QDir &folder)
{
    // The padding is a minimum width: 7 gives skyglass_0007.jpg, and 10000 simply gets five
    // digits.
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("skyglass_%1.jpg").arg(n, 4, 10, QLatin1Char('0'));
        if (!folder.exists(name))
            return folder.absoluteFilePath(name);
    }
}

QString resolveFileName(const QString &requested)
{
    if (requested.isEmpty())
        return freshFileName(QDir(picturesFolder()));
    const QFileInfo info(requested);
    if (info.isDir())
        return freshFileName(QDir(info.absoluteFilePath()));
    const QString path = info.isRelative() ? QDir(picturesFolder()).absoluteFilePath(requested)
                                           : requested;
    // Only a missing suffix is filled in: "moon" becomes moon.jpg, while "moon.png" keeps its
    // name.
    return info.suffix().isEmpty() ? path + QStringLiteral(".jpg") : path;
}

QByteArray encodeJpeg(const QImage &image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", quality);
    return bytes;
}

// The capture scaled to fit the viewfinder, as a phone shows it right after the shot.
QImage previewOf(const QImage &image)
{
    const QSize bounds = SimulatedDevice::instance()->frameSize();
    // Only ever shrinks: with a 640x480 viewfinder a 1280x720 capture becomes 640x360, while a
    // 320x240 one is returned unchanged.
    if (image.width() <= bounds.width() && image.height() <= bounds.height())
        return image;
    return image.scaled(bounds, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QVideoFrame jpegFrame(const QByteArray &jpeg, const QSize &resolution)
{
    // Compressed data has no scan lines, so the byte count is also passed as bytes per line; the
    // frame size is still the picture's resolution.
    QVideoFrame frame(jpeg.size(), resolution, jpeg.size(), QVideoFrame::Format_Jpeg);
    if (frame.map(QAbstractVideoBuffer::WriteOnly)) {
        std::memcpy(frame.bits(), jpeg.constData(), size_t(jpeg.size()));
        frame.unmap();
    }
    return frame;
}

} // namespace

SimulatedImageCapture::SimulatedImageCapture(const SimulatedImageEncoder *encoder,
                                             const SimulatedCaptureDestination *destination,
                                             const SimulatedCaptureBufferFormat *bufferFormat,
                                             QObject *parent)
    : QCameraImageCaptureControl(parent)
    , m_encoder(encoder)
    , m_destination(destination)
    , m_bufferFormat(bufferFormat)
{
    m_delivery.setSingleShot(true);
    // Zero fires on a later pass of the event loop, after capture() has returned, so the caller
    // knows the id before a signal carries it.
    m_delivery.setInterval(0);
    connect(&m_delivery, &QTimer::timeout, this, &SimulatedImageCapture::deliverNext);
}

bool SimulatedImageCapture::isReadyForCapture() const
{
    return m_ready;
}

QCameraImageCapture::DriveMode SimulatedImageCapture::driveMode() const
{
    return QCameraImageCapture::SingleImageCapture;
}

void SimulatedImageCapture::setDriveMode(QCameraImageCapture::DriveMode)
{
}

int SimulatedImageCapture::capture(const QString &fileName)
{
    // A capture that fails uses up an id too, since its error is reported under it.
    m_pending.append(takePicture(++m_lastId, fileName));
    m_delivery.start();
    return m_lastId;
}

void SimulatedImageCapture::cancelCapture()
{
    // Dropped requests emit nothing, not even an error, and their ids are not used again.
    m_pending.clear();
    m_delivery.stop();
}

void SimulatedImageCapture::setReadyForCapture(bool ready)
{
    if (ready == m_ready)
        return;
    m_ready = ready;
    Q_EMIT readyForCaptureChanged(ready);
}

void SimulatedImageCapture::setAzimuthOffset(qreal degrees)
{
    m_azimuthOffset = degrees;
}

SimulatedImageCapture::Request SimulatedImageCapture::takePicture(int id, const QString &fileName) const
{
    Request request;
    request.id = id;
    const SimulatedDevice *device = SimulatedDevice::instance();
    // Failures are stored rather than emitted, so they arrive in order with the other captures and
    // after capture() has returned. Not being ready takes precedence over a simulated failure.
    if (!m_ready) {
        request.error = QCameraImageCapture::NotReadyError;
        request.errorString = QStringLiteral("The camera is not ready for capture");
        return request;
    }
    if (device->captureFails()) {
        request.error = QCameraImageCapture::ResourceError;
        request.errorString = QStringLiteral("The simulated camera failed to capture");
        return request;
    }
    request.image = QImage(m_encoder->captureResolution(), QImage::Format_ARGB32);
    device->renderSceneInto(&request.image, m_azimuthOffset);
    request.quality = m_encoder->jpegQuality();
    request.destination = m_destination->captureDestination();
    request.bufferFormat = m_bufferFormat->bufferFormat();
    if (request.destination & QCameraImageCapture::CaptureToFile)
        request.fileName = resolveFileName(fileName);
    return request;
}

void SimulatedImageCapture::deliverNext()
{
    if (m_pending.isEmpty())
        return;
    const Request request = m_pending.takeFirst();
    // Rearmed before delivering: slots run by the signals may call capture() or cancelCapture(),
    // and a cancel then also stops this timer. The request is a copy already off the queue, so
    // they cannot change it.
    if (!m_pending.isEmpty())
        m_delivery.start();
    deliver(request);
}

void SimulatedImageCapture::deliver(const Request &request)
{
    if (request.error != QCameraImageCapture::NoError) {
        Q_EMIT error(request.id, request.error, request.errorString);
        return;
    }
    Q_EMIT imageExposed(request.id);
    Q_EMIT imageCaptured(request.id, previewOf(request.image));
    const bool toBuffer = request.destination & QCameraImageCapture::CaptureToBuffer;
    const bool toFile = request.destination & QCameraImageCapture::CaptureToFile;
    // One encoding serves both outputs; it is skipped only for an ARGB32 buffer with no file
    // wanted.
    const bool needsJpeg = toFile || request.bufferFormat == QVideoFrame::Format_Jpeg;
    const QByteArray jpeg = needsJpeg ? encodeJpeg(request.image, request.quality) : QByteArray();
    if (toBuffer)
        deliverBuffer(request, jpeg);
    if (toFile)
        deliverFile(request, jpeg);
}

void SimulatedImageCapture::deliverBuffer(const Request &request, const QByteArray &jpeg)
{
    const QVideoFrame frame = request.bufferFormat == QVideoFrame::Format_Jpeg
        ? jpegFrame(jpeg, request.image.size())
        : QVideoFrame(request.image);
    Q_EMIT imageAvailable(request.id, frame);
}

void SimulatedImageCapture::deliverFile(const Request &request, const QByteArray &jpeg)
{
    QDir().mkpath(QFileInfo(request.fileName).absolutePath());
    QSaveFile file(request.fileName);
    // QSaveFile writes to a temporary file that commit() moves into place, so a failed write
    // leaves an existing file as it was. By now the exposure and preview signals are out, so an
    // error here can follow them for the same id.
    if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size() || !file.commit()) {
        Q_EMIT error(request.id, QCameraImageCapture::ResourceError,
                     QStringLiteral("Could not save %1: %2").arg(request.fileName, file.errorString()));
        return;
    }
    Q_EMIT imageSaved(request.id, request.fileName);
}
