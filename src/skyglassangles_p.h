#ifndef SKYGLASSANGLES_P_H
#define SKYGLASSANGLES_P_H

// Degrees per radian for the tilt angles and the pins' Cartesian position.
// Rounded to seven digits rather than qRadiansToDegrees()'s full precision:
// these values are defined with this factor, to the last bit.
inline constexpr double DegreesPerRadian = 57.29578;

#endif // SKYGLASSANGLES_P_H
