/*
 * Drives a QNativeCamera item through starting, painting, capturing, stopping, failing and losing
 * its camera, and checks the outcome against what the simulated device should have shown. Helpers
 * in the unnamed namespace work out the expected scene, count open descriptors, and plug or unplug
 * a camera; the tests mostly poll with QTRY macros, as states, frames and pictures come through
 * the event loop. The tests share one SimulatedDevice and one process-wide camera list, so init()
 * resets the first and cleanup() restores the second. initTestCase() has to run before them: it
 * initialises GStreamer for setPlugged() and enters an empty folder that the capture tests later
 * inspect.
 */
#include "debuglines.h"
#include "painted.h"
#include "release.h"
#include "../common/capturingcamera.h"
#include "../common/testpictures.h"
#include "../overlay/probedcamera.h"

#include <qnativecamera.h>
#include <simulateddevice.h>
#include <skyglasscameramodel.h>

#include <gst/gst.h>

#include <QCamera>
#include <QCameraDevice>
#include <QDir>
#include <QMediaDevices>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// The camera item on Qt 6, through Qt's own GStreamer backend streaming from
// the simulated cameras' GStreamer device.
namespace {

// In milliseconds, and an upper bound: the QTRY macros return as soon as their condition holds, so
// a generous value costs time only when a test fails.
const int startTimeout = 5000;
// Three seconds without a frame, and the time to notice.
const int watchdogTimeout = 8000;
const QString back = QStringLiteral("Simulated back camera");
const QString front = QStringLiteral("Simulated front camera");

// The search covers the item's whole QObject tree and gives null when no QCamera is below it.
QCamera *cameraOf(QNativeCamera &item)
{
    return item.findChild<QCamera *>();
}

// What `camera` sees at the simulated device's heading, as painted unscaled.
QImage sceneOf(const QString &camera, const QSize &size)
{
    QImage scene(size, QImage::Format_ARGB32);
    // The front camera looks the opposite way, hence the half turn: with the device heading east
    // it sees the west.
    SimulatedDevice::instance()->renderSceneInto(&scene, camera == front ? 180 : 0);
    // QImage's == takes images of different formats as unequal, and the live picture tests compare
    // this result with painted() that way.
    return scene.convertToFormat(QImage::Format_RGB32);
}

int entriesIn(const QString &folder)
{
    // QDir::System is needed for the descriptor folder: links to sockets, pipes and the like lead
    // to no existing file and would be left out. The descriptor opened to read the folder adds the
    // same amount to each count, so comparisons cancel it.
    return int(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
}

// The threads that Qt and GStreamer keep in their pools, which grow with the
// load, each hold one event descriptor for their event loop: the others.
int descriptorsBeyondThreads()
{
    // With 60 descriptors and 25 threads this gives 35. If a pool then grows by five threads with
    // their five event descriptors, 65 - 30 is still 35.
    return entriesIn(QStringLiteral("/proc/self/fd")) - entriesIn(QStringLiteral("/proc/self/task"));
}

// The simulated camera called `name` ("sim-front") leaves the device list or comes back.
void setPlugged(const char *name, bool plugged)
{
    GstDeviceProvider *provider = gst_device_provider_factory_get_by_name("skyglassdeviceprovider");
    QVERIFY(provider);
    // The emission itself is synchronous, but Qt's camera list follows later, so callers poll for
    // the effect.
    g_signal_emit_by_name(provider, plugged ? "plug" : "unplug", name);
    // The factory lookup returned a reference of its own, which has to be given back.
    gst_object_unref(provider);
}

// The distinct resolutions of the formats a camera offers, in its order.
QList<QSize> resolutionsOf(const QCameraDevice &camera)
{
    QList<QSize> sizes;
    const QList<QCameraFormat> formats = camera.videoFormats();
    for (const QCameraFormat &format : formats) {
        // A camera can offer one resolution in several pixel formats. Searching the list rather
        // than filling a set keeps the order of first appearance, which startWritesItsSetUpLines()
        // compares.
        if (!sizes.contains(format.resolution()))
            sizes << format.resolution();
    }
    return sizes;
}

// Gives the first match, which is enough when Qt lists a camera twice, and a null device when
// nothing matches; that one has no formats, so resolutionsOf() then returns an empty list.
QCameraDevice cameraDevice(const QString &description)
{
    const QList<QCameraDevice> cameras = QMediaDevices::videoInputs();
    for (const QCameraDevice &camera : cameras) {
        if (camera.description() == description)
            return camera;
    }
    return {};
}

// Records the pixel format of the frames that reach it.
class FormatCamera : public CapturingCamera
{
public:
    bool updateFrame(const QVideoFrame &frame) override
    {
        // Invalid frames are passed over, so once a format has been recorded the field does not
        // fall back to Format_Invalid.
        if (frame.isValid())
            lastFormat = frame.pixelFormat();
        return CapturingCamera::updateFrame(frame);
    }

    // Format_Invalid means that no valid frame has come yet, which bgraFramesFromTheCamera() waits
    // on. Atomic, so that the test can read it whichever thread delivers the frames.
    std::atomic<QVideoFrameFormat::PixelFormat> lastFormat{QVideoFrameFormat::Format_Invalid};
};

// Compares channel by channel, limit included, and ignores alpha. Against pure red with a
// tolerance of 24, (231, 24, 24) passes and (230, 0, 0) does not.
bool near(QRgb pixel, QRgb expected, int tolerance)
{
    return qAbs(qRed(pixel) - qRed(expected)) <= tolerance && qAbs(qGreen(pixel) - qGreen(expected)) <= tolerance
        && qAbs(qBlue(pixel) - qBlue(expected)) <= tolerance;
}

} // namespace

// Qt Test runs the private slots as tests in the order declared, with init() and cleanup() around
// each test and each row of its _data slot.
class TestQNativeCamera6 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void camerasListedOnceByDescription();
    void defaultCameraListedFirst();
    void startWritesItsSetUpLines();
    void startAndStop();
    void framesOnlyWhileActive();
    void livePictureShowsTheScene_data();
    void livePictureShowsTheScene();
    void frontCamera_data();
    void frontCamera();
    void bgraFramesFromTheCamera();
    void captureResolutionChoosesTheCameraFormat_data();
    void captureResolutionChoosesTheCameraFormat();
    void compositeDrawnOnTheCapturedPicture();
    void burstWaitsForTheCamera();
    void stopFailsTheWaitingPictures();
    void burstFromCaptureFinished();
    void framesThatStopAreAnError();
    void unpluggedCameraIsClosed();
    void unpluggedCameraDeletingItsItem();
    void otherCameraUnplugged();
    void releaseClosesTheCamera_data();
    void releaseClosesTheCamera();
    void startStopCyclesKeepNoFiles();

private:
    // Not a slot, so Qt Test does not take it for a test.
    void startActive(QNativeCamera &item, const QString &device);

    // Where a backend would write a capture of its own.
    QTemporaryDir workingDir;
};

void TestQNativeCamera6::initTestCase()
{
    // The same GStreamer as Qt's backend, for the device provider's hooks.
    gst_init(nullptr, nullptr);
    QVERIFY(workingDir.isValid());
    // The capture tests require the current folder to hold no files, so nothing in this program
    // may write to a relative path.
    QVERIFY(QDir::setCurrent(workingDir.path()));
    // A failure here keeps the tests from running at all, instead of letting them time out one by
    // one.
    QVERIFY2(!QMediaDevices::videoInputs().isEmpty(), "the simulated cameras are not on GST_PLUGIN_PATH");
}

void TestQNativeCamera6::init()
{
    SimulatedDevice::instance()->reset();
}

void TestQNativeCamera6::cleanup()
{
    // Done here and not at the end of the unplugging tests, because cleanup() also runs after a
    // test that failed halfway.
    setPlugged("sim-front", true);
    // The expression is evaluated again at each poll, so a fresh item reads the list each time.
    QTRY_COMPARE(QNativeCamera().availableDevices().size(), 2);
}

void TestQNativeCamera6::startActive(QNativeCamera &item, const QString &device)
{
    item.start(device);
    // Returns with the camera active but possibly before its first frame; tests that need frames
    // or a capture wait for those themselves.
    QTRY_COMPARE_WITH_TIMEOUT(item.cameraState(), QNativeCamera::ActiveState, startTimeout);
}

void TestQNativeCamera6::camerasListedOnceByDescription()
{
    const QNativeCamera item;
    const QStringList expected{back, front};
    QCOMPARE(item.availableDevices(), expected);
    // Once the event loop has run, Qt 6.4 lists each camera twice.
    QTRY_COMPARE(QMediaDevices::videoInputs().size(), 2 * expected.size());
    // Qt now holds four entries for the two cameras; the item must still give two names, in the
    // same order.
    QCOMPARE(item.availableDevices(), expected);
}

void TestQNativeCamera6::defaultCameraListedFirst()
{
    // Qt lists its cameras in no particular order; the default one is the back camera.
    QCOMPARE(QMediaDevices::defaultVideoInput().description(), back);
    // value(0) turns an empty list into an empty string, so that case fails as a comparison
    // instead of stopping the program.
    QCOMPARE(QNativeCamera().availableDevices().value(0), back);
}

void TestQNativeCamera6::startWritesItsSetUpLines()
{
    CapturingCamera item;
    DebugLines log;
    item.start(back);

    QStringList expected{QLatin1String("Opening device:  \"%1\"").arg(back), QStringLiteral("supported resolutions")};
    const QList<QSize> sizes = resolutionsOf(cameraDevice(back));
    QVERIFY(!sizes.isEmpty());
    for (const QSize &size : sizes)
        expected << QStringLiteral("%1 x %2").arg(size.width()).arg(size.height());
    // No resolution was set on this item, so its default is what the last line reports.
    expected << QStringLiteral("Resolution setted: \"1024\" x \"768\"");
    // Compared without any wait: start() must have written all its lines, in this order, by the
    // time it returns.
    QCOMPARE(log.lines, expected);
}

void TestQNativeCamera6::startAndStop()
{
    QNativeCamera item;
    // The signal is overloaded; qOverload<>() picks the variant without arguments.
    QSignalSpy stateChanges(&item, qOverload<>(&QNativeCamera::cameraStateChanged));
    item.start(back);
    QCOMPARE(item.cameraState(), QNativeCamera::UnloadedState); // the camera starts a second later
    QCOMPARE(item.currentDevice(), back);
    QTRY_COMPARE_WITH_TIMEOUT(item.cameraState(), QNativeCamera::ActiveState, startTimeout);
    // One change for the whole start: an intermediate state, if announced, would make this two.
    QCOMPARE(stateChanges.count(), 1);
    QPointer<QCamera> camera = cameraOf(item);
    QVERIFY(camera && camera->isActive());

    // Nothing below is polled: the state, the device name and the deletion of the QCamera must all
    // be settled when stop() returns.
    item.stop();
    QCOMPARE(item.cameraState(), QNativeCamera::UnloadedState);
    QCOMPARE(stateChanges.count(), 2);
    QCOMPARE(item.currentDevice(), QString());
    QVERIFY(camera.isNull());
}

void TestQNativeCamera6::framesOnlyWhileActive()
{
    CapturingCamera item;
    int framesWhenActive = -1;
    connect(&item, qOverload<>(&QNativeCamera::cameraStateChanged), this, [&] {
        // Takes the count once, inside the signal that announces the active state. A frame let
        // through earlier would make it greater than 0; -1 means the signal has not come.
        if (framesWhenActive < 0 && item.cameraState() == QNativeCamera::ActiveState)
            framesWhenActive = item.frames;
    });
    startActive(item, back);
    QCOMPARE(framesWhenActive, 0);
    QTRY_VERIFY_WITH_TIMEOUT(item.frames > 0, startTimeout);
}

void TestQNativeCamera6::livePictureShowsTheScene_data()
{
    QTest::addColumn<QString>("camera");
    QTest::addColumn<qreal>("heading");
    QTest::newRow("back camera, north") << back << 0.0;
    QTest::newRow("back camera, east") << back << 90.0;
    QTest::newRow("front camera, east") << front << 90.0;
}

void TestQNativeCamera6::livePictureShowsTheScene()
{
    QFETCH(QString, camera);
    QFETCH(qreal, heading);
    QVERIFY(SimulatedDevice::instance()->setHeading(heading));
    QNativeCamera item;
    // Resolution and item size are equal, so nothing is scaled and the painted picture can be
    // compared with the scene pixel for pixel.
    item.setResolution(QSize(640, 480));
    item.setSize(QSizeF(640, 480));
    item.start(camera);
    // No event loop has run since start(), so no frame can be showing yet.
    QVERIFY(isBlack(painted(item)));

    const QImage scene = sceneOf(camera, QSize(640, 480));
    QTRY_VERIFY_WITH_TIMEOUT(painted(item) == scene, startTimeout);
}

void TestQNativeCamera6::frontCamera_data()
{
    QTest::addColumn<QString>("camera");
    QTest::addColumn<bool>("front");
    QTest::newRow("back") << back << false;
    QTest::newRow("front") << front << true;
}

void TestQNativeCamera6::frontCamera()
{
    QFETCH(QString, camera);
    // Hides the camera name of the same spelling for the rest of this function.
    QFETCH(bool, front);
    QNativeCamera item;
    item.start(camera);
    QCOMPARE(item.frontCamera(), front);
    item.stop();
    // stop() empties currentDevice(), yet the answer must still be that of the camera last
    // started.
    QCOMPARE(item.frontCamera(), front);
}

// The camera's other format: Qt hands the frames over as BGRA8888.
void TestQNativeCamera6::bgraFramesFromTheCamera()
{
    FormatCamera item;
    item.setResolution(QSize(0, 0));
    item.setSize(QSizeF(640, 480));
    item.start(back);
    // start() creates the QCamera before returning, though it becomes active later.
    QCamera *camera = cameraOf(item);
    QVERIFY(camera);
    // Qt 6.4 loses a stream whose format changes while it first negotiates:
    // the change comes once frames flow.
    QTRY_VERIFY_WITH_TIMEOUT(item.lastFormat.load() != QVideoFrameFormat::Format_Invalid, startTimeout);
    QCameraFormat bgra;
    const QList<QCameraFormat> formats = camera->cameraDevice().videoFormats();
    for (const QCameraFormat &format : formats) {
        if (format.pixelFormat() == QVideoFrameFormat::Format_BGRA8888 && format.resolution() == QSize(640, 480))
            bgra = format;
    }
    QVERIFY(!bgra.isNull());
    camera->setCameraFormat(bgra);

    // The scene looks the same in both formats, so without this wait a frame from before the
    // change could satisfy the comparison below.
    QTRY_COMPARE_WITH_TIMEOUT(item.lastFormat.load(), QVideoFrameFormat::Format_BGRA8888, startTimeout);
    const QImage scene = sceneOf(back, QSize(640, 480));
    QTRY_VERIFY_WITH_TIMEOUT(painted(item) == scene, startTimeout);
}

void TestQNativeCamera6::captureResolutionChoosesTheCameraFormat_data()
{
    QTest::addColumn<QSize>("resolution");
    QTest::newRow("640 x 480") << QSize(640, 480);
    QTest::newRow("1024 x 768, the default") << QSize(1024, 768);
    QTest::newRow("1280 x 720") << QSize(1280, 720);
    QTest::newRow("1920 x 1080") << QSize(1920, 1080);
}

void TestQNativeCamera6::captureResolutionChoosesTheCameraFormat()
{
    QFETCH(QSize, resolution);
    CapturingCamera item;
    item.setResolution(resolution);
    startActive(item, back);
    // The format must match exactly; one of a nearby size with the picture scaled afterwards would
    // fail here.
    QCOMPARE(cameraOf(item)->cameraFormat().resolution(), resolution);
    QTRY_VERIFY_WITH_TIMEOUT(item.isReadyForCapture(), startTimeout);

    const int id = item.captureImage();
    QVERIFY(id >= 0);
    QTRY_COMPARE_WITH_TIMEOUT(item.captures.size(), 1, startTimeout);
    QCOMPARE(item.captures.first().first, id);
    QCOMPARE(item.captures.first().second.size(), resolution);
    // Into a picture: nothing is written.
    QCOMPARE(QDir::current().entryList(QDir::Files), QStringList());
}

// The overlay item draws its pins on the captured picture and writes one JPEG.
void TestQNativeCamera6::compositeDrawnOnTheCapturedPicture()
{
    const ScratchHome home;
    SimulatedDevice::instance()->setPosition(QGeoCoordinate(0, 0));
    QVERIFY(SimulatedDevice::instance()->setHeading(90));
    SkyglassCameraModel model;
    // A red pin straight ahead, due east of the observer.
    model.append({{"latitude", 0}, {"longitude", 0.01}, {"message", "East"}, {"infoBox", "red"}});
    // Declared after the model it points to, so it is destroyed first.
    ProbedCamera camera;
    camera.setSize(QSizeF(640, 480));
    camera.setModel(&model);
    // Heading and position reach the item through the event loop, and the pin's place depends on
    // both, so they must arrive before the capture.
    QTRY_COMPARE(camera.heading(), 90.0);
    QTRY_VERIFY(camera.observer().isValid());
    startActive(camera, back);
    QTRY_VERIFY_WITH_TIMEOUT(camera.isReadyForCapture(), startTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(camera.viewfinderRect().size(), QSizeF(1024, 768), startTimeout);
    const QRectF viewfinder = camera.viewfinderRect();
    QSignalSpy saved(&camera, &QNativeCamera::imageSaved);
    QSignalSpy finished(&camera, &QNativeCamera::captureFinished);
    int savedWhenFinished = -1;
    // Notes how many imageSaved signals came before captureFinished; the 1 expected below means
    // the file was announced first.
    connect(&camera, &QNativeCamera::captureFinished, this, [&] { savedWhenFinished = saved.count(); });

    const int id = camera.captureImage();
    QVERIFY(id >= 0);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, startTimeout);
    QCOMPARE(savedWhenFinished, 1);
    const QString fileName = saved.first().first().toString();
    QCOMPARE(finished.first(), (QList<QVariant>{id, fileName, QString()}));
    QCOMPARE(QFileInfo(fileName).absolutePath(), home.pictures());
    QCOMPARE(QDir(home.pictures()).entryList(QDir::Files), QStringList{QFileInfo(fileName).fileName()});
    QCOMPARE(QDir::current().entryList(QDir::Files), QStringList());

    const QImage picture(fileName);
    QCOMPARE(picture.size(), QSize(1024, 768));
    // The pin's square where it stood over the viewfinder; the scene elsewhere.
    const QPointF square = QPointF(245, 100) - viewfinder.topLeft();
    // JPEG is lossy, hence a tolerance where the live picture tests ask for equality.
    QVERIFY(near(picture.pixel(square.toPoint()), qRgb(255, 0, 0), 24));
    const QImage scene = sceneOf(back, picture.size());
    for (const QPoint &point : {QPoint(20, 700), QPoint(1000, 700), QPoint(900, 400)}) {
        QVERIFY2(near(picture.pixel(point), scene.pixel(point), 24),
                 qPrintable(QStringLiteral("at %1, %2").arg(point.x()).arg(point.y())));
    }
}

// Qt's control takes one picture at a time: the others wait their turn.
void TestQNativeCamera6::burstWaitsForTheCamera()
{
    CapturingCamera item;
    item.setResolution(QSize(640, 480));
    startActive(item, back);
    QTRY_VERIFY_WITH_TIMEOUT(item.isReadyForCapture(), startTimeout);
    QSignalSpy finished(&item, &QNativeCamera::captureFinished);
    QSignalSpy failed(&item, &QNativeCamera::captureFailed);

    QList<int> ids;
    // Nine requests fill the camera: one under way and eight waiting. The tenth, below, is
    // refused.
    for (int i = 0; i < 9; ++i)
        ids << item.captureImage();
    QVERIFY(!ids.contains(-1));
    QCOMPARE(QSet<int>(ids.cbegin(), ids.cend()).size(), ids.size());
    const QString busy = QStringLiteral("The camera is busy: 8 pictures are waiting for it");
    // Has to be registered before the call that logs the line; the test also fails if the message
    // never comes.
    QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("QNativeCamera: no picture: \"%1\"").arg(busy)));
    QCOMPARE(item.captureImage(), -1);
    QTRY_COMPARE(failed.count(), 1);
    QCOMPARE(failed.first().first().toString(), busy);

    // Nine pictures taken one after another get four times the usual limit, 20 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), ids.size(), 4 * startTimeout);
    QList<int> finishedIds;
    for (const QList<QVariant> &signal : qAsConst(finished)) {
        finishedIds << signal.at(0).toInt();
        QCOMPARE(signal.at(1).toString(), QString());
        QCOMPARE(signal.at(2).toString(), QString());
    }
    // Compares the order as well: pictures finish in the order they were asked for.
    QCOMPARE(finishedIds, ids);
    QCOMPARE(item.captures.size(), ids.size());
    for (int i = 0; i < ids.size(); ++i) {
        QCOMPARE(item.captures.at(i).first, ids.at(i));
        QCOMPARE(item.captures.at(i).second.size(), QSize(640, 480));
    }
    QCOMPARE(failed.count(), 1);
}

// The one under way and those waiting behind it.
void TestQNativeCamera6::stopFailsTheWaitingPictures()
{
    CapturingCamera item;
    startActive(item, back);
    QTRY_VERIFY_WITH_TIMEOUT(item.isReadyForCapture(), startTimeout);
    QSignalSpy finished(&item, &QNativeCamera::captureFinished);
    // The event loop does not run between these calls and stop(), so the requests are still open
    // when the camera closes.
    const QList<int> ids{item.captureImage(), item.captureImage(), item.captureImage()};
    QVERIFY(!ids.contains(-1));
    item.stop();
    QTRY_COMPARE(finished.count(), ids.size());
    const QString closed = QStringLiteral("The camera was closed before the picture was taken");
    // Each id is answered once, in order, with an empty file name and the reason.
    for (int i = 0; i < ids.size(); ++i)
        QCOMPARE(finished.at(i), (QList<QVariant>{ids.at(i), QString(), closed}));
    QVERIFY(item.captures.isEmpty());
}

// "Six in a row": each finished picture's handler asks for the next, while
// Qt's control is ready again.
void TestQNativeCamera6::burstFromCaptureFinished()
{
    CapturingCamera item;
    item.setResolution(QSize(640, 480));
    startActive(item, back);
    QTRY_VERIFY_WITH_TIMEOUT(item.isReadyForCapture(), startTimeout);
    QList<int> ids{item.captureImage()};
    QList<int> finishedIds;
    connect(&item, &QNativeCamera::captureFinished, this, [&](int id, const QString &, const QString &error) {
        QVERIFY(error.isEmpty());
        finishedIds << id;
        // The first request and five made from the handler give six; the sixth picture's handler
        // asks for no more.
        if (ids.size() < 6)
            ids << item.captureImage();
    });
    QTRY_COMPARE_WITH_TIMEOUT(finishedIds.size(), 6, 4 * startTimeout);
    QCOMPARE(finishedIds, ids);
    QVERIFY(!ids.contains(-1));
    QCOMPARE(item.captures.size(), 6);
}

void TestQNativeCamera6::framesThatStopAreAnError()
{
    CapturingCamera item;
    startActive(item, back);
    // The stall has to interrupt a running stream, so frames must have flowed first.
    QTRY_VERIFY_WITH_TIMEOUT(item.frames > 0, startTimeout);
    QSignalSpy errors(&item, &QNativeCamera::errorOccurred);
    DebugLines log;

    SimulatedDevice::instance()->setCameraStalled(true);
    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, watchdogTimeout);
    const QString message = QStringLiteral("The camera stopped delivering frames");
    QCOMPARE(errors.first().first().toString(), message);
    // The whole list is compared, so a message logged twice would fail.
    QCOMPARE(log.startingWith(QStringLiteral("QNativeCamera: camera error:")),
             QStringList{QStringLiteral("QNativeCamera: camera error: \"%1\"").arg(message)});
    // Qt still counts the camera active; frames that come again show.
    QCOMPARE(item.cameraState(), QNativeCamera::ActiveState);
    const int framesWhileStalled = item.frames;
    SimulatedDevice::instance()->setCameraStalled(false);
    QTRY_VERIFY_WITH_TIMEOUT(item.frames > framesWhileStalled, startTimeout);
}

void TestQNativeCamera6::unpluggedCameraIsClosed()
{
    CapturingCamera item;
    startActive(item, front);
    QTRY_VERIFY_WITH_TIMEOUT(item.frames > 0, startTimeout);
    QSignalSpy errors(&item, &QNativeCamera::errorOccurred);

    setPlugged("sim-front", false);
    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, startTimeout);
    QCOMPARE(errors.first().first().toString(), QStringLiteral("The camera \"%1\" is no longer available").arg(front));
    QCOMPARE(item.cameraState(), QNativeCamera::UnloadedState);
    // The QCamera still exists here, only inactive, whereas stop() deletes it.
    QVERIFY(!cameraOf(item)->isActive());

    // Its frames end, while another camera's go on.
    CapturingCamera other;
    startActive(other, back);
    // The other camera's frames serve as a clock: the first ten give frames still queued for the
    // closed camera time to drain, and during the next ten its count must not move.
    QTRY_VERIFY_WITH_TIMEOUT(other.frames >= 10, startTimeout);
    const int framesAfterClosing = item.frames;
    QTRY_VERIFY_WITH_TIMEOUT(other.frames >= 20, startTimeout);
    QCOMPARE(item.frames.load(), framesAfterClosing);
    // Reported once, however often Qt announces the list.
    QCOMPARE(errors.count(), 1);
}

void TestQNativeCamera6::unpluggedCameraDeletingItsItem()
{
    // A page that closes when its camera is reported gone.
    QPointer<CapturingCamera> item = new CapturingCamera;
    startActive(*item, front);
    const QPointer<QCamera> camera = cameraOf(*item);
    // The item is deleted inside its own signal, so the code that emits it must not touch the item
    // afterwards. QPointer turns null by itself.
    connect(item, &QNativeCamera::errorOccurred, this, [&] { delete item.data(); });
    setPlugged("sim-front", false);
    QTRY_VERIFY_WITH_TIMEOUT(item.isNull(), startTimeout);
    // Polled, as the QCamera may outlive the item until the event loop runs.
    QTRY_VERIFY(camera.isNull());
}

void TestQNativeCamera6::otherCameraUnplugged()
{
    CapturingCamera item;
    startActive(item, back);
    QSignalSpy errors(&item, &QNativeCamera::errorOccurred);
    // Read at run time instead of assuming two, since Qt may list each camera twice by now.
    const int listed = int(QMediaDevices::videoInputs().size());
    setPlugged("sim-front", false);
    QTRY_VERIFY(QMediaDevices::videoInputs().size() < listed);
    QCOMPARE(item.cameraState(), QNativeCamera::ActiveState);
    const int frames = item.frames;
    QTRY_VERIFY_WITH_TIMEOUT(item.frames > frames, startTimeout);
    QCOMPARE(errors.count(), 0);
}

void TestQNativeCamera6::releaseClosesTheCamera_data()
{
    addReleaseRows();
}

void TestQNativeCamera6::releaseClosesTheCamera()
{
    QFETCH(int, release);
    // Held by a unique_ptr so that a release can also consist of destroying the item.
    auto item = std::make_unique<CapturingCamera>();
    QPointer<QCamera> camera;
    // Remembers the QCamera while the item still has it, as it may be out of reach after the
    // release.
    connect(item.get(), &QNativeCamera::currentDeviceChanged, this, [&] {
        if (!camera && item)
            camera = cameraOf(*item);
    });
    // Starts as true so that the check below fails if the callback never runs.
    bool activeAfterStop = true;
    int framesAtStop = -1;
    releaseWhenActive(item, Release(release), back, startTimeout, [&] {
        activeAfterStop = camera && camera->isActive();
        framesAtStop = item->frames;
    });

    QVERIFY(!activeAfterStop);
    // Outside a signal the deletion must be complete when the release returns, so the other branch
    // does not poll.
    if (fromSignal(Release(release)))
        QTRY_VERIFY(camera.isNull()); // it outlives its own emission
    else
        QVERIFY(camera.isNull());
    if (item) {
        // Frames still queued for the released camera end with it.
        QCoreApplication::processEvents();
        QCOMPARE(item->frames.load(), framesAtStop);
    }
}

void TestQNativeCamera6::startStopCyclesKeepNoFiles()
{
    CapturingCamera item;
    int files = -1;
    // Round 0 sets the baseline and twenty more follow; one descriptor kept per round would put
    // the final count 20 above it.
    for (int i = 0; i <= 20; ++i) {
        item.start(back);
        QTRY_VERIFY_WITH_TIMEOUT(item.frames > 0, startTimeout);
        item.stop();
        // Without this the next round's wait would be met by frames of the previous one, and
        // stop() would come before the camera had streamed.
        item.frames = 0;
        // Whatever Qt and GStreamer open once, the first time, stays open.
        if (i == 0)
            files = descriptorsBeyondThreads();
    }
    QCOMPARE(descriptorsBeyondThreads(), files);
}

QTEST_MAIN(TestQNativeCamera6)
#include "tst_qnativecamera6.moc"
