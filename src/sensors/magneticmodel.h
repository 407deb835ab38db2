#ifndef MAGNETICMODEL_H
#define MAGNETICMODEL_H

#include "skyglass_export.h"

class QDate;

/*!
    The World Magnetic Model 2025 (NOAA and the British Geological Survey,
    public domain): the Earth's main field as spherical harmonics to degree and
    order 12, with its secular variation, valid from 2025.0 to 2030.0.

    Pure functions of position and date, for any thread.
*/
namespace MagneticModel {

constexpr double FirstYear = 2025.0;
constexpr double LastYear = 2030.0;

//! True for the years the model was made for, FirstYear to LastYear.
SKYGLASS_EXPORT bool isValidYear(double year);
//! The date as a decimal year, 1 January being year.0 (as the model counts).
SKYGLASS_EXPORT double decimalYear(const QDate &date);
/*!
    Degrees the magnetic north lies east of true north (negative: west) at a
    WGS 84 latitude and longitude in degrees and a height above the ellipsoid
    in metres, in a decimal year. A year outside FirstYear to LastYear is taken
    as the nearest of the two. At the geographic poles the direction of north
    is undefined; the answer there is that of a point a hair away.
*/
SKYGLASS_EXPORT double declination(double latitude, double longitude, double altitudeMetres, double year);

} // namespace MagneticModel

#endif
