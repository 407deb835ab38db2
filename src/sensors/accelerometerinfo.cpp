#include "accelerometerinfo.h"
#include "accelerometerinfo_p.h"

#include "skyglassangles_p.h"
#include "skyglasslogging_p.h"

#include <QtMath>

#include <cmath>

namespace {

// The single-precision 0.05f widened, not the double 0.05: the filter's factor
// is a 32-bit float, so the first level reading moves an angle by
// 4.5000000671 degrees, not 4.5.
constexpr double Smoothing = double(0.05f);

constexpr char DummyAccelerometer[] = "dummy.accelerometer";

void smoothTowards(qreal &tilt, double cosine)
{
    const double angle = std::acos(cosine) * DegreesPerRadian - 90.0;
    tilt += (angle - tilt) * Smoothing;
}

} // namespace

AccelerometerInfo::AccelerometerInfo(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<AccelerometerInfoPrivate>(this))
{
    d->sensor->addFilter(this);
    // Without readings the angles stay at 0, which reads as lying level.
    // Qt 6 always registers a dummy accelerometer, whose readings are made
    // up: it counts as none.
    const bool dummy = d->sensor->connectToBackend() && d->sensor->identifier() == DummyAccelerometer;
    if (dummy || !d->sensor->start())
        qCDebug(lcSensors) << "no accelerometer: tilt unknown";
}

AccelerometerInfo::~AccelerometerInfo() = default;

bool AccelerometerInfo::filter(QAccelerometerReading *reading)
{
    const double x = reading->x();
    const double y = reading->y();
    const double z = reading->z();
    const double magnitude = std::sqrt(x * x + y * y + z * z);
    // A reading with no direction (all zero, or not finite) would put NaN
    // into the averages for good.
    if (!(magnitude > 0) || !std::isfinite(magnitude))
        return false;

    smoothTowards(d->tiltX, x / magnitude);
    smoothTowards(d->tiltY, y / magnitude);
    smoothTowards(d->tiltZ, z / magnitude);
    d->gravity = QVector3D(float(x), float(y), float(z));
    Q_EMIT readingTaken();
    return false;
}

qreal AccelerometerInfo::tiltX() const
{
    return d->tiltX;
}

qreal AccelerometerInfo::tiltY() const
{
    return d->tiltY;
}

qreal AccelerometerInfo::tiltZ() const
{
    return d->tiltZ;
}

QVector3D AccelerometerInfo::gravity() const
{
    return d->gravity;
}

QAccelerometer *AccelerometerInfo::sensor() const
{
    return d->sensor;
}

qreal AccelerometerInfo::pitchOf(const QVector3D &gravity)
{
    const double x = gravity.x();
    const double y = gravity.y();
    return qRadiansToDegrees(std::atan2(-double(gravity.z()), std::sqrt(x * x + y * y)));
}

qreal AccelerometerInfo::rollOf(const QVector3D &gravity)
{
    return qRadiansToDegrees(std::atan2(-double(gravity.x()), double(gravity.y())));
}

qreal AccelerometerInfo::rollOnScreen(qreal roll, int screenRotation)
{
    const qreal r = std::remainder(roll - screenRotation, 360.0);
    return r == -180 ? 180 : r;
}
