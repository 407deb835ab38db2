/*
 * Connects the IIO backends to Qt's sensor framework. registerSensors offers a backend for a
 * sensor type when some device has its kind of channel. Qt later calls createBackend, where the
 * sensor's identifier selects the reading class, the kind and the unit factor. Both steps must
 * pair an identifier with the same kind, or a backend would be registered for one device and look
 * for another.
 */
#include "iiosensorplugin.h"

#include "iiodevice.h"
#include "iiosensor.h"

#include <QAccelerometer>
#include <QGyroscope>
#include <QMagnetometer>
#include <QSensorManager>

#include <cmath>

const char *const IioSensorPlugin::AccelerometerId = "skyglass.iio.accelerometer";
const char *const IioSensorPlugin::GyroscopeId = "skyglass.iio.gyroscope";
const char *const IioSensorPlugin::MagnetometerId = "skyglass.iio.magnetometer";

namespace {

// The kernel's units are m/s^2, rad/s and gauss; Qt's m/s^2, degrees per
// second and tesla.
constexpr double MetresPerSecondSquared = 1.0;
// 1 rad/s is reported as about 57.3 degrees per second.
constexpr double DegreesPerRadian = 180.0 / M_PI;
// 0.5 gauss becomes 0.00005 tesla.
constexpr double TeslaPerGauss = 1e-4;

// The kind is the middle part of the attribute names, as in in_accel_x_raw.
const QString AccelKind = QStringLiteral("accel");
const QString AnglvelKind = QStringLiteral("anglvel");
const QString MagnKind = QStringLiteral("magn");

// The type name a sensor class registers its backends under.
template <typename Sensor>
QByteArray sensorType()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return Sensor::sensorType;
#else
    return Sensor::type;
#endif
}

void registerIfPresent(const QByteArray &type, const char *identifier, const QString &kind, QSensorBackendFactory *factory)
{
    // An identifier already registered is skipped, so a repeated call adds nothing and does not
    // search sysfs again.
    if (!QSensorManager::isBackendRegistered(type, identifier) && !IioDevice::find(kind).isEmpty())
        QSensorManager::registerBackend(type, identifier, factory);
}

} // namespace

void IioSensorPlugin::registerSensors()
{
    registerIfPresent(sensorType<QAccelerometer>(), AccelerometerId, AccelKind, this);
    registerIfPresent(sensorType<QGyroscope>(), GyroscopeId, AnglvelKind, this);
    registerIfPresent(sensorType<QMagnetometer>(), MagnetometerId, MagnKind, this);
}

QSensorBackend *IioSensorPlugin::createBackend(QSensor *sensor)
{
    // The sensor owns its backend (QSensor deletes it).
    if (sensor->identifier() == AccelerometerId)
        return new IioSensor<QAccelerometerReading>(sensor, AccelKind, MetresPerSecondSquared);
    if (sensor->identifier() == GyroscopeId)
        return new IioSensor<QGyroscopeReading>(sensor, AnglvelKind, DegreesPerRadian);
    if (sensor->identifier() == MagnetometerId)
        return new IioSensor<QMagnetometerReading>(sensor, MagnKind, TeslaPerGauss);
    // Null for an identifier that is none of the three.
    return nullptr;
}
