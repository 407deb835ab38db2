/*
 * Runs seeded trials against the shared simulated device, each with a fresh overlay, and reduces
 * them to two figures. Within a trial the order matters: still fixes settle the coordinate, one
 * outlier tests it, fixes at the true place follow, and only then does the device move.
 */
#include "positionbench.h"

#include "benchoutput.h"

#include <simulateddevice.h>
#include <skyglasscamera.h>

#include <QDateTime>
#include <QLoggingCategory>

#include <algorithm>
#include <random>

namespace {

constexpr int StillFixes = 10;
constexpr int MostFixes = 20;

// One trial's overlay, given its fixes directly, without the event loop, so
// that its own positioning source delivers none in between.
class Trial
{
public:
    explicit Trial(const QGeoCoordinate &start)
        : here(start)
    {
    }

    // The coordinate after a fix of the device at `where`.
    QGeoCoordinate fixAt(const QGeoCoordinate &where)
    {
        // Time stamps advance one second per call from the trial's start, however fast the loop
        // runs.
        const QGeoPositionInfo fix(where, clock.addSecs(fixes++));
        // The slot is looked up by name at run time, so renaming it still compiles. The direct
        // call finishes before the coordinate is read below.
        QMetaObject::invokeMethod(&overlay, "positionUpdated", Qt::DirectConnection,
                                  Q_ARG(QGeoPositionInfo, SimulatedDevice::instance()->received(fix)));
        return overlay.coordinate();
    }

    QGeoCoordinate here;

private:
    SkyglassCamera overlay;
    const QDateTime clock = QDateTime::currentDateTimeUtc();
    int fixes = 0;
};

} // namespace

void PositionBench::run()
{
    // Each held-back fix says so; 200 trials would drown the other children's lines.
    QLoggingCategory::setFilterRules(QStringLiteral("skyglass.sensors.debug=false"));
    SimulatedDevice *device = SimulatedDevice::instance();
    device->reset();
    device->setSeed(11);
    device->setPositionNoise(Noise);
    std::mt19937 directions(11);
    std::uniform_real_distribution<double> direction(0, 360);
    double largestShift = 0;
    QVector<int> follows;
    for (int t = 0; t < Trials; ++t) {
        Trial trial(QGeoCoordinate(48.8584, 2.2945, 35));
        QGeoCoordinate seen;
        for (int i = 0; i < StillFixes; ++i)
            seen = trial.fixAt(trial.here);
        const QGeoCoordinate afterOutlier = trial.fixAt(trial.here.atDistanceAndAzimuth(80, direction(directions)));
        largestShift = std::max(largestShift, seen.distanceTo(afterOutlier));
        for (int i = 0; i < 3; ++i)
            trial.fixAt(trial.here);

        trial.here = trial.here.atDistanceAndAzimuth(50, direction(directions));
        int fixes = 1;
        // Each check feeds one more fix, so arriving on the first gives 1. The count stops at
        // MostFixes, even if the coordinate is still too far away.
        while (trial.fixAt(trial.here).distanceTo(trial.here) > 5 && fixes < MostFixes)
            ++fixes;
        follows << fixes;
    }
    std::sort(follows.begin(), follows.end());
    BenchOutput::value("position_outlier_shift_m", largestShift);
    // With 200 sorted trials the index is 200 * 9 / 10 - 1 = 179, the 180th smallest count.
    BenchOutput::value("position_follow_fixes", follows.at(follows.size() * 9 / 10 - 1));
    device->reset();
}
