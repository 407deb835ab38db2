#ifndef MAGNETICDECLINATION_P_H
#define MAGNETICDECLINATION_P_H

#include "skyglassexport_p.h"

#include <QDate>
#include <QGeoCoordinate>

/*
 * The magnetic declination where the device is, from MagneticModel: worked
 * out again only when the device has moved more than RecomputeDistance from
 * where it last was, or on another day, as the field hardly changes in
 * between. Outside the model's years the nearest valid date serves, with one
 * warning.
 */
class SKYGLASS_TEST_EXPORT MagneticDeclination
{
public:
    static constexpr qreal RecomputeDistance = 10000; // metres

    //! Degrees east of true north; NaN before the first valid position.
    qreal degrees() const { return value; }
    //! Takes the position on that date; true when degrees() changed.
    bool update(const QGeoCoordinate &position, const QDate &date);

private:
    bool isCurrent(const QGeoCoordinate &position, const QDate &date) const;
    double modelYear(const QDate &date);

    qreal value = qQNaN();
    QGeoCoordinate computedAt;
    QDate computedOn;
    bool warnedOfDate = false;
};

#endif
