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

QImage CompositeJob::readPicture(QString *why) const
{
    if (!failure.isEmpty())
        return {};
    if (captured.isNull())
        return decodePicture(jpeg, why);
    return isTooLarge(captured.size(), why) ? QImage() : captured;
}

CompositeJob::Result CompositeJob::run() const
{
    Result result{QString(), failure};
    QImage picture = readPicture(&result.failure);
    if (!picture.isNull()) {
        // Grey JPEGs decode to a format QPainter cannot draw on.
        if (picture.format() != QImage::Format_RGB32)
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
