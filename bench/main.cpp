#include "benchdriver.h"
#include "compositebench.h"
#include "framecopybench.h"
#include "headingbench.h"
#include "pinpassbench.h"
#include "pinpassmotionbench.h"
#include "positionbench.h"
#include "timedapplication.h"
#include "viewfinderbench.h"

/*
 * skyglass-bench                          runs everything, prints the table and figures
 * skyglass-bench micro                    frame copy and pin pass
 * skyglass-bench pinpass <pins> [<fov> [tilt | <in view>]]   one pin pass and its baseline
 * skyglass-bench motion                   the heading in a moving hand, the position under noisy fixes
 * skyglass-bench heading                  the fused heading and the compass's against the truth
 * skyglass-bench composite               composite capture and its baseline
 * skyglass-bench viewfinder <scene> <WIDTHxHEIGHT> <seconds>
 */
int main(int argc, char *argv[])
{
    TimedApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    const QString mode = arguments.value(0);

    if (mode.isEmpty())
        return BenchDriver().run();
    if (mode == "micro") {
        FrameCopyBench(QSize(640, 480)).run();
        for (const int count : { 10, 100, 1000, 10000 })
            PinPassBench(count).run();
        for (const int count : { 1000, 10000 })
            PinPassBench(count, PinPassBench::FieldOfView).run();
        PinPassBench(10000, PinPassBench::FieldOfView, false, PinPassBench::InView).run();
        for (const int count : { 1000, 10000 })
            PinPassBench(count, PinPassBench::FieldOfView, true).run();
        return 0;
    }
    if (mode == "pinpass" && arguments.size() >= 2) {
        const QString last = arguments.value(3);
        PinPassBench(arguments.at(1).toInt(), arguments.value(2).toDouble(), last == "tilt",
                     last == "tilt" ? 0 : last.toInt())
            .run();
        return 0;
    }
    if (mode == "motion") {
        PinPassMotionBench().run();
        PositionBench().run();
        return 0;
    }
    if (mode == "heading") {
        HeadingBench().run();
        return 0;
    }
    if (mode == "composite")
        return CompositeBench().run();
    if (mode == "viewfinder" && arguments.size() == 4) {
        const QStringList size = arguments.at(2).split('x');
        return ViewfinderBench(arguments.at(1), QSize(size.value(0).toInt(), size.value(1).toInt()),
                               arguments.at(3).toInt())
            .run();
    }
    qWarning("usage: skyglass-bench [micro | pinpass <pins> [<fov> [tilt | <in view>]] | motion | heading"
             " | composite | viewfinder <scene> <WxH> <seconds>]");
    return 2;
}
