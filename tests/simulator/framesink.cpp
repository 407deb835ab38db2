/*
 * Accepts ARGB32 frames in plain memory, and deep-copies each one it can map before signalling it.
 */
#include "framesink.h"

FrameSink::FrameSink(QObject *parent)
    : QAbstractVideoSurface(parent)
{
}

QList<QVideoFrame::PixelFormat> FrameSink::supportedPixelFormats(QAbstractVideoBuffer::HandleType type) const
{
    if (type != QAbstractVideoBuffer::NoHandle)
        return {};
    return { QVideoFrame::Format_ARGB32 };
}

bool FrameSink::start(const QVideoSurfaceFormat &format)
{
    // The refused size starts as -1 by -1, so no real frame size is turned away until refuseSize()
    // is called.
    if (format.frameSize() == m_refusedSize)
        return false;
    startedFormats.append(format);
    return QAbstractVideoSurface::start(format);
}

bool FrameSink::present(const QVideoFrame &frame)
{
    QVideoFrame mapped(frame);
    if (!mapped.map(QAbstractVideoBuffer::ReadOnly))
        return false;
    // This QImage only wraps the mapped memory, so copy() has to come before unmap().
    lastImage = QImage(mapped.bits(), mapped.width(), mapped.height(), mapped.bytesPerLine(),
                       QVideoFrame::imageFormatFromPixelFormat(mapped.pixelFormat()))
                    .copy();
    mapped.unmap();
    lastPixelFormat = frame.pixelFormat();
    ++frameCount;
    Q_EMIT framePresented();
    return true;
}

void FrameSink::refuseSize(const QSize &size)
{
    m_refusedSize = size;
}
