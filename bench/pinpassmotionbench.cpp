/*
 * Measures what smoothing does to the heading: how much it calms a pin's place on screen under
 * compass noise, and how long it then takes to follow a sudden turn. Both parts listen to the
 * compass's readings, and compare the raw azimuth with the overlay's heading at that moment. Each
 * resets the shared simulated device before it starts and when it ends, so that jitter()'s noise
 * does not reach settle().
 */
#include "pinpassmotionbench.h"

#include "benchoutput.h"
#include "pinpassbench.h"
#include "runevents.h"

#include <simulateddevice.h>
#include <skyglasscamera.h>

#include <QElapsedTimer>
#include <QtMath>

#include <cmath>

namespace {

// The overlay with its compass read at the benchmark's rate.
class MotionOverlay : public SkyglassCamera
{
public:
    MotionOverlay()
    {
        // Restarted to take up the rate, on which jitter() relies when it counts readings as
        // seconds.
        compass()->sensor()->stop();
        compass()->sensor()->setDataRate(PinPassMotionBench::ReadingsPerSecond);
        compass()->sensor()->start();
    }
    CompassInfo *compassInfo() { return compass(); }
    qreal rawHeading() const { return compass()->azimuth(); }
};

// Where a pin due north stands through the lens, seen at `heading`.
double pinX(double heading)
{
    // Half of 62 degrees reaches the edge: heading 31 puts the pin at x = 0, heading 3 at about
    // 292.
    const double lens = std::tan(qDegreesToRadians(PinPassBench::FieldOfView / 2));
    return 320 - 320 * std::tan(qDegreesToRadians(std::remainder(heading, 360.0))) / lens;
}

double spread(const QVector<double> &values)
{
    double sum = 0;
    double squares = 0;
    for (const double v : values) {
        sum += v;
        squares += v * v;
    }
    const double mean = sum / values.size();
    // Rounding can leave a tiny negative variance for near-equal values, hence the floor at 0. For
    // 300 and 340 the mean is 320 and the result 20.
    return std::sqrt(std::max(0.0, squares / values.size() - mean * mean));
}

} // namespace

void PinPassMotionBench::run()
{
    jitter();
    settle();
}

void PinPassMotionBench::jitter()
{
    SimulatedDevice *device = SimulatedDevice::instance();
    device->reset();
    device->setHeading(0);
    device->setSeed(23);
    device->setHeadingNoise(3);
    MotionOverlay overlay;
    overlay.setSmoothing(Smoothing);
    QVector<double> raw;
    QVector<double> smoothed;
    // One handler fills both lists, so the same index is the same reading and mid() cuts both
    // alike.
    QObject::connect(overlay.compassInfo(), &CompassInfo::readingTaken, [&] {
        raw << pinX(overlay.rawHeading());
        smoothed << pinX(overlay.heading());
    });
    // Two seconds for the filter to forget where it started, then ten.
    const int settling = 2 * ReadingsPerSecond;
    runEvents(30, [&] { return raw.size() >= settling + 10 * ReadingsPerSecond; });
    BenchOutput::value("heading_jitter_ratio", spread(smoothed.mid(settling)) / spread(raw.mid(settling)));
    device->reset();
}

void PinPassMotionBench::settle()
{
    SimulatedDevice *device = SimulatedDevice::instance();
    device->reset();
    device->setHeading(350);
    MotionOverlay overlay;
    overlay.setSmoothing(Smoothing);
    runEvents(30, [&] { return std::abs(std::remainder(overlay.heading() - 350, 360.0)) < 0.01; });

    // From the first reading of the new heading, as the overlay paints it.
    QElapsedTimer clock;
    // -1 until the new heading is first read, then 0; the clock is valid only from then on.
    qint64 turned = -1;
    QObject::connect(overlay.compassInfo(), &CompassInfo::readingTaken, [&] {
        // The compass reads from magnetic north.
        if (turned < 0 && overlay.rawHeading() == device->magneticAzimuth(20)) {
            clock.start();
            turned = 0;
        }
    });
    device->setHeading(20);
    runEvents(30, [&] { return turned == 0 && std::abs(std::remainder(overlay.heading() - 20, 360.0)) <= 1; });
    BenchOutput::value("heading_settle_ms", turned == 0 ? clock.nsecsElapsed() / 1e6 : -1);
    device->reset();
}
