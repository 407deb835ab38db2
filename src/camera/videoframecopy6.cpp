#include "videoframecopy_p.h"

#include <QImage>
#include <QVideoFrame>

// Qt 6's names for the bytes of QImage::Format_RGB32 (BGRA in memory, the
// alpha byte ignored): copied as they are, the cheapest path.
bool VideoFrameCopy::hasPictureBytes(const QVideoFrame &frame)
{
    const QVideoFrameFormat::PixelFormat format = frame.pixelFormat();
    return format == QVideoFrameFormat::Format_BGRX8888 || format == QVideoFrameFormat::Format_BGRA8888
        || format == QVideoFrameFormat::Format_BGRA8888_Premultiplied;
}

// Every format Qt's GStreamer sink takes goes through Qt's own conversion; a
// JPEG frame is no viewfinder picture.
bool VideoFrameCopy::accepts(const QVideoFrame &frame)
{
    return hasPictureBytes(frame) || !planeShapes(frame).isEmpty();
}

QVector<VideoFrameCopy::PlaneShape> VideoFrameCopy::planeShapes(const QVideoFrame &frame)
{
    using Format = QVideoFrameFormat;
    switch (frame.pixelFormat()) {
    case Format::Format_NV12:
    case Format::Format_NV21:
        return {{1, 1, 1}, {2, 2, 2}};
    case Format::Format_P010:
    case Format::Format_P016:
        return {{2, 1, 1}, {4, 2, 2}};
    case Format::Format_YUV420P:
    case Format::Format_YV12:
        return {{1, 1, 1}, {1, 2, 2}, {1, 2, 2}};
    case Format::Format_YUV422P:
        return {{1, 1, 1}, {1, 2, 1}, {1, 2, 1}};
    case Format::Format_YUYV:
    case Format::Format_UYVY:
        return {{4, 2, 1}};
    case Format::Format_Y8:
        return {{1, 1, 1}};
    case Format::Format_Y16:
        return {{2, 1, 1}};
    case Format::Format_XRGB8888:
    case Format::Format_XBGR8888:
    case Format::Format_RGBX8888:
    case Format::Format_ARGB8888:
    case Format::Format_ARGB8888_Premultiplied:
    case Format::Format_ABGR8888:
    case Format::Format_RGBA8888:
    case Format::Format_AYUV:
    case Format::Format_AYUV_Premultiplied:
        return {{4, 1, 1}};
    default:
        return {};
    }
}

VideoFrameCopy::MappedPlane VideoFrameCopy::mappedPlane(const QVideoFrame &mapped, int plane)
{
    return {mapped.bits(plane), mapped.bytesPerLine(plane), mapped.mappedBytes(plane)};
}

void VideoFrameCopy::Pixels::convert()
{
    converted = mapped.toImage().convertToFormat(QImage::Format_RGB32);
}
