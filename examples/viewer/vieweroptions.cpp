/*
 * Turns the command line into the public fields that main() reads. The arguments are parsed twice:
 * answerWithoutDisplay() handles only help and version, and parse() later validates and stores the
 * rest. parse() calls readSimulator() and then readView(), which return an empty string on success
 * or one error message. fail() prints that message and sets the exit code, so the fields are meant
 * for use only after Outcome::Run.
 */
#include "vieweroptions.h"

#include "complain.h"

#include <simulateddevice.h>
#include <skyglasscamera.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QMetaEnum>
#include <QTextStream>

#include <algorithm>
#include <cmath>

namespace {

const char Description[] =
    "Shows the camera view with the pins of a GeoJSON file over it.\n"
    "Keys: space captures, left/right turn the simulated heading, up/down change the distance limit.";

// An entry with a third string takes a value; one without it is a plain switch. The readers below
// look options up by these names, so a renamed option must be renamed there too.
const QList<QCommandLineOption> Options = {
    { "pins", "GeoJSON FeatureCollection of Point features (default: the bundled sample of Paris landmarks).",
      "FILE" },
    { "device", "Camera to start (default: the first one listed).", "NAME" },
    { "simulate", "Use the simulated device (default when no camera is present)." },
    { "no-simulate", "Use the platform's own camera, compass and positioning only (on a Linux phone: "
                     "iio-sensor-proxy and GeoClue), never the simulated device." },
    { "position", "Simulated position (default: 48.8421,2.3219, on Tour Montparnasse).", "LAT,LON" },
    { "heading", "Simulated compass heading (default: 350).", "DEG" },
    { "sweep", "Turn the simulated heading by this many degrees per second.", "DEG_PER_S" },
    { "nmea", "Replay an NMEA log as the simulated position.", "FILE" },
    { "distance", "Draw only pins nearer than this (default: -1, no limit).", "METRES" },
    { "fov", "The camera's horizontal field of view, for the pins and the simulated camera (default: 62; "
             "0: the fixed layout of 4 pixels per degree).", "DEG" },
    { "fill", "How the picture fills the window: Unscaled (default), Stretch, PreserveAspectFit or "
              "PreserveAspectCrop.", "MODE" },
    { "smoothing", "Smooth the heading, pitch and roll with this time constant (default: 0, each reading as it "
                   "comes).", "SECONDS" },
    { "follow-tilt", "With a field of view, the pins follow the device's pitch and roll (and the pins' altitude)." },
    { "screenshot", "Save a PNG of the window once the camera runs.", "FILE" },
    { "capture", "Take one picture with the pins drawn in once the camera runs." },
    { "pictures", "Save pictures in this folder (default: the pictures folder).", "DIR" },
    { "quit-after", "Quit once the screenshot and picture asked for are saved, or after this many seconds, "
                    "failing if they are not.", "SECONDS" },
};

bool toFinite(const QString &text, qreal *value)
{
    bool ok = false;
    *value = text.toDouble(&ok);
    return ok && std::isfinite(*value);
}

// "48.8421,2.3219" gives latitude 48.8421 and longitude 2.3219. One part, three parts or a part
// that is no number gives an invalid coordinate. So does a pair out of range such as "95,2", so
// the caller needs only isValid().
QGeoCoordinate toCoordinate(const QString &text)
{
    const QStringList parts = text.split(',');
    qreal latitude = 0;
    qreal longitude = 0;
    if (parts.size() != 2 || !toFinite(parts.at(0), &latitude) || !toFinite(parts.at(1), &longitude))
        return {};
    return QGeoCoordinate(latitude, longitude);
}

} // namespace

void ViewerOptions::describe(QCommandLineParser *parser)
{
    parser->setApplicationDescription(Description);
    parser->addHelpOption();
    parser->addVersionOption();
    parser->addOptions(Options);
}

// Uses the parser's parse() and not process(), which would end the process by itself; here main()
// returns the exit code. Help wins when both help and version are given.
ViewerOptions::Outcome ViewerOptions::answerWithoutDisplay(const QStringList &arguments)
{
    QCommandLineParser parser;
    describe(&parser);
    // Errors wait for parse(), once Qt's own options are taken out.
    parser.parse(arguments);
    if (parser.isSet("help"))
        QTextStream(stdout) << parser.helpText();
    else if (parser.isSet("version"))
        QTextStream(stdout) << QCoreApplication::applicationName() << ' ' << QCoreApplication::applicationVersion()
                            << '\n';
    else
        return Outcome::Run;
    m_exitCode = 0;
    return Outcome::Exit;
}

ViewerOptions::Outcome ViewerOptions::parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    describe(&parser);
    // Fails on an unknown option or one that lacks its value.
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return fail("unexpected argument " + parser.positionalArguments().first());
    // value() is empty for an option not given, so without this test the default pins file would
    // be lost. For the device, empty is a valid answer: it means the first camera.
    if (parser.isSet("pins"))
        pinsFile = parser.value("pins");
    device = parser.value("device");
    // The view options are read only when the simulator options are good, so one run reports one
    // error.
    QString error = readSimulator(parser);
    if (error.isEmpty())
        error = readView(parser);
    return error.isEmpty() ? Outcome::Run : fail(error);
}

QString ViewerOptions::readSimulator(const QCommandLineParser &parser)
{
    if (parser.isSet("simulate") && parser.isSet("no-simulate"))
        return "--simulate and --no-simulate exclude each other";
    if (parser.isSet("simulate"))
        simulation = Simulation::Always;
    else if (parser.isSet("no-simulate"))
        simulation = Simulation::Never;
    // main() lists these names in a warning when the simulated device is not used. "fov" is left
    // out because it also places the pins on a real camera. The values are still checked below, so
    // a malformed heading is an error even with --no-simulate.
    for (const char *name : { "position", "heading", "sweep", "nmea" }) {
        if (parser.isSet(name))
            simulatorOptionsGiven.append(QString("--") + name);
    }
    if (parser.isSet("position")) {
        position = toCoordinate(parser.value("position"));
        if (!position.isValid())
            return "--position needs LAT,LON in degrees, not " + parser.value("position");
    }
    // The isSet() test comes first so that toFinite() leaves the default heading alone when the
    // option is absent.
    if (parser.isSet("heading") && !toFinite(parser.value("heading"), &heading))
        return "--heading needs degrees, not " + parser.value("heading");
    if (parser.isSet("sweep") && (!toFinite(parser.value("sweep"), &sweep) || !SimulatedDevice::isHeadingSweep(sweep)))
        return QString("--sweep needs degrees per second from %1 to %2, not %3")
            .arg(-SimulatedDevice::FastestSweep).arg(SimulatedDevice::FastestSweep).arg(parser.value("sweep"));
    // Only the path is stored; main() checks the file itself before the simulator starts.
    nmeaFile = parser.value("nmea");
    return {};
}

QString ViewerOptions::readView(const QCommandLineParser &parser)
{
    if (parser.isSet("distance")) {
        bool ok = false;
        distance = parser.value("distance").toInt(&ok);
        // toInt() refuses "2.5" and "1e3". 0 passes, as does -1 for no limit, while -2 is refused.
        if (!ok || distance < -1)
            return "--distance needs whole metres or -1, not " + parser.value("distance");
    }
    // The same angle serves the pins and the simulated camera.
    if (parser.isSet("fov")
        && (!toFinite(parser.value("fov"), &fieldOfView) || !SkyglassCamera::isFieldOfView(fieldOfView)
            || !SimulatedDevice::isFieldOfView(fieldOfView)))
        return QString("--fov needs degrees from 0 to below %1, not %2")
            .arg(SkyglassCamera::WidestFieldOfView).arg(parser.value("fov"));
    if (parser.isSet("fill")) {
        bool ok = false;
        const QByteArray name = parser.value("fill").toLatin1();
        // The names come from the enum's own keys and match by case, so "Stretch" is found and
        // "stretch" is not. An unknown name clears ok.
        fillMode = QNativeCamera::FillMode(QMetaEnum::fromType<QNativeCamera::FillMode>().keyToValue(name, &ok));
        if (!ok)
            return "--fill needs Unscaled, Stretch, PreserveAspectFit or PreserveAspectCrop, not " + parser.value("fill");
    }
    if (parser.isSet("smoothing") && (!toFinite(parser.value("smoothing"), &smoothing) || smoothing < 0))
        return "--smoothing needs a number of seconds, at least 0, not " + parser.value("smoothing");
    followTilt = parser.isSet("follow-tilt");
    screenshotFile = parser.value("screenshot");
    capture = parser.isSet("capture");
    picturesFolder = parser.value("pictures");
    if (parser.isSet("quit-after")) {
        qreal seconds = 0;
        if (!toFinite(parser.value("quit-after"), &seconds) || seconds <= 0)
            return "--quit-after needs a number of seconds, not " + parser.value("quit-after");
        // 2.5 seconds become 2500 ms. The cap of 1e6 seconds gives 1,000,000,000 ms, which fits an
        // int; without it a large number would overflow. The result is never negative, which
        // HeadlessRun::start() would take as no time limit, but 0.0004 seconds round to 0 ms and
        // quit at once.
        quitAfterMs = int(std::lround(std::min(seconds, 1e6) * 1000));
    }
    return {};
}

// Exit code 2 is also what main() returns for a file or camera it cannot use. Returning the
// outcome lets parse() report and leave in one statement.
ViewerOptions::Outcome ViewerOptions::fail(const QString &message)
{
    complain(message + "\nTry --help.");
    m_exitCode = 2;
    return Outcome::Exit;
}
