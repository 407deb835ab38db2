/*
 * Starts this same program again as child processes, one per benchmark or three at once for a
 * viewfinder scene, and reads the "value" and "info" lines they write. Each benchmark method looks
 * its numbers up by key, divides ours by the baseline where there is one, and appends table rows
 * and figure lines to members they share. Nothing is shown until print() writes them out at the
 * end, in the order they were appended. A failed child is reported on standard error and turns the
 * exit code to 1, but the remaining benchmarks still run.
 */
#include "benchdriver.h"

#include "compositebench.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <cstdio>
#include <memory>

namespace {

// Passed to the viewfinder children as their last argument. With five scenes, the viewfinder part
// alone takes about 50 seconds.
constexpr int ViewfinderSeconds = 10;
// These counts become part of the keys looked up, such as "pinpass_ours_us_1000", so a count added
// here needs a matching line from the "micro" child.
const QList<int> PinCounts { 10, 100, 1000, 10000 };

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
// The same figures measured on Qt 6 carry this suffix; Qt 5's carry none.
const QString FigureSuffix = QStringLiteral("_qt6");
const char *const Baselines = "QtMultimedia 6 VideoOutput, given a capture session's frames, and the limit item (viewfinder),\n"
                              "bare QPainter (pin pass), memcpy (frame copy), QImage encode (composite).";
#else
const QString FigureSuffix;
const char *const Baselines = "QtMultimedia Camera + VideoOutput and the limit item (viewfinder),\n"
                              "bare QPainter (pin pass), memcpy (frame copy), QImage decode + encode (composite).";
#endif

QString number(double value, int decimals = 2)
{
    return QString::number(value, 'f', decimals);
}

// A key the child did not print reads as 0, as does text that is not a number.
double numberIn(const QHash<QString, QString> &results, const QString &key)
{
    return results.value(key).toDouble();
}

} // namespace

// The calls are in the order of the table, since every benchmark appends its rows as it ends. The
// result is the process's exit code.
int BenchDriver::run()
{
    std::printf("Running the benchmarks (about two minutes)...\n");
    // The children take minutes, and standard output may be buffered when it is not a terminal, so
    // the notice is pushed out first.
    std::fflush(stdout);
    frameCopyAndPinPass();
    motion();
    heading();
    composite();
    viewfinder("640x480", false);
    viewfinder("1280x720", false);
    viewfinder("1920x1080", false);
    viewfinder("640x480", true);
    viewfinder("1280x720", true);
    print();
    return failed ? 1 : 0;
}

// Starts all the children before waiting for any, so they compete for the same machine at the same
// time. Gives one Results per child, in the order of `children`, which callers rely on when they
// pick them by index. `display` asks for a real X11 window instead of the offscreen platform.
QList<BenchDriver::Results> BenchDriver::runSideBySide(const QList<QStringList> &children, bool display)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // insert() replaces a value inherited from the user's environment, so the children look in the
    // benchmark's own plugin and QML folders.
    environment.insert("QT_PLUGIN_PATH", SKYGLASS_BENCH_PLUGIN_PATH);
    environment.insert("QML2_IMPORT_PATH", SKYGLASS_BENCH_QML_PATH);
    // Qt 6 reaches the simulated cameras through their GStreamer plugin, on
    // its GStreamer backend; the plugin list GStreamer keeps goes in the
    // temporary home as well.
    environment.insert("QT_MEDIA_BACKEND", "gstreamer");
    environment.insert("GST_PLUGIN_PATH", SKYGLASS_BENCH_GSTREAMER_PATH);
    environment.insert("GST_REGISTRY", home.filePath("gstreamer-registry.bin"));
    environment.insert("QT_QPA_PLATFORM", display ? "xcb" : "offscreen");
    // An inherited setting could switch Qt Quick to another renderer and change what the
    // viewfinder scenes cost.
    environment.remove("QT_QUICK_BACKEND");
    // Composed pictures land in a pictures folder of our own, never the user's.
    environment.insert("HOME", home.path());
    // Qt looks up the user's folders in user-dirs.dirs under XDG_CONFIG_HOME, which wins over
    // HOME/.config when it is set. Changing HOME alone could therefore still lead to the real
    // pictures folder.
    environment.insert("XDG_CONFIG_HOME", home.filePath(".config"));

    // QProcess cannot be copied or moved, so the vector holds pointers.
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const QStringList &arguments : children) {
        processes.push_back(std::make_unique<QProcess>());
        processes.back()->setProcessEnvironment(environment);
        // The child is this very executable; its first argument names the benchmark to run.
        processes.back()->start(QCoreApplication::applicationFilePath(), arguments);
    }
    QList<Results> results;
    for (size_t i = 0; i < processes.size(); ++i) {
        QProcess &process = *processes[i];
        // A child that hangs (in Qt's teardown, say) has failed even when it printed its values.
        const bool finished = process.waitForFinished(300000);
        if (!finished) {
            process.kill();
            // Waits for the killed child to be gone, which also collects the output it left for
            // the reads below.
            process.waitForFinished();
        }
        // Lines are parsed even for a child that failed, so the table shows what it did measure. A
        // key printed twice keeps its last value.
        Results values;
        for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> words = line.split(' ');
            // The text after the key is kept whole, spaces included, by cutting off both words and
            // the two spaces. For "value jpeg_mb 3.2" that is 5 + 7 + 2 = 14 characters, leaving
            // "3.2".
            if (words.size() >= 3 && (words.at(0) == "value" || words.at(0) == "info"))
                values.insert(words.at(1), line.mid(words.at(0).size() + words.at(1).size() + 2));
        }
        // The exit status is tested besides the code because a crashed child has no meaningful
        // exit code. `failed` is not reset, so one bad child decides the result of the whole run.
        if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            failed = true;
            const QString outcome = finished ? QString("failed (exit code %1)").arg(process.exitCode())
                                             : QString("did not end in five minutes and was killed");
            std::fprintf(stderr, "benchmark '%s' %s:\n%s\n", qPrintable(children.at(int(i)).join(' ')),
                         qPrintable(outcome), process.readAllStandardError().constData());
        }
        // Appended for failed children too, or the later results would move to the wrong index.
        results << values;
    }
    return results;
}

void BenchDriver::frameCopyAndPinPass()
{
    // One child measures both the frame copy and the pin pass, so the keys of both are in `micro`.
    const Results micro = runSideBySide({ { "micro" } }, false).value(0);

    const double update = numberIn(micro, "framecopy_update_us");
    const double copy = numberIn(micro, "framecopy_memcpy_us");
    rows << Row { "frame copy 640x480: updateFrame vs memcpy, us", number(update), number(copy),
                  number(update / copy), "<= 1.2" };
    figure("frame_copy_ratio", update / copy, "ratio");
    // A QHash has no fixed order; sorting gives the format rows the same order in every run.
    QStringList keys = micro.keys();
    keys.sort();
    for (const QString &key : qAsConst(keys)) {
        const QStringList parts = key.split('_');
        // Picks the per-format keys, such as "framecopy_NV12_packed_us", which split into four
        // parts. "framecopy_update_us" has three and "framecopy_bytes" two, while
        // "pinpass_ours_us_1000" has four but another first part.
        if (parts.size() != 4 || parts.first() != "framecopy")
            continue;
        const double cost = numberIn(micro, key);
        // Every format is set against the one memcpy cost measured for the 32-bit frame, so a
        // ratio below 1 is possible for formats with fewer bytes per pixel. These rows have no
        // target.
        rows << Row { QString("frame copy 640x480 %1, lines %2: updateFrame vs memcpy, us").arg(parts.at(1), parts.at(2)),
                      number(cost), number(copy), number(cost / copy), "" };
        figure("frame_copy_" + parts.at(1) + "_" + parts.at(2) + "_us", cost, "us");
    }

    // The item's pin pass against the bare baseline, measured as
    // pinpass_{ours,bare}_us<layout><tail>, figures pinpass<layout>_{us,ratio}<tail>.
    const auto pinPass = [&](const QString &layout, const QString &tail, const QString &title, const QString &target) {
        // With layout "_fov" and tail "_1000" this reads "pinpass_ours_us_fov_1000", and the
        // figures become "pinpass_fov_us_1000" and "pinpass_fov_ratio_1000".
        const double ours = numberIn(micro, "pinpass_ours_us" + layout + tail);
        const double bare = numberIn(micro, "pinpass_bare_us" + layout + tail);
        rows << Row { title, number(ours, 1), number(bare, 1), number(ours / bare), target };
        figure("pinpass" + layout + "_us" + tail, ours, "us");
        figure("pinpass" + layout + "_ratio" + tail, ours / bare, "ratio");
    };
    // How the pass grows from 1,000 to 10,000 pins, as pinpass<layout>_growth_10x.
    const auto growth = [&](const QString &layout, const QString &title) {
        // Cost at 10,000 pins over cost at 1,000. A pass that is linear in the pins gives 10, so
        // the target of 11 leaves a tenth for anything beyond that.
        const auto grown = [&](const QString &side) {
            return numberIn(micro, "pinpass_" + side + "_us" + layout + "_10000")
                / numberIn(micro, "pinpass_" + side + "_us" + layout + "_1000");
        };
        rows << Row { title, number(grown("ours")), number(grown("bare")), "", "<= 11" };
        figure("pinpass" + layout + "_growth_10x", grown("ours"), "times");
    };

    for (const int count : PinCounts) {
        pinPass("", "_" + QString::number(count), QString("pin pass, %1 pins: paint vs bare QPainter, us").arg(count),
                count == 1000 ? "<= 1.1" : "");
    }
    growth("", "pin pass growth, 1,000 to 10,000 pins");

    for (const int count : { 1000, 10000 }) {
        pinPass("_fov", "_" + QString::number(count),
                QString("pin pass, field of view 62, %1 pins: paint vs bare, us").arg(count),
                count == 1000 ? "<= 1.1" : "<= 1.5");
    }
    growth("_fov", "pin pass growth with a field of view, 1,000 to 10,000");
    // The extra tail marks a scene with the same 10,000 pins of which 50 are in view; it is shown
    // without a target.
    pinPass("_fov", "_10000_in_view_50", "pin pass, field of view 62, 10000 pins, 50 in view: paint vs bare, us", "");

    for (const int count : { 1000, 10000 }) {
        pinPass("_tilt", "_" + QString::number(count),
                QString("pin pass following the tilt, %1 pins: paint vs bare, us").arg(count),
                count == 1000 ? "<= 1.2" : "<= 1.5");
    }
}

void BenchDriver::motion()
{
    // The child has already worked out the comparison with the raw heading, so these rows carry a
    // value and a target but no baseline.
    const Results motion = runSideBySide({ { "motion" } }, false).value(0);
    const double jitter = numberIn(motion, "heading_jitter_ratio");
    const double settle = numberIn(motion, "heading_settle_ms");
    rows << Row { "pin x spread, smoothing 0.3 s vs raw, 3 degrees of noise", number(jitter), "", "", "<= 0.25" };
    rows << Row { "heading settled within 1 degree after a 30 degree turn, ms", number(settle, 0), "", "",
                  "<= 1200" };
    figure("heading_jitter_ratio", jitter, "ratio");
    figure("heading_settle_ms", settle, "ms");
    const double shift = numberIn(motion, "position_outlier_shift_m");
    const double follow = numberIn(motion, "position_follow_fixes");
    rows << Row { "coordinate moved by an 80 m outlier at rest, m (worst of 200)", number(shift, 1), "", "", "<= 5" };
    rows << Row { "fixes until a 50 m move is followed within 5 m (9 in 10)", number(follow, 0), "", "", "<= 2" };
    figure("position_outlier_shift_m", shift, "m");
    figure("position_follow_fixes", follow, "fixes");
}

void BenchDriver::heading()
{
    const Results heading = runSideBySide({ { "heading" } }, false).value(0);
    // Reads the same measurement for the fused heading and the compass, and records a row and two
    // figures. The target applies to the fused side, shown in the first column.
    const auto both = [&](const QString &what, const QString &figure, const QString &unit, int decimals,
                          const QString &target) {
        const double fused = numberIn(heading, "fused_" + figure);
        const double compass = numberIn(heading, "compass_" + figure);
        rows << Row { what, number(fused, decimals), number(compass, decimals), "", target };
        // The parameter `figure` hides the method of that name, hence the explicit this.
        this->figure("fused_" + figure, fused, unit);
        this->figure("compass_" + figure, compass, unit);
    };
    both("heading RMS error in a 90 deg/s turn: fused vs compass smoothed 0.5 s, deg", "heading_turn_error_deg",
         "deg", 2, "<= 3");
    both("heading lag in that turn: fused vs compass, ms", "heading_lag_ms", "ms", 1, "<= 30");
    both("heading RMS error held still, 3 deg of noise: fused vs compass, deg", "heading_static_rms_deg", "deg", 2,
         "<= 0.5");
    const double jump = numberIn(heading, "fused_heading_disturbance_jump_deg");
    rows << Row { "fused heading's largest error as 30 uT come and go, deg", number(jump), "", "", "<= 2" };
    figure("fused_heading_disturbance_jump_deg", jump, "deg");
    const double cpu = numberIn(heading, "fused_heading_cpu_percent");
    rows << Row { "fused heading at 100 Hz, CPU % of a core over the compass's", number(cpu), "", "", "<= 1" };
    figure("fused_heading_cpu_percent", cpu, "percent");
}

void BenchDriver::composite()
{
    const Results both = runSideBySide({ { "composite" } }, false).value(0);
    Results ours, baseline;
    // One child measured both sides, told apart by the end of the key. Cutting off "_ours" (5
    // characters) or "_baseline" (9) leaves the same key in both tables, such as
    // "composite_cpu_ms". Keys with neither ending, like "jpeg_mb", are left out.
    for (auto value = both.cbegin(); value != both.cend(); ++value) {
        if (value.key().endsWith("_ours"))
            ours.insert(value.key().chopped(5), value.value());
        else if (value.key().endsWith("_baseline"))
            baseline.insert(value.key().chopped(9), value.value());
    }
    const double ratio = numberIn(ours, "composite_cpu_ms") / numberIn(baseline, "composite_cpu_ms");
    // The picture's size at 4 bytes per pixel: 4000 x 3000 x 4 / 1e6 = 48 MB, which makes the
    // memory target 2.5 x 48 = 120 MB.
    const double decodedMb = CompositeBench::Width * CompositeBench::Height * 4 / 1e6;

    rows << Row { "composite 4000x3000, 20 pins: CPU ms", number(numberIn(ours, "composite_cpu_ms"), 0),
                  number(numberIn(baseline, "composite_cpu_ms"), 0), number(ratio), "<= 1.15" };
    rows << Row { "composite peak memory, MB", number(numberIn(ours, "composite_peak_mb"), 1),
                  number(numberIn(baseline, "composite_peak_mb"), 1), "",
                  QString("<= %1 (2.5 x %2)").arg(2.5 * decodedMb).arg(decodedMb) };
    rows << Row { "composite GUI thread blocked, ms", number(numberIn(ours, "composite_block_ms"), 1),
                  number(numberIn(baseline, "composite_block_ms"), 1), "", "<= 20" };
    figure("composite_ratio", ratio, "ratio");
    figure("composite_peak_mb", numberIn(ours, "composite_peak_mb"), "MB");
    figure("composite_baseline_peak_mb", numberIn(baseline, "composite_peak_mb"), "MB");
    figure("composite_gui_block_ms", numberIn(ours, "composite_block_ms"), "ms");
}

// Runs one scene in three processes at once, ours against VideoOutput and the limit item, with
// pins over the picture when `overlay` is set. This is the one benchmark that needs a display.
void BenchDriver::viewfinder(const QString &size, bool overlay)
{
    const QString seconds = QString::number(ViewfinderSeconds);
    const QString withPins = overlay ? "-overlay" : "";
    const QList<Results> results = runSideBySide(
        { { "viewfinder", overlay ? "overlay" : "ours", size, seconds },
          { "viewfinder", "videooutput" + withPins, size, seconds },
          { "viewfinder", "limit" + withPins, size, seconds } },
        true);
    // The indices follow the order of the three children above.
    const Results ours = results.value(0);
    const Results videoOutput = results.value(1);
    const Results limit = results.value(2);
    const double oursMs = numberIn(ours, "cpu_ms_per_frame");
    const double videoOutputMs = numberIn(videoOutput, "cpu_ms_per_frame");
    const double limitMs = numberIn(limit, "cpu_ms_per_frame");
    // The 50 here is only a label; the number of pins is not passed to the children.
    const QString scene = overlay ? QString("overlay %1, %2 pins").arg(size).arg(50) : "viewfinder " + size;
    const QString name = overlay ? "overlay_" : "viewfinder_";

    rows << Row { scene + ": CPU ms per frame shown", number(oursMs), number(videoOutputMs),
                  number(oursMs / videoOutputMs), overlay ? "<= 1.3" : "<= 1.1" };
    rows << Row { scene + ": against the limit item", number(oursMs), number(limitMs), number(oursMs / limitMs),
                  overlay ? "<= 1.3" : "<= 1.15" };
    // Shows how far VideoOutput itself is from the limit item, as context for the two rows above,
    // so it has no target.
    rows << Row { scene + ": VideoOutput against the limit item", number(videoOutputMs), number(limitMs),
                  number(videoOutputMs / limitMs), "" };
    // The counts are shown as the children printed them, with VideoOutput's and the limit item's
    // sharing the baseline column. The emitted total is that of our own child.
    rows << Row { scene + QString(": frames dropped of %1 emitted").arg(ours.value("frames_emitted")),
                  ours.value("frames_dropped"),
                  videoOutput.value("frames_dropped") + " / " + limit.value("frames_dropped"), "", "" };
    // For an overlay at 1280x720 the names come out as "overlay_cpu_ratio_1280x720" and
    // "videooutput_overlay_limit_ratio_1280x720".
    figure(name + "cpu_ratio_" + size, oursMs / videoOutputMs, "ratio");
    figure(name + "limit_ratio_" + size, oursMs / limitMs, "ratio");
    figure(QString("videooutput_") + (overlay ? "overlay_" : "") + "limit_ratio_" + size, videoOutputMs / limitMs,
           "ratio");
    figure(name + "cpu_ms_ours_" + size, oursMs, "ms");
    figure(name + "cpu_ms_videooutput_" + size, videoOutputMs, "ms");
    figure(name + "cpu_ms_limit_" + size, limitMs, "ms");
    figure(name + "dropped_ours_" + size, numberIn(ours, "frames_dropped"), "frames");
    figure(name + "dropped_videooutput_" + size, numberIn(videoOutput, "frames_dropped"), "frames");
    figure(name + "dropped_limit_" + size, numberIn(limit, "frames_dropped"), "frames");
    const QString renderer = ours.value("render_loop") + " render loop, " + ours.value("renderer");
    // Scenes that used the same renderer add one note between them, so the heading in print()
    // names it once.
    if (!notes.contains(renderer))
        notes << renderer;
}

void BenchDriver::figure(const QString &name, double value, const QString &unit)
{
    // Four significant digits: 0.123456 becomes 0.1235, and values from 10,000 up turn to exponent
    // form, 12345.6 giving 1.235e+04. The suffix goes on here, so callers pass the plain name.
    figures << QString("figure %1 %2 %3").arg(name + FigureSuffix, QString::number(value, 'g', 4), unit);
}

void BenchDriver::print() const
{
    std::printf("\nSkyglass benchmarks on Qt %s, %d cores. Viewfinder scenes under Xvfb: %s.\n"
                "Baselines: %s\n\n",
                qVersion(), QThread::idealThreadCount(), qPrintable(notes.join("; ")), Baselines);
    std::printf("| %-58s | %10s | %10s | %6s | %-18s |\n", "measurement", "Skyglass", "baseline", "ratio", "target");
    // Each run of dashes is two longer than its column's width, for the spaces beside the bars: 58
    // + 2 = 60, 10 + 2 = 12. Change the widths here, in the heading and in the rows together.
    std::printf("|%s|%s|%s|%s|%s|\n", QByteArray(60, '-').constData(), QByteArray(12, '-').constData(),
                QByteArray(12, '-').constData(), QByteArray(8, '-').constData(), QByteArray(20, '-').constData());
    for (const Row &row : rows) {
        // The widths are minimums: a longer text is printed whole and pushes its row out of line.
        std::printf("| %-58s | %10s | %10s | %6s | %-18s |\n", qPrintable(row.what), qPrintable(row.ours),
                    qPrintable(row.baseline), qPrintable(row.ratio), qPrintable(row.target));
    }
    std::printf("\n");
    for (const QString &line : figures)
        std::printf("%s\n", qPrintable(line));
}
