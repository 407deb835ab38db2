/*
 * Holds what main.qml reads about the run, and passes key turns on to the simulated device.
 */
#include "viewer.h"

#include <simulateddevice.h>

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>

namespace {

// The -1 is appended after sorting, which would otherwise put it first. A distance of 750 lands
// between 500 and 1000; -1 itself is not inserted, as it ends the list anyway.
QVariantList limitsWith(int distance)
{
    QList<int> limits { 100, 250, 500, 1000, 2000, 3000, 5000, 10000 };
    if (distance >= 0 && !limits.contains(distance))
        limits.append(distance);
    std::sort(limits.begin(), limits.end());
    QVariantList steps;
    for (int limit : qAsConst(limits))
        steps.append(limit);
    steps.append(-1);
    return steps;
}

} // namespace

// The index is looked up in m_distanceLimits, so that member must stay declared before
// m_initialDistanceIndex.
Viewer::Viewer(SkyglassCameraModel *pins, QString device, bool simulated, int initialDistance, QObject *parent)
    : QObject(parent)
    , m_pins(pins)
    , m_device(std::move(device))
    , m_simulated(simulated)
    , m_distanceLimits(limitsWith(initialDistance))
    , m_initialDistanceIndex(m_distanceLimits.indexOf(initialDistance))
{
}

// The properties are CONSTANT and announce no change, so this must run before main.qml is loaded.
void Viewer::setCameraView(qreal fieldOfView, int fillMode)
{
    m_fieldOfView = fieldOfView;
    m_fillMode = fillMode;
}

void Viewer::setMotion(qreal smoothing, bool followTilt)
{
    m_smoothing = smoothing;
    m_followTilt = followTilt;
}

void Viewer::turn(qreal degrees)
{
    if (!m_simulated)
        return;
    SimulatedDevice *device = SimulatedDevice::instance();
    device->setHeading(device->heading() + degrees);
}

void Viewer::reportSaved(const QString &what, const QString &fileName)
{
    QTextStream(stdout) << what << ": " << QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath()) << Qt::endl;
}
