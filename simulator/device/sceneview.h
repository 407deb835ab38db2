#ifndef SCENEVIEW_H
#define SCENEVIEW_H

#include <QMutex>
#include <QVector3D>
#include <QtGlobal>

class PanoramaRenderer;
class QImage;

/*!
    What the simulated camera's picture depends on: the compass heading,
    turning with a sweep, the lens, and the hand's hold (the gravity, whose
    pitch and roll tilt the lens). The scene is drawn from it.

    One per process, read and changed from any thread: the GUI thread steers
    the device while a GStreamer streaming thread draws frames. Every call
    takes the lock, so a frame's heading, lens and tilt are those of one
    moment. SimulatedDevice is its API and announces the changes; each setter
    takes what SimulatedDevice's bounds allow and answers whether it did.

    On first use it reads the scene's variables of SimulatedEnvironment, so
    that a program without a SimulatedDevice (gst-launch-1.0) is steered too.
*/
class SceneView
{
public:
    static SceneView &shared();
    //! \a degrees in [0, 360).
    static qreal normalisedDegrees(qreal degrees);

    qreal heading() const;
    bool setHeading(qreal degrees);
    qreal sweep() const;
    bool setSweep(qreal degreesPerSecond);
    qreal fieldOfView() const;
    bool setFieldOfView(qreal degrees);

    QVector3D gravity() const;
    void setGravity(const QVector3D &metresPerSecond2);
    qreal pitch() const;
    qreal roll() const;
    //! The gravity of a device held still at that pitch, keeping the roll.
    bool setPitch(qreal degrees);
    //! The gravity of a device held still at that roll, keeping the pitch.
    bool setRoll(qreal degrees);

    //! Whether the cameras' streams are stalled: skyglasssrc makes no frame meanwhile.
    bool isStalled() const;
    void setStalled(bool stalled);

    //! Draws the view \a azimuthOffset degrees right of the heading into \a image (ARGB32),
    //! with the tilt the other way round for a camera looking behind the device.
    void render(PanoramaRenderer &renderer, qreal azimuthOffset, QImage *image) const;

    //! Back to heading north, no sweep, no lens, held upright, streaming.
    void reset();
    //! Back to what the environment gave on first use.
    void restoreEnvironment();

private:
    struct Settings {
        qreal heading = 0;
        qreal sweep = 0;
        qint64 sweepStartMs = 0;
        qreal fieldOfView = 0;
        QVector3D gravity { 0, 9.80665f, 0 };
        bool stalled = false;
    };

    SceneView();
    qreal headingLocked() const;
    void holdAtLocked(qreal pitchDegrees, qreal rollDegrees);

    mutable QMutex m_mutex;
    Settings m_settings;
    Settings m_fromEnvironment;
};

#endif // SCENEVIEW_H
