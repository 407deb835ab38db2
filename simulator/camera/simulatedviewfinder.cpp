/*
 * Streams rendered frames to a video surface. Starting opens the surface with the device's frame
 * size and rate, each timer tick draws a pooled image and presents it, and stopping closes the
 * surface. Changes of surface, activity or frame size all go through this start and stop, and a
 * refusal by the surface ends the stream with a signal.
 */
#include "simulatedviewfinder.h"

#include <QVideoFrame>
#include <QVideoSurfaceFormat>

#include <simulateddevice.h>

SimulatedViewfinder::SimulatedViewfinder(QObject *parent)
    : QVideoRendererControl(parent)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &SimulatedViewfinder::presentFrame);

    SimulatedDevice *device = SimulatedDevice::instance();
    connect(device, &SimulatedDevice::frameSizeChanged, this, &SimulatedViewfinder::restartStream);
    // A new rate changes only the pace, without reopening the surface. An idle timer is left
    // alone, or a stream would start by itself.
    connect(device, &SimulatedDevice::frameRateChanged, this, [this] {
        if (m_timer.isActive())
            m_timer.start(frameInterval());
    });
}

SimulatedViewfinder::~SimulatedViewfinder()
{
    stopStream();
}

QAbstractVideoSurface *SimulatedViewfinder::surface() const
{
    return m_surface;
}

void SimulatedViewfinder::setSurface(QAbstractVideoSurface *surface)
{
    if (surface == m_surface)
        return;
    // Must come before the assignment, since stopStream() closes whatever m_surface points to.
    stopStream();
    m_surface = surface;
    if (m_active)
        startStream();
}

void SimulatedViewfinder::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    if (active)
        startStream();
    else
        stopStream();
}

void SimulatedViewfinder::setAzimuthOffset(qreal degrees)
{
    m_azimuthOffset = degrees;
}

void SimulatedViewfinder::startStream()
{
    if (!m_surface)
        return;
    const SimulatedDevice *device = SimulatedDevice::instance();
    QVideoSurfaceFormat format(device->frameSize(), QVideoFrame::Format_ARGB32);
    format.setFrameRate(device->frameRate());
    if (!m_surface->start(format)) {
        fail(QStringLiteral("The viewfinder surface refused %1x%2 ARGB32 frames")
                 .arg(format.frameWidth())
                 .arg(format.frameHeight()));
        return;
    }
    // Reached only once the surface has accepted, so an active timer stands for a running stream
    // in the other methods.
    m_clock.start();
    m_timer.start(frameInterval());
}

void SimulatedViewfinder::stopStream()
{
    // Read before the timer stops: only a stream that was running leaves frames in flight.
    const bool streaming = m_timer.isActive();
    m_timer.stop();
    if (m_surface && m_surface->isActive())
        m_surface->stop();
    if (streaming)
        presentFramesInFlight();
}

// They reach the surface from the event loop, whatever has become of this
// camera by then: only the surface's own lifetime stops them.
void SimulatedViewfinder::presentFramesInFlight()
{
    SimulatedDevice *device = SimulatedDevice::instance();
    if (!m_surface || device->framesInFlight() == 0)
        return;
    // The queued calls capture this guarded pointer and the frame, not the viewfinder, so they can
    // outlive it.
    const QPointer<QAbstractVideoSurface> surface = m_surface;
    const QVideoFrame frame(device->renderScene(device->frameSize()));
    for (int i = 0; i < device->framesInFlight(); ++i) {
        QMetaObject::invokeMethod(device, [device, surface, frame] {
            if (surface)
                surface->present(frame);
            Q_EMIT device->frameInFlightDelivered(!surface.isNull());
        }, Qt::QueuedConnection);
    }
}

void SimulatedViewfinder::restartStream()
{
    if (!m_timer.isActive())
        return;
    // A new frame size: the frames of the old one are dropped, not held back.
    m_timer.stop();
    // With the timer already stopped, this sees no running stream and queues no frames of the old
    // size.
    stopStream();
    m_buffers.clear();
    startStream();
}

void SimulatedViewfinder::presentFrame()
{
    if (!m_surface) {
        m_timer.stop();
        return;
    }
    const QSize size = m_surface->surfaceFormat().frameSize();
    QImage &buffer = freeBuffer(size);
    SimulatedDevice::instance()->renderSceneInto(&buffer, m_azimuthOffset);
    QVideoFrame frame(buffer);
    // Frame times are in microseconds: 33000000 ns becomes 33000.
    frame.setStartTime(m_clock.nsecsElapsed() / 1000);
    if (!m_surface->present(frame))
        fail(QStringLiteral("The viewfinder surface refused a frame"));
}

void SimulatedViewfinder::fail(const QString &errorString)
{
    stopStream();
    Q_EMIT streamFailed(QCamera::CameraError, errorString);
}

QImage &SimulatedViewfinder::freeBuffer(const QSize &size)
{
    for (QImage &buffer : m_buffers) {
        // Detached: no frame handed out shares its pixels any more.
        if (buffer.isDetached() && buffer.size() == size)
            return buffer;
    }
    // All four are still shared or have another size. The oldest leaves the pool, but frames that
    // share its pixels keep them alive.
    if (m_buffers.size() == MaxPooledBuffers)
        m_buffers.removeFirst();
    m_buffers.append(QImage(size, QImage::Format_ARGB32));
    return m_buffers.last();
}

int SimulatedViewfinder::frameInterval() const
{
    // Whole milliseconds, at least 1: 30 frames per second gives 33, and 5000 gives 1 instead of
    // 0.
    return qMax(1, qRound(1000.0 / SimulatedDevice::instance()->frameRate()));
}
