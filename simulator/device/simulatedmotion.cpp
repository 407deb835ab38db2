/*
 * Computes magnetometer, gyroscope and accelerometer readings from the pose SimulatedDevice has at
 * the moment of the call. Each reading starts as a vector in world axes, which Attitude projects
 * onto the device's axes; field offsets and magnetic noise are added after that projection, tilt
 * noise before it, to the angles. The two noisy readings draw from one random engine, so a seeded
 * run repeats only if they are called in the same order.
 */
#include "simulatedmotion.h"

#include "simulateddevice.h"

#include <QCoreApplication>
#include <QPointer>
#include <QtMath>

#include <cmath>

namespace {

constexpr qreal StandardGravity = 9.80665;

// The device's axes in the world's (east, north, up), from where the camera
// looks (heading, pitch) and how the device is turned about that direction.
struct Attitude {
    // Unit vectors at right angles to each other, which toDevice() relies on. Level and heading
    // north they are east, up and south.
    QVector3D x, y, z;

    Attitude(qreal headingDegrees, qreal pitchDegrees, qreal rollDegrees)
    {
        const float h = float(qDegreesToRadians(headingDegrees));
        const float p = float(qDegreesToRadians(pitchDegrees));
        const float r = float(qDegreesToRadians(rollDegrees));
        const QVector3D ahead(std::sin(h) * std::cos(p), std::cos(h) * std::cos(p), std::sin(p));
        // Taken from the heading alone, so it stays level and is defined even when the camera
        // looks straight up.
        const QVector3D right(std::cos(h), -std::sin(h), 0);
        const QVector3D up = QVector3D::crossProduct(right, ahead);
        // Roll turns both about the viewing direction: at 90 degrees x points down and y to the
        // right.
        x = std::cos(r) * right - std::sin(r) * up;
        y = std::sin(r) * right + std::cos(r) * up;
        z = -ahead;
    }

    QVector3D toDevice(const QVector3D &world) const
    {
        return {QVector3D::dotProduct(world, x), QVector3D::dotProduct(world, y), QVector3D::dotProduct(world, z)};
    }
};

Attitude attitudeNow(const SimulatedDevice *device)
{
    return Attitude(device->heading(), device->pitch(), device->roll());
}

bool isFiniteVector(const QVector3D &v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

} // namespace

SimulatedMotion *SimulatedMotion::instance()
{
    // Owned by the application, as SimulatedDevice is.
    static QPointer<SimulatedMotion> motion;
    // The pointer clears itself when the object is destroyed, so a later call makes a new one with
    // default settings.
    if (!motion)
        motion = new SimulatedMotion(QCoreApplication::instance());
    return motion;
}

SimulatedMotion::SimulatedMotion(QObject *parent)
    : QObject(parent)
{
}

// Each axis is checked on its own: (1000, 1000, 1000) passes, though its length is about 1732.
bool SimulatedMotion::isFieldOffset(const QVector3D &microtesla)
{
    return isFiniteVector(microtesla) && std::abs(microtesla.x()) <= StrongestField
        && std::abs(microtesla.y()) <= StrongestField && std::abs(microtesla.z()) <= StrongestField;
}

// NaN fails both comparisons and is refused, as in isTiltNoise().
bool SimulatedMotion::isMagneticNoise(qreal microtesla)
{
    return microtesla >= 0 && microtesla <= LargestMagneticNoise;
}

bool SimulatedMotion::isTiltNoise(qreal degrees)
{
    return degrees >= 0 && degrees <= LargestTiltNoise;
}

// A field of constant strength and inclination, that of Western Europe (48
// microtesla, 64 degrees down), turned to magnetic north by the declination
// the simulated compass reports, so both point the same way.
QVector3D SimulatedMotion::earthField(qreal declination)
{
    constexpr float Horizontal = 21.0f;
    const float east = float(qDegreesToRadians(declination));
    return {Horizontal * std::cos(east), Horizontal * std::sin(east), 43.0f};
}

// Only stores the flag: magneticField() computes a reading either way, so its caller has to check
// hasMagnetometer().
void SimulatedMotion::setMagnetometer(bool present)
{
    m_settings.magnetometer = present;
}

void SimulatedMotion::setGyroscope(bool present)
{
    m_settings.gyroscope = present;
}

bool SimulatedMotion::setMagneticNoise(qreal microtesla)
{
    if (!isMagneticNoise(microtesla))
        return false;
    m_settings.magneticNoise = microtesla;
    return true;
}

bool SimulatedMotion::setHardIronOffset(const QVector3D &microtesla)
{
    if (!isFieldOffset(microtesla))
        return false;
    m_settings.hardIron = microtesla;
    return true;
}

bool SimulatedMotion::setDisturbance(const QVector3D &microtesla)
{
    if (!isFieldOffset(microtesla))
        return false;
    m_settings.disturbance = microtesla;
    return true;
}

bool SimulatedMotion::setTiltNoise(qreal degrees)
{
    if (!isTiltNoise(degrees))
        return false;
    m_settings.tiltNoise = degrees;
    return true;
}

void SimulatedMotion::setSeed(quint32 seed)
{
    m_random.seed(seed);
}

QVector3D SimulatedMotion::magneticField()
{
    const SimulatedDevice *device = SimulatedDevice::instance();
    const QVector3D ned = earthField(device->declination());
    // From north, east, down to east, north, up. With no declination this is (0, 21, -43), which a
    // level device heading east reads as (-21, -43, 0).
    const QVector3D world(ned.y(), ned.x(), -ned.z());
    QVector3D field = attitudeNow(device).toDevice(world) + m_settings.hardIron + m_settings.disturbance;
    if (m_settings.magneticNoise > 0) {
        // Made anew for each reading: a distribution may hold back a spare value, which would
        // outlive setSeed().
        std::normal_distribution<float> noise(0, float(m_settings.magneticNoise));
        field += QVector3D(noise(m_random), noise(m_random), noise(m_random));
    }
    return field;
}

QVector3D SimulatedMotion::angularRate() const
{
    const SimulatedDevice *device = SimulatedDevice::instance();
    // A heading that grows turns the device clockwise seen from above: about
    // the world's down axis.
    const QVector3D world(0, 0, -float(device->headingSweep()));
    // At a sweep of 10 an upright device reads -10 about y; rolled 90 degrees, it reads 10 about
    // x.
    return attitudeNow(device).toDevice(world);
}

QVector3D SimulatedMotion::noisyGravity()
{
    const SimulatedDevice *device = SimulatedDevice::instance();
    if (m_settings.tiltNoise == 0)
        return device->gravity();
    std::normal_distribution<qreal> noise(0, m_settings.tiltNoise);
    // Stops short of the vertical, beyond which the screen's top would tip over: 85 with noise of
    // 10 gives 89.9.
    const qreal pitch = qBound(-89.9, device->pitch() + noise(m_random), 89.9);
    const qreal roll = device->roll() + noise(m_random);
    // Heading 0 serves for any heading, as gravity is vertical.
    const Attitude attitude(0, pitch, roll);
    return attitude.toDevice(QVector3D(0, 0, float(StandardGravity)));
}

// The random engine is left as it stands; only setSeed() restarts it.
void SimulatedMotion::reset()
{
    m_settings = Settings();
}
