/*
 * Keeps the state behind the simulated picture in one mutex-guarded Settings value and hands a
 * consistent copy of it to a renderer. The heading is not stepped by a timer: it is worked out on
 * demand from a stored heading, a sweep rate and a start time, so setters that touch one of these
 * rebase the others. Pitch and roll are not stored either, but derived from the gravity vector and
 * written back through it.
 */
#include "sceneview.h"

#include "panoramarenderer.h"
#include "simulateddevice.h"
#include "simulatedenvironment.h"

#include <QElapsedTimer>
#include <QMutexLocker>
#include <QtMath>

#include <cmath>

namespace {

// The one clock the sweep runs on; monotonic, so a changed system time does not jump it.
qint64 nowMs()
{
    // Initialised once, on the first call from whichever thread gets there, so times count from
    // that call and mean nothing outside this process.
    static const QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

qreal pitchOf(const QVector3D &g)
{
    // The hypotenuse is never negative, so the result stays within -90 to 90; gravity (0, 0, -9.8)
    // gives 90, the back camera looking straight up.
    return qRadiansToDegrees(std::atan2(-qreal(g.z()), std::hypot(qreal(g.x()), qreal(g.y()))));
}

qreal rollOf(const QVector3D &g)
{
    return qRadiansToDegrees(std::atan2(-qreal(g.x()), qreal(g.y())));
}

} // namespace

SceneView &SceneView::shared()
{
    static SceneView view;
    return view;
}

qreal SceneView::normalisedDegrees(qreal degrees)
{
    // fmod keeps the sign of its first operand, hence the correction below: 725 gives 5, while -90
    // stays -90 and becomes 270.
    const qreal d = std::fmod(degrees, 360.0);
    return d < 0 ? d + 360 : d;
}

SceneView::SceneView()
{
    // Passes this because shared() is still initialising its static here and must not be entered
    // again.
    SimulatedEnvironment::applyScene(this);
    m_fromEnvironment = m_settings;
}

qreal SceneView::headingLocked() const
{
    // The caller holds m_mutex, which is not recursive. With heading 350 and sweep 10, three
    // seconds give 380, returned as 20.
    const qreal elapsedSeconds = (nowMs() - m_settings.sweepStartMs) / 1000.0;
    return normalisedDegrees(m_settings.heading + m_settings.sweep * elapsedSeconds);
}

qreal SceneView::heading() const
{
    QMutexLocker locker(&m_mutex);
    return headingLocked();
}

bool SceneView::setHeading(qreal degrees)
{
    if (!SimulatedDevice::isHeading(degrees))
        return false;
    QMutexLocker locker(&m_mutex);
    m_settings.heading = normalisedDegrees(degrees);
    // Without a new start time, the seconds already swept would be added to the new heading.
    m_settings.sweepStartMs = nowMs();
    return true;
}

qreal SceneView::sweep() const
{
    QMutexLocker locker(&m_mutex);
    return m_settings.sweep;
}

bool SceneView::setSweep(qreal degreesPerSecond)
{
    if (!SimulatedDevice::isHeadingSweep(degreesPerSecond))
        return false;
    QMutexLocker locker(&m_mutex);
    // Banks the turn made so far while the old rate and start time are still in place; changing
    // either first would make the heading jump. From 0 at 10 degrees per second, four seconds bank
    // 40, and the new rate goes on from there.
    m_settings.heading = headingLocked();
    m_settings.sweepStartMs = nowMs();
    m_settings.sweep = degreesPerSecond;
    return true;
}

qreal SceneView::fieldOfView() const
{
    QMutexLocker locker(&m_mutex);
    return m_settings.fieldOfView;
}

bool SceneView::setFieldOfView(qreal degrees)
{
    if (!SimulatedDevice::isFieldOfView(degrees))
        return false;
    QMutexLocker locker(&m_mutex);
    m_settings.fieldOfView = degrees;
    return true;
}

QVector3D SceneView::gravity() const
{
    QMutexLocker locker(&m_mutex);
    return m_settings.gravity;
}

void SceneView::setGravity(const QVector3D &metresPerSecond2)
{
    QMutexLocker locker(&m_mutex);
    m_settings.gravity = metresPerSecond2;
}

qreal SceneView::pitch() const
{
    // gravity() takes the lock and returns a copy; locking here as well would deadlock.
    return pitchOf(gravity());
}

qreal SceneView::roll() const
{
    return rollOf(gravity());
}

// The reading of a device held still: 1 g pointing away from the ground.
void SceneView::holdAtLocked(qreal pitchDegrees, qreal rollDegrees)
{
    constexpr qreal G = 9.80665;
    const qreal p = qDegreesToRadians(pitchDegrees);
    const qreal r = qDegreesToRadians(rollDegrees);
    // The inverse of pitchOf() and rollOf(). Pitch 30 and roll 0 give about (0, 8.49, -4.90), from
    // which atan2(4.90, 8.49) returns 30.
    m_settings.gravity = QVector3D(float(-G * std::sin(r) * std::cos(p)), float(G * std::cos(r) * std::cos(p)),
                                   float(-G * std::sin(p)));
}

bool SceneView::setPitch(qreal degrees)
{
    if (!SimulatedDevice::isPitch(degrees))
        return false;
    QMutexLocker locker(&m_mutex);
    // The roll is read back from the present gravity under the same lock, so no other thread's
    // change slips in between. The vector's length becomes 1 g, whatever setGravity() stored.
    holdAtLocked(degrees, rollOf(m_settings.gravity));
    return true;
}

bool SceneView::setRoll(qreal degrees)
{
    if (!SimulatedDevice::isRoll(degrees))
        return false;
    QMutexLocker locker(&m_mutex);
    holdAtLocked(pitchOf(m_settings.gravity), degrees);
    return true;
}

bool SceneView::isStalled() const
{
    QMutexLocker locker(&m_mutex);
    return m_settings.stalled;
}

void SceneView::setStalled(bool stalled)
{
    QMutexLocker locker(&m_mutex);
    m_settings.stalled = stalled;
}

void SceneView::render(PanoramaRenderer &renderer, qreal azimuthOffset, QImage *image) const
{
    // A camera looking behind the device (the front one) sees the tilt the other way round.
    const qreal facing = std::cos(qDegreesToRadians(azimuthOffset));
    PanoramaRenderer::Camera camera {};
    {
        QMutexLocker locker(&m_mutex);
        // Only the copying is locked, so a slow draw does not hold up the setters. At heading 300
        // and pitch 20, an offset of 180 gives heading 120 and pitch -20.
        camera = { normalisedDegrees(headingLocked() + azimuthOffset), m_settings.fieldOfView,
                   facing * pitchOf(m_settings.gravity), facing * rollOf(m_settings.gravity) };
    }
    renderer.render(camera, image);
}

void SceneView::reset()
{
    QMutexLocker locker(&m_mutex);
    // The start time becomes 0, which does no harm while the sweep is 0; m_fromEnvironment is left
    // for restoreEnvironment().
    m_settings = Settings();
}

void SceneView::restoreEnvironment()
{
    QMutexLocker locker(&m_mutex);
    m_settings = m_fromEnvironment;
    // Starts the sweep now; the saved start time would add all the turning since the environment
    // was read.
    m_settings.sweepStartMs = nowMs();
}
