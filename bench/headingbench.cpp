/*
 * Measures how far the overlay's heading strays from the simulated device's in a steady turn, at
 * rest under noise and through a passing magnetic field, then what following it costs in CPU time.
 * Each case builds a fresh overlay with prepare(), which waits for it to settle on a known
 * heading; the fused cases, but for the CPU one, then go through calibrate(). The simulated device
 * and its motion are shared singletons, so the order of calls matters: reset, set up, settle, and
 * only then disturb and record.
 */
#include "headingbench.h"

#include "benchoutput.h"
#include "processstats.h"
#include "runevents.h"

#include <simulateddevice.h>
#include <simulatedmotion.h>
#include <skyglasscamera.h>

#include <QElapsedTimer>
#include <QSettings>

#include <cmath>
#include <memory>

namespace {

constexpr int ReadingsPerSecond = 100;
constexpr double CompassSmoothing = 0.5;
constexpr double TurnRate = 90;
// Three degrees across a horizontal field of 21 microtesla.
constexpr double MagneticNoise = 21 * 3 * M_PI / 180;

// The overlay with its compass read at the benchmark's rate.
class HeadingOverlay : public SkyglassCamera
{
public:
    HeadingOverlay()
    {
        // QSensor takes up its data rate when it starts, so the running sensor is stopped first.
        compass()->sensor()->stop();
        compass()->sensor()->setDataRate(ReadingsPerSecond);
        compass()->sensor()->start();
    }
};

QString prefix(bool fused)
{
    return fused ? QStringLiteral("fused") : QStringLiteral("compass");
}

qreal errorOf(const SkyglassCamera &overlay)
{
    // Truth less shown, by the short way round: with the device at 2 and the overlay at 359, -357
    // becomes 3. A heading that trails a clockwise turn therefore gives a positive error.
    return std::remainder(SimulatedDevice::instance()->heading() - qreal(overlay.heading()), 360.0);
}

// A device whose heading comes from `fused` or the compass, the overlay's
// heading settled on it.
std::unique_ptr<HeadingOverlay> prepare(bool fused)
{
    SimulatedDevice *device = SimulatedDevice::instance();
    device->reset();
    device->setHeading(30);
    device->setSeed(31);
    SimulatedMotion::instance()->setSeed(31);
    SimulatedMotion::instance()->setMagnetometer(fused);
    SimulatedMotion::instance()->setGyroscope(fused);
    auto overlay = std::make_unique<HeadingOverlay>();
    if (!fused)
        overlay->setSmoothing(CompassSmoothing);
    const QString source = fused ? QStringLiteral("fused") : QStringLiteral("compass");
    // Both must hold: a small error alone could come from another source than the one asked for.
    runEvents(5, [&] { return overlay->headingSource() == source && std::abs(errorOf(*overlay)) < 0.05; });
    return overlay;
}

// Once round, for the magnetometer's offsets, and settled again.
void calibrate(HeadingOverlay *overlay)
{
    // 360 degrees a second for 1.2 s is 432 degrees, a full circle with some to spare.
    SimulatedDevice::instance()->setHeadingSweep(360);
    runEvents(1.2);
    SimulatedDevice::instance()->setHeadingSweep(0);
    runEvents(20, [&] { return std::abs(errorOf(*overlay)) < 0.05; });
}

struct Errors {
    double sum = 0;
    double squares = 0;
    double largest = 0;
    int count = 0;

    void add(double error)
    {
        sum += error;
        squares += error * error;
        largest = std::max(largest, std::abs(error));
        ++count;
    }
    // -1 marks a run without samples, which an RMS of 0 would pass off as perfect.
    double rms() const { return count ? std::sqrt(squares / count) : -1; }
    double mean() const { return count ? sum / count : 0; }
};

Errors record(HeadingOverlay *overlay, double seconds)
{
    Errors errors;
    const QMetaObject::Connection sampling = QObject::connect(overlay, &SkyglassCamera::headingChanged, [&] {
        errors.add(errorOf(*overlay));
    });
    runEvents(seconds);
    // The lambda writes to the local `errors`, so the connection must end before it goes out of
    // scope.
    QObject::disconnect(sampling);
    return errors;
}

} // namespace

void HeadingBench::run()
{
    // The calibration learnt in one run is not the next run's.
    QSettings().remove(QStringLiteral("Skyglass"));
    for (const bool fused : {true, false}) {
        turn(fused);
        still(fused);
    }
    disturbance();
    cpu();
    SimulatedDevice::instance()->reset();
}

void HeadingBench::turn(bool fused)
{
    const std::unique_ptr<HeadingOverlay> overlay = prepare(fused);
    if (fused)
        calibrate(overlay.get());
    SimulatedDevice::instance()->setHeadingSweep(TurnRate);
    runEvents(2); // into the turn
    // Eight seconds at this rate are two full circles, so the samples cover all directions evenly.
    const Errors errors = record(overlay.get(), 8);
    BenchOutput::value(prefix(fused) + "_heading_turn_error_deg", errors.rms());
    // The signed mean, not the RMS: a mean error of 9 degrees at 90 degrees a second is a lag of
    // 100 ms.
    BenchOutput::value(prefix(fused) + "_heading_lag_ms", errors.mean() / TurnRate * 1000);
}

void HeadingBench::still(bool fused)
{
    const std::unique_ptr<HeadingOverlay> overlay = prepare(fused);
    if (fused) {
        calibrate(overlay.get());
        // Set only after the calibration, whose wait for an error under 0.05 degrees the noise
        // could hold up.
        SimulatedMotion::instance()->setMagneticNoise(MagneticNoise);
    } else {
        SimulatedDevice::instance()->setHeadingNoise(3);
    }
    runEvents(3);
    BenchOutput::value(prefix(fused) + "_heading_static_rms_deg", record(overlay.get(), 10).rms());
}

void HeadingBench::disturbance()
{
    const std::unique_ptr<HeadingOverlay> overlay = prepare(true);
    calibrate(overlay.get());
    SimulatedMotion *motion = SimulatedMotion::instance();
    Errors errors;
    // Connected before the field comes, so that the onset is sampled too.
    QObject::connect(overlay.get(), &SkyglassCamera::headingChanged, [&] { errors.add(errorOf(*overlay)); });
    motion->setDisturbance(QVector3D(30, 0, 0));
    runEvents(3);
    motion->setDisturbance(QVector3D());
    runEvents(3);
    BenchOutput::value("fused_heading_disturbance_jump_deg", errors.largest);
}

void HeadingBench::cpu()
{
    double seconds[2] = {};
    for (const bool fused : {true, false}) {
        const std::unique_ptr<HeadingOverlay> overlay = prepare(fused);
        const double before = ProcessStats::cpuSeconds();
        QElapsedTimer clock;
        clock.start();
        runEvents(10);
        // `fused` is the index: 0 for the compass, 1 for the fused source. Dividing by the
        // measured time, not by 10, allows for a wait that overruns.
        seconds[fused] = (ProcessStats::cpuSeconds() - before) / (clock.nsecsElapsed() / 1e9);
    }
    BenchOutput::value("fused_heading_cpu_percent", (seconds[1] - seconds[0]) * 100);
    BenchOutput::value("compass_heading_cpu_percent", seconds[0] * 100);
}
