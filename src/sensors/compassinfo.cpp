/*
 * Stores a new azimuth before emitting, so handlers that call azimuth() already see it.
 */
#include "compassinfo.h"

class CompassInfoPrivate
{
public:
    explicit CompassInfoPrivate(CompassInfo *filter) : sensor(new QCompass(filter)) {}

    qreal azimuth = 0.0;
    // A child of `filter`, which deletes it.
    QCompass *const sensor;
};

CompassInfo::CompassInfo(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<CompassInfoPrivate>(this))
{
    // Added before start(), so that the first reading already passes through filter().
    d->sensor->addFilter(this);
    d->sensor->start();
}

CompassInfo::~CompassInfo() = default;

bool CompassInfo::filter(QCompassReading *reading)
{
    const qreal newAzimuth = reading->azimuth();
    if (newAzimuth != d->azimuth) {
        d->azimuth = newAzimuth;
        Q_EMIT azimuthChanged();
    }
    Q_EMIT readingTaken();
    return false;
}

qreal CompassInfo::azimuth() const
{
    return d->azimuth;
}

QCompass *CompassInfo::sensor() const
{
    return d->sensor;
}
