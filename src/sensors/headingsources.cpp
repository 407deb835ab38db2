/*
 * Feeds accelerometer, magnetometer and gyroscope readings into one HeadingFusion and decides
 * whether its heading or the compass's is the one reported. Filters on the sensors pass each
 * finite reading to a take method, which gives it to the fusion and, the first time, has choose()
 * look at the sources again. choose() also runs when a sensor starts or stops and when the
 * patience timer ends, and its result decides which signals later readings send. Readings are
 * stamped from a single clock, started before the sensors.
 */
#include "headingsources_p.h"

#include "accelerometerinfo.h"
#include "compassinfo.h"

#include <QAccelerometer>
#include <QGyroscope>
#include <QMagnetometer>

#include <cmath>
#include <functional>

namespace {

constexpr int PreferredRateHz = 100;
constexpr double MicroteslaPerTesla = 1e6;

// Hands each reading on and keeps it from the sensor's own reading().
template <typename Filter, typename Reading>
class Forward : public Filter
{
public:
    explicit Forward(std::function<void(const QVector3D &)> take)
        : take(std::move(take))
    {
    }
    bool filter(Reading *reading) override
    {
        // A reading with a NaN or infinite axis is dropped whole: it neither reaches the fusion
        // nor counts as the sensor having read.
        const QVector3D value(float(reading->x()), float(reading->y()), float(reading->z()));
        if (std::isfinite(value.x()) && std::isfinite(value.y()) && std::isfinite(value.z()))
            take(value);
        return false;
    }

private:
    std::function<void(const QVector3D &)> take;
};

// Up to PreferredRateHz, as far as the backend goes.
void startAtPreferredRate(QSensor *sensor)
{
    // The backend has to be connected first, as the data rates are known only from then on. Where
    // there is none the sensor stays inactive, and choose() counts it out.
    if (!sensor->connectToBackend())
        return;
    const qrangelist rates = sensor->availableDataRates();
    int rate = 0;
    // Ranges of 5 to 50 and 60 to 200 Hz give max(50, min(200, 100)) = 100; 5 to 50 alone gives
    // 50. A range starting above 100 is passed over, and if none is left the rate stays 0 and the
    // sensor keeps its default.
    for (const qrange &range : rates) {
        if (range.first <= PreferredRateHz)
            rate = qMax(rate, qMin(range.second, PreferredRateHz));
    }
    if (rate > 0)
        sensor->setDataRate(rate);
    sensor->start();
}

// Accuracy changes with every reading; a tenth of a degree is worth telling.
bool same(qreal a, qreal b)
{
    return std::isnan(a) ? std::isnan(b) : !std::isnan(b) && std::abs(a - b) < 0.1;
}

} // namespace

struct HeadingSources::Filters {
    Forward<QAccelerometerFilter, QAccelerometerReading> gravity;
    Forward<QMagnetometerFilter, QMagnetometerReading> field;
    Forward<QGyroscopeFilter, QGyroscopeReading> rate;
};

HeadingSources::HeadingSources(const CompassInfo *compass, const AccelerometerInfo *accelerometer, QObject *parent)
    : QObject(parent)
    , compass(compass)
    , accelerometer(accelerometer)
    , gravity(new QAccelerometer(this))
    , magnetometer(new QMagnetometer(this))
    , gyroscope(new QGyroscope(this))
    , filters(new Filters{Forward<QAccelerometerFilter, QAccelerometerReading>([this](const QVector3D &v) { takeGravity(v); }),
                          Forward<QMagnetometerFilter, QMagnetometerReading>([this](const QVector3D &v) { takeField(v); }),
                          Forward<QGyroscopeFilter, QGyroscopeReading>([this](const QVector3D &v) { takeRate(v); })})
{
    clock.start();
    // Only the compass's first reading matters here, as it makes the compass eligible; heading()
    // asks for its azimuth directly.
    connect(compass, &CompassInfo::readingTaken, this, [this] {
        if (!compassRead) {
            compassRead = true;
            choose();
        }
    });
    for (QSensor *sensor : {static_cast<QSensor *>(gravity), static_cast<QSensor *>(magnetometer), static_cast<QSensor *>(gyroscope),
                            static_cast<QSensor *>(compass->sensor()), static_cast<QSensor *>(accelerometer->sensor())})
        connect(sensor, &QSensor::activeChanged, this, &HeadingSources::choose);
    gravity->addFilter(&filters->gravity);
    magnetometer->addFilter(&filters->field);
    gyroscope->addFilter(&filters->rate);
    // The same backend as AccelerometerInfo's, which leaves out the ones that
    // count as none.
    if (accelerometer->sensor()->isActive()) {
        // The identifier selects the backend, so it is set before startAtPreferredRate() connects
        // to one.
        gravity->setIdentifier(accelerometer->sensor()->identifier());
        startAtPreferredRate(gravity);
    }
    startAtPreferredRate(magnetometer);
    startAtPreferredRate(gyroscope);
    // Starting a sensor above can already call choose() through activeChanged. With nothing read
    // that picks the empty source, which is the current one, so nothing is announced.
    patience.setSingleShot(true);
    connect(&patience, &QTimer::timeout, this, &HeadingSources::choose);
    patience.start(PatienceMs);
}

HeadingSources::~HeadingSources()
{
    fusion.saveCalibration();
    // The filters go before the sensors that hold them.
    gravity->removeFilter(&filters->gravity);
    magnetometer->removeFilter(&filters->field);
    gyroscope->removeFilter(&filters->rate);
}

// Falls back to the compass while the fusion has no heading yet, whatever the source, and to 0
// once the compass is gone.
qreal HeadingSources::heading() const
{
    if (chosen == QLatin1String("compass") || !fusion.heading())
        return compass ? compass->azimuth() : 0;
    return *fusion.heading();
}

qreal HeadingSources::accuracy() const
{
    if (chosen == QLatin1String("fused") || chosen == QLatin1String("magnetometer"))
        return fusion.accuracy();
    return qQNaN();
}

void HeadingSources::takeGravity(const QVector3D &up)
{
    // A zero vector has no direction to take as up, so it does not count as a first reading
    // either.
    if (up.isNull())
        return;
    fusion.addGravity(up);
    if (!gravityRead) {
        gravityRead = true;
        choose();
    }
}

void HeadingSources::takeField(const QVector3D &tesla)
{
    // The fusion gets the reading before choose() runs, so a listener to sourceChanged() finds it
    // already included. The source is tested after choose(), so the reading that brings a source
    // in also sends headingTaken().
    const bool first = !fieldRead;
    fieldRead = true;
    fusion.addField(tesla * MicroteslaPerTesla, nowMs());
    if (first)
        choose();
    if (chosen == QLatin1String("fused") || chosen == QLatin1String("magnetometer")) {
        Q_EMIT headingTaken();
        announceAccuracy();
    }
}

void HeadingSources::takeRate(const QVector3D &degreesPerSecond)
{
    const bool first = !rateRead;
    rateRead = true;
    fusion.addRate(degreesPerSecond, nowMs());
    if (first)
        choose();
    // Accuracy is not announced here; a change waits for the next magnetometer reading or choice.
    if (chosen == QLatin1String("fused"))
        Q_EMIT headingTaken();
}

void HeadingSources::choose()
{
    // The item's compass and accelerometer go first when it is destroyed,
    // and their sensors stop as they go: that is no change to announce.
    if (!compass || !accelerometer)
        return;
    const bool hasAccelerometer = gravityRead && gravity->isActive();
    const bool hasField = fieldRead && magnetometer->isActive();
    const bool hasRate = rateRead && gyroscope->isActive();
    const bool hasCompass = compass && compassRead && compass->sensor()->isActive();
    const bool allRead = hasAccelerometer && hasField && hasRate && hasCompass;
    // With a silent gyroscope this holds the choice back until the timer ends, then "magnetometer"
    // is taken. Once stopped the timer is not started again, so later changes switch at once.
    if (patience.isActive() && !allRead)
        return;
    patience.stop();
    const QString best = hasAccelerometer && hasField && hasRate ? QStringLiteral("fused")
        : hasAccelerometer && hasField                            ? QStringLiteral("magnetometer")
        : hasCompass                                              ? QStringLiteral("compass")
                                                                  : QString();
    // Set before sourceChanged() goes out, so the fusion already works in the new mode when
    // listeners respond.
    fusion.setGyroscope(best == QLatin1String("fused"));
    if (best != chosen) {
        chosen = best;
        Q_EMIT sourceChanged();
    }
    announceAccuracy();
}

void HeadingSources::announceAccuracy()
{
    // Compared with the last announced value, not the last reading, so slow drift adds up: after
    // 3.00, 3.04 and 3.08 stay quiet and 3.12 is told.
    if (same(accuracy(), announcedAccuracy))
        return;
    announcedAccuracy = accuracy();
    Q_EMIT accuracyChanged();
}
