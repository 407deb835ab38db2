#ifndef TILTHEADING_P_H
#define TILTHEADING_P_H

#include <QVector3D>

#include <optional>

/*
 * The heading of the camera's view direction (-z in Qt's device axes) from
 * the accelerometer's reading (pointing up at rest) and the magnetic field,
 * both in the device's axes, at any pitch and roll.
 */
namespace TiltHeading {

// Degrees clockwise from magnetic north, [0, 360); none while the camera
// looks within a few degrees of straight up or down (where the heading has
// no meaning), or when either vector has no direction.
std::optional<qreal> headingOf(const QVector3D &up, const QVector3D &field);
// Degrees the field dips below the horizontal.
qreal inclinationOf(const QVector3D &up, const QVector3D &field);
// Degrees per second the device turns clockwise about the vertical, seen
// from above, from a gyroscope reading in degrees per second.
qreal turnRateOf(const QVector3D &up, const QVector3D &rate);

} // namespace TiltHeading

#endif
