#include "videoframecopy_p.h"

#include <QImage>
#include <QVideoFrame>

namespace {

// Qt 6's names for the bytes of QImage::Format_RGB32 (BGRA in memory, the
// alpha byte ignored): copied as they are, the cheapest path.
bool hasRgb32Bytes(QVideoFrameFormat::PixelFormat format)
{
    return format == QVideoFrameFormat::Format_BGRX8888 || format == QVideoFrameFormat::Format_BGRA8888
        || format == QVideoFrameFormat::Format_BGRA8888_Premultiplied;
}

} // namespace

// Every other format (YUYV, NV12, YUV420P from GStreamer) goes through Qt's
// own conversion; a JPEG frame is no viewfinder picture.
bool VideoFrameCopy::accepts(const QVideoFrame &frame)
{
    const QVideoFrameFormat::PixelFormat format = frame.pixelFormat();
    return format != QVideoFrameFormat::Format_Invalid && format != QVideoFrameFormat::Format_Jpeg;
}

bool VideoFrameCopy::copy(const QVideoFrame &frame, QImage *picture)
{
    if (!hasRgb32Bytes(frame.pixelFormat())) {
        const QImage converted = frame.toImage();
        if (converted.size() != picture->size())
            return false;
        *picture = converted.convertToFormat(QImage::Format_RGB32);
        return true;
    }
    QVideoFrame mapped(frame);
    if (!mapped.map(QVideoFrame::ReadOnly))
        return false;
    copyBytes(mapped.bits(0), mapped.bytesPerLine(0), mapped.mappedBytes(0), picture);
    mapped.unmap();
    return true;
}
