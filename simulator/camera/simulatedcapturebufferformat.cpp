/*
 * Holds the pixel format for buffer captures and signals a change only when a different, supported
 * format is set.
 */
#include "simulatedcapturebufferformat.h"

SimulatedCaptureBufferFormat::SimulatedCaptureBufferFormat(QObject *parent)
    : QCameraCaptureBufferFormatControl(parent)
{
}

QList<QVideoFrame::PixelFormat> SimulatedCaptureBufferFormat::supportedBufferFormats() const
{
    return { QVideoFrame::Format_Jpeg, QVideoFrame::Format_ARGB32 };
}

QVideoFrame::PixelFormat SimulatedCaptureBufferFormat::bufferFormat() const
{
    return m_format;
}

void SimulatedCaptureBufferFormat::setBufferFormat(QVideoFrame::PixelFormat format)
{
    // An unsupported format is dropped silently, so the stored one is always in the supported
    // list.
    if (format == m_format || !supportedBufferFormats().contains(format))
        return;
    m_format = format;
    Q_EMIT bufferFormatChanged(format);
}
