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

VideoFrameCopy::Pixels::Pixels(const QVideoFrame &frame)
    : mapped(frame)
{
    if (hasRgb32Bytes(frame.pixelFormat())) {
        readable = mapped.map(QVideoFrame::ReadOnly);
        return;
    }
    converted = frame.toImage().convertToFormat(QImage::Format_RGB32);
    readable = !converted.isNull();
}

void VideoFrameCopy::Pixels::copyInto(QImage *picture) const
{
    if (converted.isNull())
        copyBytes(mapped.bits(0), mapped.bytesPerLine(0), mapped.mappedBytes(0), picture);
    else
        copyBytes(converted.constBits(), converted.bytesPerLine(), int(converted.sizeInBytes()), picture);
}
