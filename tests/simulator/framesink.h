#ifndef FRAMESINK_H
#define FRAMESINK_H

#include <QAbstractVideoSurface>
#include <QImage>
#include <QList>
#include <QSize>
#include <QVideoSurfaceFormat>

//! A viewfinder surface that keeps the last frame as an image and counts what it gets.
class FrameSink : public QAbstractVideoSurface
{
    Q_OBJECT

public:
    explicit FrameSink(QObject *parent = nullptr);

    QList<QVideoFrame::PixelFormat> supportedPixelFormats(
        QAbstractVideoBuffer::HandleType type) const override;
    bool start(const QVideoSurfaceFormat &format) override;
    bool present(const QVideoFrame &frame) override;

    //! start() refuses formats of this frame size.
    void refuseSize(const QSize &size);

    QList<QVideoSurfaceFormat> startedFormats;
    int frameCount = 0;
    QVideoFrame::PixelFormat lastPixelFormat = QVideoFrame::Format_Invalid;
    QImage lastImage;

Q_SIGNALS:
    void framePresented();

private:
    QSize m_refusedSize;
};

#endif // FRAMESINK_H
