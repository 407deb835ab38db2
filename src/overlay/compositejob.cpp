#include "compositejob_p.h"

#include "compositefile_p.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTransform>

#include <utility>

namespace {

// A corrupt picture can claim 65535 pixels each way in a header of a few
// bytes, and decoding it would ask for gigabytes: the header is read first.
constexpr qint64 LargestPicture = 128 * 1024 * 1024; // pixels, 512 MB as RGB32

bool isTooLarge(const QSize &size, QString *failure)
{
    if (!size.isValid() || qint64(size.width()) * size.height() <= LargestPicture)
        return false;
    *failure = QStringLiteral("The captured picture is larger than 128 megapixels");
    return true;
}

QImage decodePicture(const QByteArray &bytes, QString *failure)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, "JPEG");
    const QSize size = reader.size();
    if (isTooLarge(size, failure))
        return {};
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

// Formats the raster painter draws on in place, and a JPEG is written from.
bool isDrawable(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied;
}

} // namespace

CompositeJob::CompositeJob(QByteArray jpeg, PinPainter::Pass pins, const QRectF &viewfinder, QString folder,
                           QString failure)
    : jpeg(std::move(jpeg))
    , failure(std::move(failure))
    , pins(std::move(pins))
    , viewfinder(viewfinder)
    , folder(std::move(folder))
{
}

CompositeJob::CompositeJob(QImage picture, PinPainter::Pass pins, const QRectF &viewfinder, QString folder)
    : captured(std::move(picture))
    , pins(std::move(pins))
    , viewfinder(viewfinder)
    , folder(std::move(folder))
{
    if (captured.isNull())
        failure = QStringLiteral("Could not read the captured picture");
}

// A captured picture is handed over, so that the job holds its only copy
// and draws on it where it is, not on a detached copy of 48 MB.
QImage CompositeJob::takePicture(QString *why)
{
    if (!failure.isEmpty())
        return {};
    if (captured.isNull())
        return decodePicture(jpeg, why);
    QImage picture = std::exchange(captured, QImage());
    return isTooLarge(picture.size(), why) ? QImage() : picture;
}

CompositeJob::Result CompositeJob::run()
{
    Result result{QString(), failure};
    QImage picture = takePicture(&result.failure);
    if (!picture.isNull()) {
        // Grey JPEGs decode to a format QPainter cannot draw on.
        if (!isDrawable(picture.format()))
            picture.convertTo(QImage::Format_RGB32);
        QPainter painter(&picture);
        painter.setTransform(itemToPicture(viewfinder, picture.size()));
        // A file system that hangs must not hold the picture, nor the item
        // whose destruction waits for it: an icon not decoded at this size
        // is drawn as decoded for the viewfinder, or not at all.
        PinPainter::draw(&painter, pins, IconCache::Lookup::AnySize);
    }
    // The name of a picture that could not be read is only reported.
    result.fileName = picture.isNull() ? CompositeFile::nextFileName(folder, QDateTime::currentDateTime())
                                       : CompositeFile::writeNext(picture, folder, &result.failure);
    return result;
}
