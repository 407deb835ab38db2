#include "complain.h"
#include "headlessrun.h"
#include "viewer.h"
#include "vieweroptions.h"

#include "skyglassqt_p.h"

#include <regularfile.h>
#include <simulateddevice.h>
#include <skyglasscamera.h>
#include <skyglasscameramodel.h>

#include <QAccelerometer>
#include <QCompass>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGeoPositionInfoSource>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTextStream>

#include <memory>

namespace {

constexpr qint64 LargestFile = 64 * 1024 * 1024;

// The installed layout next to the binary, else the build tree.
QString folder(const char *fromInstalledBinary, const char *inBuildTree)
{
    const QString installed = QDir(QCoreApplication::applicationDirPath()).filePath(fromInstalledBinary);
    return QDir::cleanPath(QFileInfo::exists(installed) ? installed : QString(inBuildTree));
}

// Qt's camera backend on Linux offers the V4L2 devices, /dev/video*. Qt
// itself cannot be asked first: it lists the cameras once per process, and
// the simulator's plugins would not be in that list when added afterwards.
bool hasCamera()
{
    return !QDir("/dev", "video*", QDir::Name, QDir::System).entryList().isEmpty();
}

bool useSimulator(ViewerOptions::Simulation simulation)
{
    switch (simulation) {
    case ViewerOptions::Simulation::Always:
        return true;
    case ViewerOptions::Simulation::Never:
        return false;
    case ViewerOptions::Simulation::WhenNoCamera:
        break;
    }
    return !hasCamera();
}

// Qt 6's GStreamer backend finds the simulated cameras as a device of the
// simulator's GStreamer plugin; its FFmpeg backend (the default on Linux from
// Qt 6.5) lists V4L2 nodes only, so the simulation asks for GStreamer's.
// GStreamer reads its plugin path once, when Qt first starts it.
void offerSimulatedCameras(const QString &simulatorFolder)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    qputenv("QT_MEDIA_BACKEND", "gstreamer");
    const QByteArray ours = QFile::encodeName(QDir(simulatorFolder).filePath("gstreamer"));
    const QByteArray others = qgetenv("GST_PLUGIN_PATH");
    qputenv("GST_PLUGIN_PATH", others.isEmpty() ? ours : ours + ':' + others);
#else
    Q_UNUSED(simulatorFolder)
#endif
}

void startSimulator(const ViewerOptions &options)
{
    // Before anything asks Qt for a camera, compass or position: Qt loads
    // each kind of plugin once, from the library paths known at that time.
    const QString simulatorFolder = folder(SKYGLASS_VIEWER_SIMULATOR_INSTALLED, SKYGLASS_VIEWER_SIMULATOR_BUILD);
    QCoreApplication::addLibraryPath(simulatorFolder);
    offerSimulatedCameras(simulatorFolder);
    SimulatedDevice *device = SimulatedDevice::instance();
    device->setPosition(options.position);
    device->setHeading(options.heading);
    device->setHeadingSweep(options.sweep);
    device->setFieldOfView(options.fieldOfView);
    if (!options.nmeaFile.isEmpty())
        device->setNmeaLog(options.nmeaFile);
}

// Qt's own backends only (on a Linux phone: iio-sensor-proxy, geoclue2),
// even where QT_PLUGIN_PATH names the simulator's plugins.
void hideSimulator()
{
    const QDir binary(QCoreApplication::applicationDirPath());
    const QStringList simulator = { QFileInfo(binary.filePath(SKYGLASS_VIEWER_SIMULATOR_INSTALLED)).canonicalFilePath(),
                                    QFileInfo(SKYGLASS_VIEWER_SIMULATOR_BUILD).canonicalFilePath() };
    for (const QString &path : QCoreApplication::libraryPaths()) {
        const QString canonical = QFileInfo(path).canonicalFilePath();
        if (!canonical.isEmpty() && simulator.contains(canonical))
            QCoreApplication::removeLibraryPath(path);
    }
}

// One line that names what serves: the first camera, the compass and
// accelerometer backends, and the default positioning source.
void printBackends()
{
    const auto orNone = [](const QString &name) { return name.isEmpty() ? QStringLiteral("none") : name; };
    const std::unique_ptr<QGeoPositionInfoSource> source(QGeoPositionInfoSource::createDefaultSource(nullptr));
    QTextStream(stdout) << "backends: camera " << orNone(QNativeCamera().availableDevices().value(0))
                        << ", compass " << orNone(QSensor::defaultSensorForType(SkyglassQt::sensorType<QCompass>()))
                        << ", accelerometer " << orNone(QSensor::defaultSensorForType(SkyglassQt::sensorType<QAccelerometer>()))
                        << ", position " << orNone(source ? source->sourceName() : QString()) << Qt::endl;
}

QUrl urlOf(const QString &fileName)
{
    if (!fileName.startsWith(':'))
        return QUrl::fromLocalFile(fileName);
    QUrl resource;
    resource.setScheme("qrc");
    resource.setPath(fileName.mid(1));
    return resource;
}

// Before the window opens, so that a file that cannot be used ends the viewer at once.
bool loadPins(SkyglassCameraModel *pins, const QString &fileName)
{
    QEventLoop loaded;
    QObject::connect(pins, &SkyglassCameraModel::statusChanged, &loaded, [&] {
        if (pins->status() != SkyglassCameraModel::Loading)
            loaded.quit();
    });
    pins->setSource(urlOf(fileName));
    if (pins->status() == SkyglassCameraModel::Loading)
        loaded.exec();
    return pins->status() == SkyglassCameraModel::Ready;
}

bool isCamera(const QString &name)
{
    return QNativeCamera().availableDevices().contains(name);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(SKYGLASS_VIEWER_NAME);
    QCoreApplication::setApplicationVersion(SKYGLASS_VIEWER_VERSION);
    ViewerOptions options;
    {
        // No display is needed to print the help or the version.
        const QCoreApplication noDisplay(argc, argv);
        if (options.answerWithoutDisplay(QCoreApplication::arguments()) == ViewerOptions::Outcome::Exit)
            return options.exitCode();
    }
    QGuiApplication app(argc, argv);
    if (options.parse(QCoreApplication::arguments()) == ViewerOptions::Outcome::Exit)
        return options.exitCode();
    SkyglassCameraModel pins;
    if (!loadPins(&pins, options.pinsFile)) {
        complain(pins.errorString());
        return 2;
    }
    QString nmeaError;
    if (!options.nmeaFile.isEmpty() && !RegularFile::check(options.nmeaFile, LargestFile, &nmeaError)) {
        complain(nmeaError);
        return 2;
    }

    const bool simulated = useSimulator(options.simulation);
    if (simulated) {
        startSimulator(options);
    } else {
        hideSimulator();
        if (!options.simulatorOptionsGiven.isEmpty())
            complain(options.simulatorOptionsGiven.join(", ") + " only steer the simulated device; ignored");
    }
    printBackends();
    if (!options.device.isEmpty() && !isCamera(options.device)) {
        complain("there is no camera " + options.device);
        return 2;
    }

    Viewer viewer(&pins, options.device, simulated, options.distance);
    viewer.setCameraView(options.fieldOfView, options.fillMode);
    viewer.setMotion(options.smoothing, options.followTilt);
    viewer.setPicturesFolder(options.picturesFolder);
    qmlRegisterSingletonInstance("SkyglassViewer", 1, 0, "Viewer", &viewer);

    QQmlApplicationEngine engine;
    engine.addImportPath(folder(SKYGLASS_VIEWER_QML_INSTALLED, SKYGLASS_VIEWER_QML_BUILD));
    engine.load(QUrl("qrc:/main.qml"));
    auto *window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    auto *camera = window ? window->findChild<SkyglassCamera *>() : nullptr;
    if (!camera)
        return 1;

    HeadlessRun run(window, camera, &viewer);
    run.setScreenshotFile(options.screenshotFile);
    run.setCapture(options.capture);
    run.start(options.quitAfterMs);
    return QGuiApplication::exec();
}
