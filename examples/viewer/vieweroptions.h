#ifndef VIEWEROPTIONS_H
#define VIEWEROPTIONS_H

#include <qnativecamera.h>

#include <QGeoCoordinate>
#include <QString>
#include <QStringList>

class QCommandLineParser;

/*
 * The viewer's command line. Values are checked here, so the rest of the
 * viewer only sees usable ones.
 */
class ViewerOptions
{
public:
    enum class Simulation { WhenNoCamera, Always, Never };

    enum class Outcome { Run, Exit };

    // --help and --version, answered before the display is opened: Exit when
    // one was given and printed, else Run.
    Outcome answerWithoutDisplay(const QStringList &arguments);
    // Run: the options are usable. Exit: an error was written; exitCode()
    // tells which.
    Outcome parse(const QStringList &arguments);
    int exitCode() const { return m_exitCode; }

    QString pinsFile = ":/sample/paris.geojson";
    QString device;                    // empty: the first camera listed
    Simulation simulation = Simulation::WhenNoCamera;
    // The sample's viewpoint: the roof terrace of Tour Montparnasse, looking
    // north over Paris, with north just right of the picture's centre.
    QGeoCoordinate position { 48.8421, 2.3219 };
    qreal heading = 350;
    qreal sweep = 0;
    QString nmeaFile;
    int distance = -1;
    // A phone camera's usual horizontal angle; 0: the fixed layout.
    qreal fieldOfView = 62;
    QNativeCamera::FillMode fillMode = QNativeCamera::Unscaled;
    qreal smoothing = 0;               // seconds; 0: each reading as it comes
    bool followTilt = false;
    QString screenshotFile;
    bool capture = false;
    QString picturesFolder;            // empty: the library's default
    int quitAfterMs = -1;              // negative: run until the window closes
    // The simulator's settings that were given on the command line.
    QStringList simulatorOptionsGiven;

private:
    static void describe(QCommandLineParser *parser);
    // Each returns an error message, or an empty string.
    QString readSimulator(const QCommandLineParser &parser);
    QString readView(const QCommandLineParser &parser);
    Outcome fail(const QString &message);

    int m_exitCode = 0;
};

#endif
