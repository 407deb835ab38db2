/*
 * Evaluates a spherical harmonic model of the Earth's magnetic field and returns the angle between
 * true and magnetic north. declination() moves the coefficients to the requested year, turns the
 * geodetic position into a geocentric one, fills tables of Legendre functions for that latitude
 * and sums the terms into north, east and down components. The sum is then tilted back to the
 * geodetic horizontal, where the angle is taken. Nothing is kept between calls.
 */
#include "magneticmodel.h"

#include <QDate>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The highest n in Coefficients. It sizes Table and bounds the loop in legendre(), so a row with a
// larger n would index past the end.
constexpr int Degree = 12;
// The year at which g and h hold as listed; it belongs to the coefficient table and has to change
// with it.
constexpr double Epoch = 2025.0;
// The model's reference radius, km.
constexpr double ReferenceRadius = 6371.2;
// WGS 84.
constexpr double EquatorialRadius = 6378.137;
constexpr double Flattening = 1 / 298.257223563;
constexpr double Eccentricity2 = Flattening * (2 - Flattening);
constexpr double DegreesToRadians = M_PI / 180;
// Keeps the east component finite at the poles.
constexpr double SmallestCosine = 1e-12;

// One term of the expansion, of degree n and order m with 0 <= m <= n: g weighs the cosine of m
// times the longitude, h the sine. The yearly rates are applied linearly from Epoch.
struct Coefficient {
    int n;
    int m;
    double g; // nT
    double h;
    double gPerYear; // nT per year
    double hPerYear;
};

// WMM2025 coefficients, as NOAA publishes them (WMM.COF).
constexpr Coefficient Coefficients[] = {
    { 1,  0,  -29351.8,       0.0,   12.0,    0.0},
    { 1,  1,   -1410.8,    4545.4,    9.7,  -21.5},
    { 2,  0,   -2556.6,       0.0,  -11.6,    0.0},
    { 2,  1,    2951.1,   -3133.6,   -5.2,  -27.7},
    { 2,  2,    1649.3,    -815.1,   -8.0,  -12.1},
    { 3,  0,    1361.0,       0.0,   -1.3,    0.0},
    { 3,  1,   -2404.1,     -56.6,   -4.2,    4.0},
    { 3,  2,    1243.8,     237.5,    0.4,   -0.3},
    { 3,  3,     453.6,    -549.5,  -15.6,   -4.1},
    { 4,  0,     895.0,       0.0,   -1.6,    0.0},
    { 4,  1,     799.5,     278.6,   -2.4,   -1.1},
    { 4,  2,      55.7,    -133.9,   -6.0,    4.1},
    { 4,  3,    -281.1,     212.0,    5.6,    1.6},
    { 4,  4,      12.1,    -375.6,   -7.0,   -4.4},
    { 5,  0,    -233.2,       0.0,    0.6,    0.0},
    { 5,  1,     368.9,      45.4,    1.4,   -0.5},
    { 5,  2,     187.2,     220.2,    0.0,    2.2},
    { 5,  3,    -138.7,    -122.9,    0.6,    0.4},
    { 5,  4,    -142.0,      43.0,    2.2,    1.7},
    { 5,  5,      20.9,     106.1,    0.9,    1.9},
    { 6,  0,      64.4,       0.0,   -0.2,    0.0},
    { 6,  1,      63.8,     -18.4,   -0.4,    0.3},
    { 6,  2,      76.9,      16.8,    0.9,   -1.6},
    { 6,  3,    -115.7,      48.8,    1.2,   -0.4},
    { 6,  4,     -40.9,     -59.8,   -0.9,    0.9},
    { 6,  5,      14.9,      10.9,    0.3,    0.7},
    { 6,  6,     -60.7,      72.7,    0.9,    0.9},
    { 7,  0,      79.5,       0.0,    0.0,    0.0},
    { 7,  1,     -77.0,     -48.9,   -0.1,    0.6},
    { 7,  2,      -8.8,     -14.4,   -0.1,    0.5},
    { 7,  3,      59.3,      -1.0,    0.5,   -0.8},
    { 7,  4,      15.8,      23.4,   -0.1,    0.0},
    { 7,  5,       2.5,      -7.4,   -0.8,   -1.0},
    { 7,  6,     -11.1,     -25.1,   -0.8,    0.6},
    { 7,  7,      14.2,      -2.3,    0.8,   -0.2},
    { 8,  0,      23.2,       0.0,   -0.1,    0.0},
    { 8,  1,      10.8,       7.1,    0.2,   -0.2},
    { 8,  2,     -17.5,     -12.6,    0.0,    0.5},
    { 8,  3,       2.0,      11.4,    0.5,   -0.4},
    { 8,  4,     -21.7,      -9.7,   -0.1,    0.4},
    { 8,  5,      16.9,      12.7,    0.3,   -0.5},
    { 8,  6,      15.0,       0.7,    0.2,   -0.6},
    { 8,  7,     -16.8,      -5.2,    0.0,    0.3},
    { 8,  8,       0.9,       3.9,    0.2,    0.2},
    { 9,  0,       4.6,       0.0,    0.0,    0.0},
    { 9,  1,       7.8,     -24.8,   -0.1,   -0.3},
    { 9,  2,       3.0,      12.2,    0.1,    0.3},
    { 9,  3,      -0.2,       8.3,    0.3,   -0.3},
    { 9,  4,      -2.5,      -3.3,   -0.3,    0.3},
    { 9,  5,     -13.1,      -5.2,    0.0,    0.2},
    { 9,  6,       2.4,       7.2,    0.3,   -0.1},
    { 9,  7,       8.6,      -0.6,   -0.1,   -0.2},
    { 9,  8,      -8.7,       0.8,    0.1,    0.4},
    { 9,  9,     -12.9,      10.0,   -0.1,    0.1},
    {10,  0,      -1.3,       0.0,    0.1,    0.0},
    {10,  1,      -6.4,       3.3,    0.0,    0.0},
    {10,  2,       0.2,       0.0,    0.1,    0.0},
    {10,  3,       2.0,       2.4,    0.1,   -0.2},
    {10,  4,      -1.0,       5.3,    0.0,    0.1},
    {10,  5,      -0.6,      -9.1,   -0.3,   -0.1},
    {10,  6,      -0.9,       0.4,    0.0,    0.1},
    {10,  7,       1.5,      -4.2,   -0.1,    0.0},
    {10,  8,       0.9,      -3.8,   -0.1,   -0.1},
    {10,  9,      -2.7,       0.9,    0.0,    0.2},
    {10, 10,      -3.9,      -9.1,    0.0,    0.0},
    {11,  0,       2.9,       0.0,    0.0,    0.0},
    {11,  1,      -1.5,       0.0,    0.0,    0.0},
    {11,  2,      -2.5,       2.9,    0.0,    0.1},
    {11,  3,       2.4,      -0.6,    0.0,    0.0},
    {11,  4,      -0.6,       0.2,    0.0,    0.1},
    {11,  5,      -0.1,       0.5,   -0.1,    0.0},
    {11,  6,      -0.6,      -0.3,    0.0,    0.0},
    {11,  7,      -0.1,      -1.2,    0.0,    0.1},
    {11,  8,       1.1,      -1.7,   -0.1,    0.0},
    {11,  9,      -1.0,      -2.9,   -0.1,    0.0},
    {11, 10,      -0.2,      -1.8,   -0.1,    0.0},
    {11, 11,       2.6,      -2.3,   -0.1,    0.0},
    {12,  0,      -2.0,       0.0,    0.0,    0.0},
    {12,  1,      -0.2,      -1.3,    0.0,    0.0},
    {12,  2,       0.3,       0.7,    0.0,    0.0},
    {12,  3,       1.2,       1.0,    0.0,   -0.1},
    {12,  4,      -1.3,      -1.4,    0.0,    0.1},
    {12,  5,       0.6,       0.0,    0.0,    0.0},
    {12,  6,       0.6,       0.6,    0.1,    0.0},
    {12,  7,       0.5,      -0.1,    0.0,    0.0},
    {12,  8,      -0.1,       0.8,    0.0,    0.0},
    {12,  9,      -0.4,       0.1,    0.0,    0.0},
    {12, 10,      -0.2,      -1.0,   -0.1,    0.0},
    {12, 11,      -1.3,       0.1,    0.0,    0.0},
    {12, 12,      -0.7,       0.2,   -0.1,   -0.1},
};

// Packs the triangle of (n, m) pairs row by row: (2, 1) is 3 + 1 = 4 and (12, 12) is 78 + 12 = 90,
// so Table has 91 entries. m must not exceed n, or the result falls in the next row.
constexpr int index(int n, int m)
{
    return n * (n + 1) / 2 + m;
}

using Table = std::array<double, index(Degree, Degree) + 1>;

struct Spherical {
    double latitude; // geocentric, radians
    double radius;   // km
};

// Takes a geodetic latitude in radians and a height above the ellipsoid. The two latitudes agree
// at the equator and the poles and differ most about halfway: 45 degrees at height 0 becomes about
// 44.81 degrees at a radius of about 6367.5 km.
Spherical geocentric(double latitude, double altitudeKm)
{
    const double s = std::sin(latitude);
    const double c = std::cos(latitude);
    const double primeVertical = EquatorialRadius / std::sqrt(1 - Eccentricity2 * s * s);
    // Distance from the Earth's axis, then from the equatorial plane. The flattening shortens only
    // the second, hence the factor there.
    const double p = (primeVertical + altitudeKm) * c;
    const double z = (primeVertical * (1 - Eccentricity2) + altitudeKm) * s;
    const double r = std::hypot(p, z);
    return {std::asin(z / r), r};
}

// Schmidt semi-normalised associated Legendre functions of sin(latitude), and
// their derivatives by latitude.
void legendre(double latitude, Table *p, Table *dp)
{
    const double s = std::sin(latitude);
    const double c = std::cos(latitude);
    (*p)[0] = 1;
    (*dp)[0] = 0;
    // Each degree is built from the two below it, so n has to ascend. Orders below n come from the
    // recurrence; m = n is done apart, as a would be 0 there.
    for (int n = 1; n <= Degree; ++n) {
        for (int m = 0; m < n; ++m) {
            const double a = std::sqrt(double(n * n - m * m));
            const double b = std::sqrt(double((n - 1) * (n - 1) - m * m));
            const double p1 = (*p)[index(n - 1, m)];
            // The derivatives follow the same recurrence, differentiated by the product rule,
            // which is why they need the values of the row below as well as its derivatives.
            const double dp1 = (*dp)[index(n - 1, m)];
            // Order m exists two degrees down only up to n - 2; beyond that the index would hit an
            // entry of another row. For n = 2, m = 0, a is 2 and b is 1, which gives (3 * s * s -
            // 1) / 2.
            const double p2 = n >= 2 + m ? (*p)[index(n - 2, m)] : 0;
            const double dp2 = n >= 2 + m ? (*dp)[index(n - 2, m)] : 0;
            (*p)[index(n, m)] = ((2 * n - 1) * s * p1 - b * p2) / a;
            (*dp)[index(n, m)] = ((2 * n - 1) * (c * p1 + s * dp1) - b * dp2) / a;
        }
        // The normalisation treats order 0 differently from the others, so the step from (0, 0) to
        // (1, 1) has factor 1 where the formula would give sqrt(1/2). For n = 2 it is sqrt(3/4),
        // making entry (2, 2) about 0.866 * c * c.
        const double k = n == 1 ? 1 : std::sqrt((2 * n - 1) / (2.0 * n));
        const double p1 = (*p)[index(n - 1, n - 1)];
        (*p)[index(n, n)] = k * c * p1;
        (*dp)[index(n, n)] = k * (c * (*dp)[index(n - 1, n - 1)] - s * p1);
    }
}

} // namespace

bool MagneticModel::isValidYear(double year)
{
    return year >= FirstYear && year <= LastYear;
}

double MagneticModel::decimalYear(const QDate &date)
{
    // 1 January is the whole year, and 2 July 2025, day 183, is 2025 + 182/365, about 2025.499.
    // Dividing by the year's own length keeps 31 December below the next year in leap years too.
    return date.year() + (date.dayOfYear() - 1) / double(date.daysInYear());
}

// Latitude and longitude are geodetic degrees; the result is in degrees, positive when magnetic
// north lies east of true north.
double MagneticModel::declination(double latitude, double longitude, double altitudeMetres, double year)
{
    // A year outside the model's range is held at the nearer end, so the yearly rates are not
    // extrapolated beyond it.
    const double t = std::clamp(year, FirstYear, LastYear) - Epoch;
    const double lat = latitude * DegreesToRadians;
    const double lon = longitude * DegreesToRadians;
    const Spherical sphere = geocentric(lat, altitudeMetres / 1000);
    // Left uninitialised, as legendre() writes every entry.
    Table p;
    Table dp;
    legendre(sphere.latitude, &p, &dp);

    // The field's north, east and down components in the geocentric frame.
    double north = 0;
    double east = 0;
    double down = 0;
    // The components are the negative gradient of the potential: by latitude for north, by
    // longitude for east, by radius for down. The first row alone, at Epoch and the reference
    // radius on the equator, gives north = 29351.8 nT, as dp is 1 there.
    for (const Coefficient &k : Coefficients) {
        const double g = k.g + t * k.gPerYear;
        const double h = k.h + t * k.hPerYear;
        // Terms of higher degree fade faster with distance from the centre.
        const double scale = std::pow(ReferenceRadius / sphere.radius, k.n + 2);
        const double cosine = std::cos(k.m * lon);
        const double sine = std::sin(k.m * lon);
        const int i = index(k.n, k.m);
        north -= scale * (g * cosine + h * sine) * dp[i];
        // The factor m comes from differentiating by longitude, so terms of order 0 add nothing to
        // the east.
        east += scale * k.m * (g * sine - h * cosine) * p[i];
        down -= scale * (k.n + 1) * (g * cosine + h * sine) * p[i];
    }
    // Common to all the east terms, so divided out once after the sum.
    east /= std::max(std::cos(sphere.latitude), SmallestCosine);
    // Turned into the geodetic frame, where the east component stays the same.
    const double tilt = sphere.latitude - lat;
    // At 45 degrees north the tilt is about -0.19 degrees. The down component is needed for this
    // turn but not turned itself, since declination depends only on the horizontal ones.
    const double geodeticNorth = north * std::cos(tilt) - down * std::sin(tilt);
    // atan2 keeps the quadrant where the north component is negative, as it can be near a magnetic
    // pole. North 20000 and east 1000 give about 2.86 degrees.
    return std::atan2(east, geodeticNorth) / DegreesToRadians;
}
