#ifndef SIMULATEDMOTION_H
#define SIMULATEDMOTION_H

#include <skyglass_simulator_export.h>

#include <QGeoCoordinate>
#include <QObject>
#include <QVector3D>

#include <random>

/*!
    The simulated phone's magnetometer and gyroscope, and the noise of its
    hand: what they read follows from SimulatedDevice's heading, sweep, pitch
    and roll, so that they agree with the compass, the accelerometer and the
    scene. Both are off until a test or the environment turns them on, so a
    device that has only a compass and an accelerometer stays the default.

    Axes are Qt's device axes (x right, y up the screen, z out of it); the
    camera looks along -z. Fields are in microtesla, rates in degrees per
    second. As with SimulatedDevice each setter checks its value, keeps the
    old one when it refuses it, and the bounds are published here.
*/
class SKYGLASS_SIMULATOR_EXPORT SimulatedMotion : public QObject
{
    Q_OBJECT

public:
    static constexpr qreal StrongestField = 1000;      //!< microtesla, each axis of an offset or disturbance
    static constexpr qreal LargestMagneticNoise = 100; //!< microtesla, the noise's standard deviation on each axis
    static constexpr qreal LargestTiltNoise = 45;      //!< degrees, the noise's standard deviation on pitch and roll

    static bool isFieldOffset(const QVector3D &microtesla);
    static bool isMagneticNoise(qreal microtesla);
    static bool isTiltNoise(qreal degrees);

    //! The Earth's field, in microtesla: north, east and down from true north, its
    //! horizontal part `declination` degrees east of it (magnetic north).
    static QVector3D earthField(qreal declination);

    static SimulatedMotion *instance();

    bool hasMagnetometer() const { return m_settings.magnetometer; }
    //! Whether the simulated magnetometer gives readings; off by default.
    void setMagnetometer(bool present);
    bool hasGyroscope() const { return m_settings.gyroscope; }
    //! Whether the simulated gyroscope gives readings; off by default.
    void setGyroscope(bool present);

    qreal magneticNoise() const { return m_settings.magneticNoise; }
    //! Gaussian noise on each axis of the magnetometer, standard deviation in microtesla; 0: none.
    bool setMagneticNoise(qreal microtesla);
    QVector3D hardIronOffset() const { return m_settings.hardIron; }
    //! A constant field of the phone itself, added to every magnetometer reading.
    bool setHardIronOffset(const QVector3D &microtesla);
    QVector3D disturbance() const { return m_settings.disturbance; }
    //! A field from outside (a car, a steel beam) while it is not null; set it back to null to end it.
    bool setDisturbance(const QVector3D &microtesla);
    qreal tiltNoise() const { return m_settings.tiltNoise; }
    //! Gaussian noise, in degrees, on the pitch and roll that the accelerometer reads; 0: none.
    bool setTiltNoise(qreal degrees);
    //! Starts the random numbers afresh, so that a run repeats exactly.
    void setSeed(quint32 seed);

    //! What the magnetometer reads now: the Earth's field at the simulated position in the
    //! device's axes, plus the hard-iron offset, the disturbance and the noise.
    QVector3D magneticField();
    //! What the gyroscope reads now: the sweep's turn about the vertical, in the device's axes.
    QVector3D angularRate() const;
    //! What the accelerometer reads now: SimulatedDevice's gravity, turned by the tilt noise.
    QVector3D noisyGravity();

    //! Back to the defaults: no magnetometer, no gyroscope, no noise, offset or disturbance.
    void reset();

private:
    explicit SimulatedMotion(QObject *parent = nullptr);

    struct Settings {
        bool magnetometer = false;
        bool gyroscope = false;
        qreal magneticNoise = 0;
        QVector3D hardIron;
        QVector3D disturbance;
        qreal tiltNoise = 0;
    };
    Settings m_settings;
    std::mt19937 m_random { std::random_device()() };
};

#endif // SIMULATEDMOTION_H
