#ifndef SIMULATEDVIEWFINDER_H
#define SIMULATEDVIEWFINDER_H

#include <QAbstractVideoSurface>
#include <QCamera>
#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QVideoRendererControl>

/*!
    The viewfinder stream: ARGB32 frames of the simulated device's frame size,
    presented to the surface QCamera::setViewfinder handed over, paced by a
    timer on the GUI thread at the device's frame rate.

    Frames come from a small pool of images: a pooled image is drawn into again
    once no frame handed out refers to it any more, so a steady stream allocates
    nothing.
*/
class SimulatedViewfinder : public QVideoRendererControl
{
    Q_OBJECT

public:
    explicit SimulatedViewfinder(QObject *parent = nullptr);
    ~SimulatedViewfinder() override;

    QAbstractVideoSurface *surface() const override;
    void setSurface(QAbstractVideoSurface *surface) override;

    //! Streams while the camera is active and a surface is set.
    void setActive(bool active);
    void setAzimuthOffset(qreal degrees);

Q_SIGNALS:
    //! The surface refused the stream's format or a frame; the stream has stopped.
    void streamFailed(QCamera::Error error, const QString &errorString);

private:
    void startStream();
    void stopStream();
    void presentFramesInFlight();
    void restartStream();
    void presentFrame();
    void fail(const QString &errorString);
    QImage &freeBuffer(const QSize &size);
    int frameInterval() const;

    // Two or three are in use at once: one shown, one drawn, maybe one queued.
    static constexpr int MaxPooledBuffers = 4;

    QPointer<QAbstractVideoSurface> m_surface;
    bool m_active = false;
    qreal m_azimuthOffset = 0;
    QTimer m_timer;
    QElapsedTimer m_clock;
    QList<QImage> m_buffers;
};

#endif // SIMULATEDVIEWFINDER_H
