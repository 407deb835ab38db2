#include "vieweroptions.h"

#include <QCommandLineParser>
#include <QTextStream>

#include <algorithm>
#include <cmath>

namespace {

bool toFinite(const QString &text, qreal *value)
{
    bool ok = false;
    *value = text.toDouble(&ok);
    return ok && std::isfinite(*value);
}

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

ViewerOptions::Outcome ViewerOptions::parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Shows the camera view with the pins of a GeoJSON file over it.\n"
        "Keys: space captures, left/right turn the simulated heading, up/down change the distance limit.");
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption pins("pins", "GeoJSON FeatureCollection of Point features (default: the bundled sample "
                                  "of Paris landmarks).", "FILE");
    const QCommandLineOption deviceOption("device", "Camera to start (default: the first one listed).", "NAME");
    const QCommandLineOption simulate("simulate", "Use the simulated device (default when no camera is present).");
    const QCommandLineOption noSimulate("no-simulate", "Use the real camera, compass and positioning only.");
    const QCommandLineOption positionOption("position", "Simulated position (default: 48.8421,2.3219, on Tour "
                                            "Montparnasse).", "LAT,LON");
    const QCommandLineOption headingOption("heading", "Simulated compass heading (default: 350).", "DEG");
    const QCommandLineOption sweepOption("sweep", "Turn the simulated heading by this many degrees per second.",
                                         "DEG_PER_S");
    const QCommandLineOption nmea("nmea", "Replay an NMEA log as the simulated position.", "FILE");
    const QCommandLineOption distanceOption("distance", "Draw only pins nearer than this (default: -1, no limit).",
                                            "METRES");
    const QCommandLineOption screenshot("screenshot", "Save a PNG of the window once the camera runs.", "FILE");
    const QCommandLineOption captureOption("capture", "Take one picture with the pins drawn in once the camera runs.");
    const QCommandLineOption quitAfter("quit-after", "Quit once the screenshot and picture asked for "
                                       "are saved, or after this many seconds, failing if they are not.", "SECONDS");
    parser.addOptions({ pins, deviceOption, simulate, noSimulate, positionOption, headingOption, sweepOption, nmea,
                        distanceOption, screenshot, captureOption, quitAfter });

    if (!parser.parse(arguments))
        return fail(parser.errorText());
    if (parser.isSet(help)) {
        QTextStream(stdout) << parser.helpText();
        m_exitCode = 0;
        return Outcome::Exit;
    }
    if (!parser.positionalArguments().isEmpty())
        return fail("unexpected argument " + parser.positionalArguments().first());
    if (parser.isSet(simulate) && parser.isSet(noSimulate))
        return fail("--simulate and --no-simulate exclude each other");

    if (parser.isSet(pins))
        pinsFile = parser.value(pins);
    device = parser.value(deviceOption);
    if (parser.isSet(simulate))
        simulation = Simulation::Always;
    else if (parser.isSet(noSimulate))
        simulation = Simulation::Never;
    if (parser.isSet(positionOption)) {
        position = toCoordinate(parser.value(positionOption));
        if (!position.isValid())
            return fail("--position needs LAT,LON in degrees, not " + parser.value(positionOption));
    }
    if (parser.isSet(headingOption) && !toFinite(parser.value(headingOption), &heading))
        return fail("--heading needs degrees, not " + parser.value(headingOption));
    if (parser.isSet(sweepOption) && !toFinite(parser.value(sweepOption), &sweep))
        return fail("--sweep needs degrees per second, not " + parser.value(sweepOption));
    nmeaFile = parser.value(nmea);
    for (const QCommandLineOption &option : { positionOption, headingOption, sweepOption, nmea }) {
        if (parser.isSet(option))
            simulatorOptionsGiven.append("--" + option.names().first());
    }

    if (parser.isSet(distanceOption)) {
        bool ok = false;
        distance = parser.value(distanceOption).toInt(&ok);
        if (!ok || distance < -1)
            return fail("--distance needs whole metres or -1, not " + parser.value(distanceOption));
    }
    screenshotFile = parser.value(screenshot);
    capture = parser.isSet(captureOption);
    if (parser.isSet(quitAfter)) {
        qreal seconds = 0;
        if (!toFinite(parser.value(quitAfter), &seconds) || seconds <= 0)
            return fail("--quit-after needs a number of seconds, not " + parser.value(quitAfter));
        quitAfterMs = int(std::lround(std::min(seconds, 1e6) * 1000));
    }
    return Outcome::Run;
}

ViewerOptions::Outcome ViewerOptions::fail(const QString &message)
{
    QTextStream(stderr) << "skyglass-viewer: " << message << "\nTry --help.\n";
    m_exitCode = 2;
    return Outcome::Exit;
}
