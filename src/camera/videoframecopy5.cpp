#include "videoframecopy_p.h"

#include <QImage>
#include <QVideoFrame>

// Pixels of 32 bits whose bytes are those of QImage::Format_RGB32, which
// ignores the alpha byte: copied as they are. A frame in any other format has
// bytes the picture cannot take, and mapping some (planar ones a row high)
// divides by zero inside QVideoFrame::map.
bool VideoFrameCopy::accepts(const QVideoFrame &frame)
{
    const QVideoFrame::PixelFormat format = frame.pixelFormat();
    return format == QVideoFrame::Format_ARGB32 || format == QVideoFrame::Format_RGB32
        || format == QVideoFrame::Format_ARGB32_Premultiplied;
}

VideoFrameCopy::Pixels::Pixels(const QVideoFrame &frame)
    : mapped(frame)
{
    readable = mapped.map(QAbstractVideoBuffer::ReadOnly);
}

void VideoFrameCopy::Pixels::copyInto(QImage *picture) const
{
    copyBytes(mapped.bits(), mapped.bytesPerLine(), mapped.mappedBytes(), picture);
}
