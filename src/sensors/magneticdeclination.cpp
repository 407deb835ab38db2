/*
 * Keeps the last declination worked out, with the place and day it was for, and asks MagneticModel
 * again only when either has changed enough.
 */
#include "magneticdeclination_p.h"

#include "magneticmodel.h"
#include "skyglasslogging_p.h"

#include <QtMath>

bool MagneticDeclination::update(const QGeoCoordinate &position, const QDate &date)
{
    if (!position.isValid() || isCurrent(position, date))
        return false;
    const qreal altitude = qIsNaN(position.altitude()) ? 0 : position.altitude();
    const qreal degrees = MagneticModel::declination(position.latitude(), position.longitude(), altitude,
                                                     modelYear(date));
    // Stored even if the value turns out the same, so distance counts from the last computation:
    // after 6 km nothing is done, after 12 km in a line it is worked out again.
    computedAt = position;
    computedOn = date;
    // The initial NaN equals nothing, so the first result is always stored and reported.
    if (degrees == value)
        return false;
    value = degrees;
    return true;
}

bool MagneticDeclination::isCurrent(const QGeoCoordinate &position, const QDate &date) const
{
    // An invalid computedAt means nothing has been computed yet. distanceTo() ignores altitude, so
    // a climb alone does not trigger a new computation.
    return computedAt.isValid() && date == computedOn && computedAt.distanceTo(position) <= RecomputeDistance;
}

double MagneticDeclination::modelYear(const QDate &date)
{
    const double year = MagneticModel::decimalYear(date);
    if (MagneticModel::isValidYear(year))
        return year;
    const double nearest = qBound(MagneticModel::FirstYear, year, MagneticModel::LastYear);
    if (!warnedOfDate) {
        qCWarning(lcSensors).nospace() << "magnetic model valid from " << MagneticModel::FirstYear << " to "
                                       << MagneticModel::LastYear << ", the declination on "
                                       << qPrintable(date.toString(Qt::ISODate)) << " is that of " << nearest;
        warnedOfDate = true;
    }
    return nearest;
}
