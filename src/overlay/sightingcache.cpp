/*
 * Works out where each pin lies from the observer and keeps the results until the observer changes
 * or forget() is called. Both list getters go through update(), which returns at once when nothing
 * changed and otherwise rebuilds the row list, its sorted copy and the elevation ranges together.
 * Lists and boxes are handed out by reference, so a caller holds lock() until it is done with
 * them.
 */
#include "sightingcache_p.h"

#include "skyglasscameraitem.h"
#include "skyglasscameramodel.h"

#include <QtMath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

// Bit for bit: QGeoCoordinate's own comparison is fuzzy, and an unknown
// altitude (NaN) would never equal itself.
bool same(double a, double b)
{
    return a == b || (qIsNaN(a) && qIsNaN(b));
}

bool same(const QGeoCoordinate &a, const QGeoCoordinate &b)
{
    return same(a.latitude(), b.latitude()) && same(a.longitude(), b.longitude())
        && same(a.altitude(), b.altitude());
}

} // namespace

void SightingCache::forget()
{
    // The mutex is not recursive: a thread that holds lock() must release it before calling this.
    const QMutexLocker locked(&mutex);
    known = false;
}

const QVector<SightingCache::Pin> &SightingCache::inRowOrder(const SkyglassCameraModel &model,
                                                              const QGeoCoordinate &from)
{
    update(model, from);
    return byRow;
}

const QVector<SightingCache::Pin> &SightingCache::nearestFirst(const SkyglassCameraModel &model,
                                                                const QGeoCoordinate &from)
{
    update(model, from);
    return byDistance;
}

void SightingCache::update(const SkyglassCameraModel &model, const QGeoCoordinate &from)
{
    if (known && same(observer, from))
        return;
    known = true;
    observer = from;
    byRow.clear();
    const int rows = model.rowCount();
    for (int row = 0; row < rows; ++row) {
        const SkyglassCameraItem *pin = model.at(row);
        if (!pin)
            continue;
        // SkyglassCameraItem::relativePosition() to the same bits.
        const QGeoCoordinate where(pin->latitude(), pin->longitude());
        if (!where.isValid())
            continue;
        const float distance = float(observer.distanceTo(where));
        const double azimuth = observer.azimuthTo(where);
        const double turn = qDegreesToRadians(azimuth);
        byRow.append({row, azimuth, distance, elevationOf(pin->altitude(), distance), 0, std::sin(turn), std::cos(turn)});
    }
    QVector<int> nearest(byRow.size());
    std::iota(nearest.begin(), nearest.end(), 0);
    std::stable_sort(nearest.begin(), nearest.end(),
                     [this](int a, int b) { return byRow.at(a).distance < byRow.at(b).distance; });
    // Ranks are written before the copy below, so both lists carry them.
    for (int rank = 0; rank < nearest.size(); ++rank)
        byRow[nearest.at(rank)].rank = rank;
    byDistance.clear();
    byDistance.reserve(byRow.size());
    for (const int index : qAsConst(nearest))
        byDistance.append(byRow.at(index));
    fartherElevations.resize(byDistance.size() + 1);
    Elevations farther{std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    // From the farthest pin inwards: elevations 5, 2, 9 give the ranges 2 to 9, 2 to 9, 9 to 9,
    // and an empty one past the end.
    for (int i = byDistance.size(); i >= 0; --i) {
        if (i < byDistance.size())
            farther = {qMin(farther.lowest, byDistance.at(i).elevation),
                       qMax(farther.highest, byDistance.at(i).elevation)};
        fartherElevations[i] = farther;
    }
    // Indexed by model row, unlike byRow, which skips rows without a valid place.
    boxes.resize(rows);
}

float SightingCache::elevationOf(float altitude, float distance) const
{
    const double rise = double(altitude) - observer.altitude();
    // An altitude of NaN on either side ends here; otherwise a pin 100 m higher and 100 m away
    // gives 45 degrees.
    if (!std::isfinite(rise))
        return 0;
    return float(qRadiansToDegrees(std::atan2(rise, double(distance))));
}

SightingCache::Box &SightingCache::box(int row, const QFont &font)
{
    // Only the sizes are dropped. The row must be below the row count of the last update().
    if (font != boxFont) {
        boxFont = font;
        for (Box &kept : boxes)
            kept.size = QSize();
    }
    return boxes[row];
}
