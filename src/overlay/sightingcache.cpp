#include "sightingcache_p.h"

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

void SightingCache::seenFrom(const QGeoCoordinate &newObserver, int rowCount)
{
    if (!same(observer, newObserver)) {
        observer = newObserver;
        entries.fill(Entry());
    }
    entries.resize(rowCount);
}

SightingCache::Bearing SightingCache::bearing(int row, float latitude, float longitude)
{
    Entry &entry = entries[row];
    if (entry.known && entry.latitude == latitude && entry.longitude == longitude)
        return entry.bearing;
    const QGeoCoordinate where(latitude, longitude);
    entry = {true, latitude, longitude, {observer.azimuthTo(where), float(observer.distanceTo(where))}};
    return entry.bearing;
}
