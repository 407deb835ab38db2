/*
 * Both getters run update() first, which rebuilds the two lists together when the observer differs
 * from the last one or forget() has cleared the flag. The model is not compared, so switching
 * models needs a forget(). The returned references point into the cache and the next rebuild
 * overwrites them, so callers hold lock() until they finish reading.
 */
#include "sightingcache_p.h"

#include "skyglasscameraitem.h"
#include "skyglasscameramodel.h"

#include <algorithm>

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
    // Takes the non-recursive mutex itself, so a caller already holding lock() would deadlock
    // here.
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
        // Skipped pins leave gaps: if row 1 has no place, the entries carry rows 0 and 2.
        if (where.isValid())
            byRow.append({row, observer.azimuthTo(where), float(observer.distanceTo(where)), pin->altitude()});
    }
    byDistance = byRow;
    // Distances 50, 20, 50 in rows 0 to 2 give the order 1, 0, 2.
    std::stable_sort(byDistance.begin(), byDistance.end(),
                     [](const Pin &a, const Pin &b) { return a.distance < b.distance; });
}
