#ifndef SIMULATEDCAPTUREBUFFERFORMAT_H
#define SIMULATEDCAPTUREBUFFERFORMAT_H

#include <QCameraCaptureBufferFormatControl>

//! The pixel format of buffer captures: JPEG bytes (the default) or an ARGB32 image.
class SimulatedCaptureBufferFormat : public QCameraCaptureBufferFormatControl
{
    Q_OBJECT

public:
    explicit SimulatedCaptureBufferFormat(QObject *parent = nullptr);

    QList<QVideoFrame::PixelFormat> supportedBufferFormats() const override;
    QVideoFrame::PixelFormat bufferFormat() const override;
    void setBufferFormat(QVideoFrame::PixelFormat format) override;

private:
    QVideoFrame::PixelFormat m_format = QVideoFrame::Format_Jpeg;
};

#endif // SIMULATEDCAPTUREBUFFERFORMAT_H
