/*
 * Runs the viewer as a child process and judges it from outside, by exit code, printed lines and
 * the pixels of its screenshots. initTestCase() makes one run whose screenshot, picture path and
 * predicted pins are shared by files(), pinsInView() and pinBox(); the remaining tests start runs
 * of their own. Every run goes through run(), which adds the simulation and quit options and moves
 * HOME into a temporary folder, where the input files are written too. Expected pin positions are
 * computed here from the sample's coordinates and then looked up in the image by colour.
 */
#include <geojsonreader_p.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGeoCoordinate>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

#include <sys/stat.h>

namespace {

// These two must agree with --position and --heading in initTestCase(). defaultFieldOfView()
// passes neither option and expects the viewer to start from the same view.
const QGeoCoordinate Viewpoint(48.8421, 2.3219);
constexpr double Heading = 350;

// A pin expected in the shared screenshot, in pixels of the 640 x 480 image. The title serves as
// the row name in pinBox().
struct PredictedPin {
    QString title;
    int x;   // of the pin's line
    int top; // of its box
    QColor colour;
};

// Where the overlay draws each pin of the sample: less than 80 degrees from
// the heading, straight ahead at x = 320, 4 pixels per degree to the right,
// row r's box 50 pixels high from y = 75 + 20 r.
QList<PredictedPin> predictedPins(const QVector<GeoJsonReader::Pin> &pins)
{
    QList<PredictedPin> predicted;
    // The row counts pins outside the view as well, so they still take up a row: the fourth pin's
    // box starts at 75 + 60 = 135 even if the first three are not drawn.
    for (int row = 0; row < pins.size(); ++row) {
        const GeoJsonReader::Pin &pin = pins.at(row);
        // Pins keep their coordinates as 32-bit floats.
        const QGeoCoordinate where(float(pin.latitude), float(pin.longitude));
        // azimuthTo() gives a bearing from 0 to 360. For a bearing of 10 the difference to 350 is
        // -340, which remainder() turns into 20 degrees to the right, so x = 400.
        const double offset = std::remainder(Viewpoint.azimuthTo(where) - Heading, 360.0);
        // Both limits are exclusive, which keeps x inside 0..639.
        if (offset > -80 && offset < 80)
            predicted.append({ pin.message, int(320 + 4 * offset), 75 + 20 * row, QColor(pin.infoBox) });
    }
    return predicted;
}

// The path the viewer printed after "<what>: ", or empty.
QString printedPath(const QString &output, const QString &what)
{
    // With the multiline option ^ and $ match at each line, so other output may surround the one
    // sought. The word goes into the pattern unescaped, so callers pass plain words.
    const QRegularExpression line("^" + what + ": (.+)$", QRegularExpression::MultilineOption);
    return line.match(output).captured(1);
}

} // namespace

// The viewer as a user starts it: the bundled sample on the simulated device,
// headless, with a screenshot and one composite picture.
class TestViewerRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void files();
    void pinsInView();
    void pinBox_data();
    void pinBox();
    void defaultFieldOfView();
    void notJson();
    void usageErrors_data();
    void usageErrors();
    void answersWithoutADisplay_data();
    void answersWithoutADisplay();
    void badInput_data();
    void badInput();

private:
    // The defaults are what run() returns on failure. The tests expect 0 or 2, so -1 fails each of
    // their comparisons.
    struct Run {
        int exitCode = -1;
        QString output;
        QString errors;
    };
    // The viewer on the simulated device, with HOME in the test's folder, run
    // until it quits; exit code -1 when it crashed or did not end in time.
    Run run(const QStringList &arguments, const QStringList &environment = {}, int quitAfterSeconds = 60);
    QString write(const QString &name, const QByteArray &content);

    // Lives as long as the test object and is deleted with its contents, so files from one test
    // stay available to the next.
    QTemporaryDir home;
    // This and the members below are filled by initTestCase() and just read afterwards.
    QString screenshotFile;
    QString pictureFile;
    QImage screenshot;
    QList<PredictedPin> predicted;
};

// Makes the shared run. If a check fails here, Qt Test skips the other tests, so they can rely on
// the members being filled.
void TestViewerRun::initTestCase()
{
    QVERIFY(home.isValid());
    // A field of view of 0 selects the fixed scale of 4 pixels per degree that predictedPins()
    // assumes; other values place the pins by the lens instead.
    const Run viewer = run({ "--fov", "0", "--position", "48.8421,2.3219", "--heading", "350", "--screenshot",
                             home.filePath("screenshot.png"), "--capture", "--pictures", home.filePath("chosen") },
                           {}, 120);
    QVERIFY2(viewer.exitCode == 0, qPrintable(viewer.errors));

    // The paths are taken from what the viewer prints, so files() can compare them with what was
    // asked for.
    screenshotFile = printedPath(viewer.output, "screenshot");
    pictureFile = printedPath(viewer.output, "picture");
    QVERIFY2(!screenshotFile.isEmpty() && !pictureFile.isEmpty(), qPrintable(viewer.output));
    screenshot = QImage(screenshotFile);

    const GeoJsonReader::Result sample = GeoJsonReader::read(SAMPLE);
    QCOMPARE(sample.error, QString());
    // Has to happen before pinBox_data(), which builds its rows from this list.
    predicted = predictedPins(sample.pins);
}

void TestViewerRun::files()
{
    QCOMPARE(screenshotFile, home.filePath("screenshot.png"));
    // The pixel arithmetic in this file relies on this size. An image that failed to load would
    // report 0 x 0 and fail here too.
    QCOMPARE(screenshot.size(), QSize(640, 480));
    QVERIFY2(pictureFile.startsWith(home.filePath("chosen/skyglass-")), qPrintable(pictureFile));
    // Giving --pictures must replace the default folder under HOME, not add to it.
    QVERIFY(!QFileInfo::exists(home.filePath("Pictures")));
    QVERIFY(!QImage(pictureFile, "JPEG").isNull());
}

void TestViewerRun::pinsInView()
{
    // The sample's viewpoint sees several of its pins, not all.
    const GeoJsonReader::Result sample = GeoJsonReader::read(SAMPLE);
    // Three or more pins give pinBox() something to test, and fewer than all show that the limit
    // of 80 degrees really leaves some out.
    QVERIFY2(predicted.size() >= 3 && predicted.size() < sample.pins.size(),
             qPrintable(QString::number(predicted.size())));
}

// Qt Test calls this right before pinBox(), after initTestCase(), so the predictions are ready.
// The titles become the row names.
void TestViewerRun::pinBox_data()
{
    QTest::addColumn<int>("x");   // of the pin's line
    QTest::addColumn<int>("top"); // of its box
    QTest::addColumn<QColor>("colour");
    for (const PredictedPin &pin : qAsConst(predicted))
        QTest::newRow(qPrintable(pin.title)) << pin.x << pin.top << pin.colour;
}

// Looks for the corner of one pin's colour square. A box is 200 wide: with the line at x = 600 it
// would start at 500 and is shifted to 440, and with the line at x = 20 it starts at 0.
void TestViewerRun::pinBox()
{
    QFETCH(int, x);
    QFETCH(int, top);
    QFETCH(QColor, colour);
    // The colour square's top left corner, where the box starts, 100 left
    // of the pin's line or shifted inside the picture: the icon leaves a
    // margin inside it, and later rows' boxes start 20 pixels lower.
    const int left = qBound(0, x - 100, 640 - 200);
    // A difference of 3 per channel is allowed, so small rounding in drawing does not count as
    // another colour.
    const auto isSquare = [&](int px, int py) {
        const QColor seen = screenshot.pixelColor(px, py);
        return std::abs(seen.red() - colour.red()) <= 3 && std::abs(seen.green() - colour.green()) <= 3
            && std::abs(seen.blue() - colour.blue()) <= 3;
    };
    // Two pixels inside must have the colour and three pixels outside must not, which pins the
    // corner to within 2 pixels each way.
    QVERIFY2(isSquare(left + 2, top + 2), qPrintable(screenshot.pixelColor(left + 2, top + 2).name()));
    // For a box at the left edge the outer pixel would lie outside the image, so the check is left
    // out.
    QVERIFY(left < 3 || !isSquare(left - 3, top + 2));
    QVERIFY(!isSquare(left + 2, top - 3));
}

// Runs without --fov, so the default of 62 degrees and the lens projection apply instead of the
// fixed scale.
void TestViewerRun::defaultFieldOfView()
{
    // A name of its own leaves the screenshot of the shared run alone.
    const QString fileName = home.filePath("fov.png");
    const Run viewer = run({ "--screenshot", fileName }, {}, 120);
    QVERIFY2(viewer.exitCode == 0, qPrintable(viewer.errors));
    const QImage shot(fileName);
    QCOMPARE(shot.size(), QSize(640, 480));

    // Each pin inside the 62 degrees shows its whole colour square, centred
    // where the lens puts it, in one of the rows 52 pixels apart from 75.
    const GeoJsonReader::Result sample = GeoJsonReader::read(SAMPLE);
    int inView = 0;
    for (const GeoJsonReader::Pin &pin : sample.pins) {
        const QGeoCoordinate where(float(pin.latitude), float(pin.longitude));
        const double offset = std::remainder(Viewpoint.azimuthTo(where) - Heading, 360.0);
        // 31 is half the field of view. Pins at or beyond the edge are passed over, not required
        // to be absent.
        if (std::abs(offset) >= 31)
            continue;
        ++inView;
        // A flat image shows an angle by its tangent: 31 degrees lands on the edge at 640, and 10
        // degrees at 320 + 320 * 0.1763 / 0.6009, rounded to 414, where an even scale would give
        // 423.
        const int column = qRound(320 + 320 * std::tan(offset * M_PI / 180) / std::tan(31 * M_PI / 180));
        const int left = qBound(0, column - 100, 640 - 200); // shifted inside the picture
        const QColor colour(pin.infoBox);
        const auto isSquare = [&](int px, int py) {
            const QColor seen = shot.pixelColor(px, py);
            return std::abs(seen.red() - colour.red()) <= 3 && std::abs(seen.green() - colour.green()) <= 3
                && std::abs(seen.blue() - colour.blue()) <= 3;
        };
        bool found = false;
        // Tries the rows at 75, 127 and so on to 387; the next, 439, would end at 489, below the
        // picture. The row is searched for, not predicted. Boxes 50 high leave 2 pixels between
        // rows, so all four corners of the square must show.
        for (int top = 75; top + 50 <= 480 && !found; top += 52) {
            found = isSquare(left + 3, top + 2) && isSquare(left + 47, top + 2) && isSquare(left + 3, top + 47)
                && isSquare(left + 47, top + 47);
        }
        QVERIFY2(found, qPrintable(pin.message));
    }
    // Keeps the test from passing with no pins checked in the loop.
    QVERIFY2(inView >= 3, qPrintable(QString::number(inView)));
}

void TestViewerRun::notJson()
{
    const QString fileName = home.filePath("pins.kml");
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<kml><Placemark/></kml>");
    // Closing flushes the buffered text, so the child process finds the whole file.
    file.close();

    const Run viewer = run({ "--pins", fileName });
    QCOMPARE(viewer.exitCode, 2);
    // What follows the colon is the parser's own message and is left open.
    QVERIFY2(viewer.errors.contains(VIEWER_NAME ": " + fileName + " is not JSON: "), qPrintable(viewer.errors));
}

void TestViewerRun::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    // 180 is excluded, since half of it is 90 degrees, where the tangent of the lens projection
    // has no finite value. 0 is allowed and stands for the fixed scale.
    QTest::newRow("field of view of 180") << QStringList{"--fov", "180"}
                                          << "--fov needs degrees from 0 to below 180, not 180";
    QTest::newRow("negative field of view") << QStringList{"--fov", "-1"}
                                            << "--fov needs degrees from 0 to below 180, not -1";
    // Text that is not a number gets the same message, with the argument repeated as typed.
    QTest::newRow("field of view not a number") << QStringList{"--fov", "wide"}
                                                << "--fov needs degrees from 0 to below 180, not wide";
    QTest::newRow("unknown fill mode")
        << QStringList{"--fill", "sideways"}
        << "--fill needs Unscaled, Stretch, PreserveAspectFit or PreserveAspectCrop, not sideways";
    QTest::newRow("negative smoothing") << QStringList{"--smoothing", "-1"}
                                        << "--smoothing needs a number of seconds, at least 0, not -1";
}

void TestViewerRun::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    const Run viewer = run(arguments);
    QCOMPARE(viewer.exitCode, 2);
    // The newline at the end makes sure that nothing follows the expected text on its line.
    QVERIFY2(viewer.errors.contains(VIEWER_NAME ": " + message + "\n"), qPrintable(viewer.errors));
}

void TestViewerRun::answersWithoutADisplay_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("expected");

    QTest::newRow("help") << "--help" << "--pictures <DIR>";
    // The macros are string literals joined with the space and the newline, so the name, the
    // version and the line end must match exactly.
    QTest::newRow("version") << "--version" << VIEWER_NAME " " SKYGLASS_VERSION "\n";
}

// Both options have to be answered before the viewer connects to a display. An abort would come
// back from run() as -1 with no output.
void TestViewerRun::answersWithoutADisplay()
{
    QFETCH(QString, option);
    QFETCH(QString, expected);

    // The X platform with no display to connect to: opening a window aborts.
    const Run answered = run({ option }, { "QT_QPA_PLATFORM=xcb", "DISPLAY=", "WAYLAND_DISPLAY=" });
    QCOMPARE(answered.exitCode, 0);
    QVERIFY2(answered.output.contains(expected), qPrintable(answered.output));
}

// Blocks until the viewer has ended. The caller's arguments follow the fixed options, and
// waitForFinished() collects the output meanwhile, so a full pipe cannot stall the child.
TestViewerRun::Run TestViewerRun::run(const QStringList &arguments, const QStringList &environment,
                                      int quitAfterSeconds)
{
    QProcess viewer;
    // Starts from the test's own environment, so search paths and the chosen Qt platform reach the
    // viewer.
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    // Pictures go to the pictures folder under HOME, never the real one.
    variables.insert("HOME", home.path());
    // Set as well as HOME, because a value inherited from the session would take precedence over
    // .config under HOME.
    variables.insert("XDG_CONFIG_HOME", home.filePath(".config"));
    // Applied last, so a test can override the values above. The split is at the first equals
    // sign: "DISPLAY=" sets an empty value, and further equals signs stay in the value.
    for (const QString &variable : environment)
        variables.insert(variable.section('=', 0, 0), variable.section('=', 1));
    viewer.setProcessEnvironment(variables);
    viewer.start(VIEWER, QStringList { "--simulate", "--quit-after", QString::number(quitAfterSeconds) } + arguments);
    // The viewer gets 30 s beyond its own quit time, so 60 means a wait of 90 s. A program that
    // could not be started ends up here as well.
    if (!viewer.waitForFinished((quitAfterSeconds + 30) * 1000) || viewer.exitStatus() != QProcess::NormalExit) {
        viewer.kill();
        // Waits for the killed process to be gone before the QProcess object is destroyed.
        viewer.waitForFinished();
        return {};
    }
    return { viewer.exitCode(), QString::fromLocal8Bit(viewer.readAllStandardOutput()),
             QString::fromLocal8Bit(viewer.readAllStandardError()) };
}

// Creates a file in the home folder and returns its full path, or an empty string if it could not
// be opened or written in full.
QString TestViewerRun::write(const QString &name, const QByteArray &content)
{
    QFile file(home.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return {};
    return file.fileName();
}

// Files, numbers and pins that a user or a data feed may hand the viewer:
// each gives one clear line, and either an exit code of 2 before the window
// opens or a run that ends as asked. %1 in an argument or the line is the
// home folder, where "fifo" is a FIFO that nobody writes to.
void TestViewerRun::badInput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("line"); // a pattern
    QTest::addColumn<int>("exitCode");

    // The icon is given by name alone; the pins file and the FIFO called "fifo" lie in the same
    // folder.
    const QByteArray pin = R"({"type": "Feature", "geometry": {"type": "Point", "coordinates": [2.3219, 48.86]},
                               "properties": {"title": "FIFO", "icon": "fifo"}})";
    write("fifo-icon.geojson", R"({"type": "FeatureCollection", "features": [)" + pin + "]}");
    // The valid pin comes first, followed by a latitude of 95, a longitude of 720 and a pair that
    // is finite as a double but overflows a 32-bit float. Counted from 1, that pair is the feature
    // 4 named in the expected line.
    write("far.geojson", R"({"type": "FeatureCollection", "features": [)" + pin + R"(,
        {"type": "Feature", "geometry": {"type": "Point", "coordinates": [2.3, 95]}},
        {"type": "Feature", "geometry": {"type": "Point", "coordinates": [720, 48.8]}},
        {"type": "Feature", "geometry": {"type": "Point", "coordinates": [1e308, 1e308]}}]})");
    const QString screenshot = "--screenshot=%1/bad-input.png";

    // Reading a FIFO without a writer would block and /dev/zero has no end, so these must be
    // refused by file type before their content is read.
    QTest::newRow("--pins a FIFO") << QStringList { "--pins", "%1/fifo" } << QStringList()
                                   << "^" VIEWER_NAME ": %1/fifo is not a regular file$" << 2;
    QTest::newRow("--pins a device") << QStringList { "--pins", "/dev/zero" } << QStringList()
                                     << "^" VIEWER_NAME ": /dev/zero is not a regular file$" << 2;
    QTest::newRow("--pins a folder") << QStringList { "--pins", "%1" } << QStringList()
                                     << "^" VIEWER_NAME ": %1 is not a regular file$" << 2;
    QTest::newRow("--nmea a FIFO") << QStringList { "--nmea", "%1/fifo" } << QStringList()
                                   << "^" VIEWER_NAME ": %1/fifo is not a regular file$" << 2;
    QTest::newRow("--nmea a device") << QStringList { "--nmea", "/dev/zero" } << QStringList()
                                     << "^" VIEWER_NAME ": /dev/zero is not a regular file$" << 2;
    QTest::newRow("--nmea a folder") << QStringList { "--nmea", "%1" } << QStringList()
                                     << "^" VIEWER_NAME ": %1 is not a regular file$" << 2;
    // The reason comes from the system and may vary, so the pattern accepts any text there.
    QTest::newRow("--nmea missing") << QStringList { "--nmea", "%1/missing.nmea" } << QStringList()
                                    << "^" VIEWER_NAME ": cannot read %1/missing.nmea: .+$" << 2;
    // -1e308 is a valid finite double, so checking for a number is not enough and the range has to
    // be tested.
    QTest::newRow("--sweep that overflows")
        << QStringList { "--sweep", "-1e308" } << QStringList()
        << "^" VIEWER_NAME ": --sweep needs degrees per second from -3600 to 3600, not -1e308$" << 2;
    // Bad features are skipped with a message while the run goes on, hence exit code 0.
    QTest::newRow("pin coordinates out of range")
        << QStringList { "--pins", "%1/far.geojson", screenshot } << QStringList()
        << "^skyglass.pins: %1/far.geojson: feature 4 skipped: coordinates out of range$" << 0;
    // The printed screenshot path shows that the run got past the icon; waiting on the FIFO would
    // hold it up.
    QTest::newRow("a pin icon that is a FIFO")
        << QStringList { "--pins", "%1/fifo-icon.geojson", screenshot } << QStringList()
        << "^screenshot: %1/bad-input.png$" << 0;
    // The same value as for --sweep above, but a bad environment variable is reported and ignored,
    // where a bad option ends the viewer with 2.
    QTest::newRow("SKYGLASS_SIM_SWEEP that overflows")
        << QStringList { screenshot } << QStringList { "SKYGLASS_SIM_SWEEP=-1e308" }
        << "^SimulatedDevice: ignoring SKYGLASS_SIM_SWEEP = -1e308$" << 0;
    QTest::newRow("SKYGLASS_SIM_FRAME_RATE too high")
        << QStringList { screenshot } << QStringList { "SKYGLASS_SIM_FRAME_RATE=100000" }
        << "^SimulatedDevice: ignoring SKYGLASS_SIM_FRAME_RATE = 100000$" << 0;
    QTest::newRow("SKYGLASS_SIM_FRAME_SIZE too large")
        << QStringList { screenshot } << QStringList { "SKYGLASS_SIM_FRAME_SIZE=100000x100000" }
        << "^SimulatedDevice: ignoring SKYGLASS_SIM_FRAME_SIZE = 100000x100000$" << 0;
    // The limit is the one of SimulatedDevice::setPitch(), which refuses 90.
    QTest::newRow("SKYGLASS_SIM_PITCH straight up")
        << QStringList { screenshot } << QStringList { "SKYGLASS_SIM_PITCH=90" }
        << "^SimulatedDevice: ignoring SKYGLASS_SIM_PITCH = 90$" << 0;
}

void TestViewerRun::badInput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(QString, line);
    QFETCH(int, exitCode);
    const QString fifo = home.filePath("fifo");
    // The first row creates the FIFO and later rows find it. exists() looks at the directory entry
    // without opening it, so it does not block.
    QVERIFY(QFileInfo(fifo).exists() || ::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    // Changes this row's fetched copy, not the table.
    for (QString &argument : arguments)
        argument.replace("%1", home.path());

    const Run result = run(arguments, environment);
    QCOMPARE(result.exitCode, exitCode);
    // In the pattern the folder's path is escaped, so a dot or plus sign in it matches literally.
    // The multiline option lets the line stand among others.
    const QRegularExpression expected(line.replace("%1", QRegularExpression::escape(home.path())),
                                      QRegularExpression::MultilineOption);
    // Error messages go to standard error and the screenshot path to standard output, so both are
    // searched.
    QVERIFY2(expected.match(result.errors + result.output).hasMatch(), qPrintable(result.errors + result.output));
}

// The test needs an event loop but no display: it compares images without opening a window.
QTEST_GUILESS_MAIN(TestViewerRun)
#include "tst_viewerrun.moc"
