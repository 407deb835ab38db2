#ifndef SCENEVIEW_H
#define SCENEVIEW_H

#include <QMutex>
#include <QtGlobal>

class PanoramaRenderer;
class QImage;

/*!
    Where the simulated camera looks: the compass heading, turning with a
    sweep, and the lens. The scene is drawn from it.

    One per process, read and changed from any thread: the GUI thread steers
    the device while a GStreamer streaming thread draws frames. Every call
    takes the lock, so a frame's heading and lens are those of one moment.

    On first use it reads SKYGLASS_SIM_HEADING, SKYGLASS_SIM_SWEEP and
    SKYGLASS_SIM_FOV (see SimulatedDevice).
*/
class SceneView
{
public:
    static SceneView &shared();

    //! Compass heading in degrees, [0, 360), moved on by the sweep.
    qreal heading() const;
    //! False, and nothing changed, for a value that is not finite.
    bool setHeading(qreal degrees);
    qreal sweep() const;
    //! Degrees per second, at most 3600 either way; a value that is not finite stops it.
    void setSweep(qreal degreesPerSecond);
    qreal fieldOfView() const;
    //! False, and nothing changed, unless 0 <= \a degrees < 180.
    bool setFieldOfView(qreal degrees);

    //! Draws the view \a azimuthOffset degrees right of the heading into \a image (ARGB32).
    void render(PanoramaRenderer &renderer, qreal azimuthOffset, QImage *image) const;

    //! Back to heading north, no sweep, no lens.
    void reset();
    //! Back to what the environment gave on first use.
    void restoreEnvironment();

private:
    struct Settings {
        qreal heading = 0;
        qreal sweep = 0;
        qint64 sweepStartMs = 0;
        qreal fieldOfView = 0;
    };

    SceneView();
    void readEnvironment();
    qreal headingLocked() const;

    mutable QMutex m_mutex;
    Settings m_settings;
    Settings m_fromEnvironment;
};

#endif // SCENEVIEW_H
