#ifndef FRAMEBACKEND_H
#define FRAMEBACKEND_H

// The frames the frame suite builds, as each Qt version makes them: Qt 5's
// of bytes laid out by the test, Qt 6's in QVideoFrame's own memory, rows
// as far apart as it lays them out.

#include "../common/knownframes.h"

#include <QImage>
#include <QList>
#include <QPair>
#include <QSize>
#include <QVideoFrame>

#include <cstring>

namespace FrameBackend {

using KnownFrames::PixelFormat;

//! The 32-bit formats whose bytes are those of QImage::Format_RGB32 (B, G, R, A or X in memory).
inline QList<QPair<const char *, PixelFormat>> rgb32Formats()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    using F = QVideoFrameFormat;
    return {{"BGRX8888", F::Format_BGRX8888},
            {"BGRA8888", F::Format_BGRA8888},
            {"BGRA8888, premultiplied", F::Format_BGRA8888_Premultiplied}};
#else
    using F = QVideoFrame;
    return {{"RGB32", F::Format_RGB32}, {"ARGB32", F::Format_ARGB32}, {"ARGB32, premultiplied", F::Format_ARGB32_Premultiplied}};
#endif
}

//! An empty frame of `format`, of a layout KnownFrames knows, its rows as long as their pixels where Qt lets them be.
inline QVideoFrame emptyFrame(const QSize &size, PixelFormat format, KnownFrames::Layout layout)
{
    return KnownFrames::emptyFrame({"", format, layout}, size, false);
}

//! A frame of one of rgb32Formats() holding the pixels of `image`.
inline QVideoFrame rgbFrame(const QImage &image, PixelFormat format)
{
    QVideoFrame frame = emptyFrame(image.size(), format, KnownFrames::Layout::Bytes32);
    if (!frame.map(KnownFrames::WriteOnly))
        return {};
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < pixels.height(); ++row)
        std::memcpy(frame.bits(0) + row * frame.bytesPerLine(0), pixels.constScanLine(row), size_t(pixels.width()) * 4);
    frame.unmap();
    return frame;
}

//! A still picture's frame, as a capture control hands one over: no viewfinder picture.
inline QVideoFrame jpegFrame(const QSize &size)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return QVideoFrame(QVideoFrameFormat(size, QVideoFrameFormat::Format_Jpeg));
#else
    return QVideoFrame(64, size, 64, QVideoFrame::Format_Jpeg);
#endif
}

} // namespace FrameBackend

#endif // FRAMEBACKEND_H
