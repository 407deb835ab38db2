#include "videoframecopy_p.h"

#include <QAbstractPlanarVideoBuffer>
#include <QImage>
#include <QVideoFrame>

namespace {

bool isPlanar(QVideoFrame::PixelFormat format)
{
    return format == QVideoFrame::Format_NV12 || format == QVideoFrame::Format_NV21
        || format == QVideoFrame::Format_YUV420P;
}

} // namespace

// Pixels of 32 bits whose bytes are those of QImage::Format_RGB32, which
// ignores the alpha byte.
bool VideoFrameCopy::hasPictureBytes(const QVideoFrame &frame)
{
    const QVideoFrame::PixelFormat format = frame.pixelFormat();
    return format == QVideoFrame::Format_ARGB32 || format == QVideoFrame::Format_RGB32
        || format == QVideoFrame::Format_ARGB32_Premultiplied;
}

// The formats VideoSurface offers. Mapping a planar frame a row high, whose
// chroma has no row, divides by zero inside QVideoFrame::map.
bool VideoFrameCopy::accepts(const QVideoFrame &frame)
{
    if (hasPictureBytes(frame))
        return true;
    if (isPlanar(frame.pixelFormat()) && frame.height() < 2)
        return false;
    return !planeShapes(frame).isEmpty();
}

QVector<VideoFrameCopy::PlaneShape> VideoFrameCopy::planeShapes(const QVideoFrame &frame)
{
    switch (frame.pixelFormat()) {
    case QVideoFrame::Format_NV12:
    case QVideoFrame::Format_NV21:
        return {{1, 1, 1}, {2, 2, 2}};
    case QVideoFrame::Format_YUV420P:
        return {{1, 1, 1}, {1, 2, 2}, {1, 2, 2}};
    case QVideoFrame::Format_YUYV:
        return {{4, 2, 1}};
    case QVideoFrame::Format_RGB24:
    case QVideoFrame::Format_BGR24:
        return {{3, 1, 1}};
    default:
        return {};
    }
}

// Qt 5 tells the bytes mapped from the first plane on alone. A buffer that
// maps its planes itself (GStreamer's, one memory each at times) may place
// them elsewhere, and tells the bytes of the layout its caps give even when
// a video meta gives each plane longer lines: there each plane holds the
// rows its stride gives, as GStreamer mapped it. The planes of any other
// buffer lie inside the bytes it tells.
VideoFrameCopy::MappedPlane VideoFrameCopy::mappedPlane(const QVideoFrame &mapped, int plane)
{
    const uchar *bits = mapped.bits(plane);
    if (dynamic_cast<QAbstractPlanarVideoBuffer *>(mapped.buffer()))
        return {bits, mapped.bytesPerLine(plane), -1};
    const uchar *start = mapped.bits(0);
    const uchar *end = start + mapped.mappedBytes();
    const bool inside = bits >= start && bits <= end;
    return {bits, mapped.bytesPerLine(plane), inside ? end - bits : 0};
}

void VideoFrameCopy::Pixels::convert()
{
    converted = mapped.image().convertToFormat(QImage::Format_RGB32);
}
