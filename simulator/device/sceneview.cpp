#include "sceneview.h"

#include "environment.h"
#include "panoramarenderer.h"

#include <QElapsedTimer>
#include <QMutexLocker>
#include <QtMath>

#include <cmath>

namespace {

constexpr qreal FastestSweep = 3600; // degrees per second, either way

// The one clock the sweep runs on; monotonic, so a changed system time does not jump it.
qint64 nowMs()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

qreal normalisedDegrees(qreal degrees)
{
    const qreal d = std::fmod(degrees, 360.0);
    return d < 0 ? d + 360 : d;
}

} // namespace

SceneView &SceneView::shared()
{
    static SceneView view;
    return view;
}

SceneView::SceneView()
{
    readEnvironment();
    m_fromEnvironment = m_settings;
}

void SceneView::readEnvironment()
{
    using namespace SimulatorEnvironment;
    readVariable("SKYGLASS_SIM_HEADING", [this](const QString &value) {
        const QList<qreal> n = parseNumbers(value, 1, 1);
        return !n.isEmpty() && setHeading(n[0]);
    });
    readVariable("SKYGLASS_SIM_SWEEP", [this](const QString &value) {
        const QList<qreal> n = parseNumbers(value, 1, 1);
        const bool usable = !n.isEmpty() && qAbs(n[0]) <= FastestSweep;
        if (usable)
            setSweep(n[0]);
        return usable;
    });
    readVariable("SKYGLASS_SIM_FOV", [this](const QString &value) {
        const QList<qreal> n = parseNumbers(value, 1, 1);
        return !n.isEmpty() && setFieldOfView(n[0]);
    });
}

qreal SceneView::headingLocked() const
{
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
    if (!qIsFinite(degrees))
        return false;
    QMutexLocker locker(&m_mutex);
    m_settings.heading = normalisedDegrees(degrees);
    m_settings.sweepStartMs = nowMs();
    return true;
}

qreal SceneView::sweep() const
{
    QMutexLocker locker(&m_mutex);
    return m_settings.sweep;
}

void SceneView::setSweep(qreal degreesPerSecond)
{
    QMutexLocker locker(&m_mutex);
    m_settings.heading = headingLocked();
    m_settings.sweepStartMs = nowMs();
    m_settings.sweep = qIsFinite(degreesPerSecond) ? qBound(-FastestSweep, degreesPerSecond, FastestSweep) : 0;
}

qreal SceneView::fieldOfView() const
{
    QMutexLocker locker(&m_mutex);
    return m_settings.fieldOfView;
}

bool SceneView::setFieldOfView(qreal degrees)
{
    if (!(degrees >= 0 && degrees < 180))
        return false;
    QMutexLocker locker(&m_mutex);
    m_settings.fieldOfView = degrees;
    return true;
}

void SceneView::render(PanoramaRenderer &renderer, qreal azimuthOffset, QImage *image) const
{
    qreal direction = 0;
    qreal fieldOfView = 0;
    {
        QMutexLocker locker(&m_mutex);
        direction = normalisedDegrees(headingLocked() + azimuthOffset);
        fieldOfView = m_settings.fieldOfView;
    }
    renderer.render(direction, fieldOfView, image);
}

void SceneView::reset()
{
    QMutexLocker locker(&m_mutex);
    m_settings = Settings();
}

void SceneView::restoreEnvironment()
{
    QMutexLocker locker(&m_mutex);
    m_settings = m_fromEnvironment;
    m_settings.sweepStartMs = nowMs();
}
