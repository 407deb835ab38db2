#include "videoframecopy_p.h"

#include "skyglasslogging_p.h"

#include <QImage>

#include <algorithm>
#include <cstring>

namespace {

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
constexpr auto ReadOnly = QVideoFrame::ReadOnly;
#else
constexpr auto ReadOnly = QAbstractVideoBuffer::ReadOnly;
#endif

// Rows of different strides: each row's pixels on their own, as far as the
// mapped bytes reach. A stride that is not positive describes no rows at all.
void copyRows(const uchar *bits, int bytesPerLine, int mappedBytes, QImage *image)
{
    const int rowBytes = qMin(bytesPerLine, image->bytesPerLine());
    if (rowBytes <= 0)
        return;
    for (int row = 0, offset = 0; row < image->height() && offset < mappedBytes;
         ++row, offset += bytesPerLine) {
        std::memcpy(image->scanLine(row), bits + offset, size_t(qMin(rowBytes, mappedBytes - offset)));
    }
}

void releaseMapping(void *frame)
{
    auto *mapped = static_cast<QVideoFrame *>(frame);
    mapped->unmap();
    delete mapped;
}

// Qt 6.4's conversion of a YUV422P frame writes half as many rows again
// past the picture it makes (two rows of four pixels for a 4 x 4 frame): the
// heap is corrupted and the process dies later. Such a frame is not read.
bool qtConvertsWithinPicture(const QVideoFrame &frame)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0) && QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    return frame.pixelFormat() != QVideoFrameFormat::Format_YUV422P;
#else
    Q_UNUSED(frame)
    return true;
#endif
}

int samples(int pixels, int pixelsPerSample)
{
    return (pixels + pixelsPerSample - 1) / pixelsPerSample;
}

} // namespace

VideoFrameCopy::Pixels::Pixels(const QVideoFrame &frame)
    : mapped(frame)
{
    if (!qtConvertsWithinPicture(frame)) {
        qCDebug(lcCamera) << "QNativeCamera: cannot read a frame of" << frame.pixelFormat();
        return;
    }
    // Qt 6.4's map() divides by the rows of a chroma plane, none for a
    // YUV420P frame one row high: such a frame is not even mapped.
    if (!hasPictureBytes(frame) && !hasWholeSamples(frame))
        return;
    if (!mapped.map(ReadOnly))
        return;
    if (hasPictureBytes(mapped)) {
        readable = true;
        return;
    }
    // Qt's conversions trust the planes they are given; a frame whose rows
    // reach past its bytes is not read at all.
    if (holdsPlanes(mapped))
        convert();
    readable = !converted.isNull();
}

VideoFrameCopy::Pixels::~Pixels()
{
    if (mapped.isMapped())
        mapped.unmap();
}

QImage VideoFrameCopy::Pixels::sharedPicture() const
{
    if (!converted.isNull())
        return converted;
    const MappedPlane pixels = mappedPlane(mapped, 0);
    const QSize size = mapped.size();
    const qint64 rowBytes = qint64(size.width()) * 4;
    if (size.isEmpty() || pixels.bytesPerLine < rowBytes || pixels.bytesPerLine % 4 != 0
        || pixels.bytes < qint64(pixels.bytesPerLine) * (size.height() - 1) + rowBytes)
        return {};
    // A mapping of its own, read-only as this one: let go of with the picture.
    auto *kept = new QVideoFrame(mapped);
    if (!kept->map(ReadOnly)) {
        delete kept;
        return {};
    }
    QImage picture(pixels.bits, size.width(), size.height(), pixels.bytesPerLine, QImage::Format_RGB32,
                   &releaseMapping, kept);
    if (picture.isNull())
        releaseMapping(kept);
    return picture;
}

void VideoFrameCopy::Pixels::copyInto(QImage *picture) const
{
    if (!converted.isNull()) {
        copyBytes(converted.constBits(), converted.bytesPerLine(), int(converted.sizeInBytes()), picture);
        return;
    }
    const MappedPlane pixels = mappedPlane(mapped, 0);
    // Bytes not told: as many rows as the picture's, at the plane's stride.
    const qint64 bytes = pixels.bytes < 0 ? qint64(pixels.bytesPerLine) * picture->height() : pixels.bytes;
    copyBytes(pixels.bits, pixels.bytesPerLine, int(bytes), picture);
}

void VideoFrameCopy::copyBytes(const uchar *bits, int bytesPerLine, int mappedBytes, QImage *picture)
{
    if (bytesPerLine != picture->bytesPerLine()) {
        copyRows(bits, bytesPerLine, mappedBytes, picture);
        return;
    }
    const qsizetype bytes = qMin<qsizetype>(mappedBytes, picture->sizeInBytes());
    // A frame of no pixels leaves a null picture, whose bits are null.
    if (bytes > 0)
        std::memcpy(picture->bits(), bits, size_t(bytes));
}

bool VideoFrameCopy::holdsRows(const MappedPlane &plane, const PlaneShape &shape, const QSize &size)
{
    const int rowBytes = samples(size.width(), shape.columnsPerSample) * shape.bytesPerSample;
    const int rows = samples(size.height(), shape.rowsPerSample);
    if (!plane.bits || plane.bytesPerLine < rowBytes || rows <= 0)
        return false;
    return plane.bytes < 0 || qint64(plane.bytesPerLine) * (rows - 1) + rowBytes <= plane.bytes;
}

// Qt's converters write whole samples, two rows and two columns at a time
// for NV12: a size that is not a whole number of samples would be written
// past the picture's last row or column.
bool VideoFrameCopy::hasWholeSamples(const QVideoFrame &frame)
{
    const QVector<PlaneShape> shapes = planeShapes(frame);
    return std::all_of(shapes.cbegin(), shapes.cend(), [&frame](const PlaneShape &shape) {
        return frame.width() % shape.columnsPerSample == 0 && frame.height() % shape.rowsPerSample == 0;
    });
}

bool VideoFrameCopy::holdsPlanes(const QVideoFrame &mapped)
{
    const QVector<PlaneShape> shapes = planeShapes(mapped);
    if (shapes.isEmpty() || mapped.planeCount() < shapes.size() || !hasWholeSamples(mapped))
        return false;
    for (int plane = 0; plane < shapes.size(); ++plane) {
        if (!holdsRows(mappedPlane(mapped, plane), shapes.at(plane), mapped.size()))
            return false;
    }
    return true;
}
