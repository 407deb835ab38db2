// The camera item through the real QCamera and its capture control, on the
// simulated cameras of either Qt version (camerabackend.h says how each is
// reached). Each behaviour is one test on both; the few that rest on an
// interface one version alone has close the file, in a section each.
#include "camerabackend.h"
#include "debuglines.h"
#include "painted.h"
#include "release.h"
#include "../common/capturingcamera.h"
#include "../common/testpictures.h"
#include "../overlay/probedcamera.h"

#include <qnativecamera.h>
#include <simulateddevice.h>
#include <skyglasscameramodel.h>

#include <QDir>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

using namespace CameraBackend;

namespace {

// Milliseconds. The waiting macros return as soon as their condition holds, so this bounds a
// failing run and does not slow a passing one. The camera is started a second after start(), which
// leaves about four seconds for it to become active.
const int startTimeout = 5000;

// Names of the item's own signals in the order they are emitted.
class SignalLog : public QObject
{
    Q_OBJECT

public:
    // Starting at methodOffset() skips the signals inherited from QQuickItem, so geometry and
    // visibility changes stay out of the log. The connection is made through the meta-object, and
    // record() takes no arguments, which lets one slot receive signals of differing signatures.
    explicit SignalLog(QNativeCamera *camera)
    {
        const QMetaObject &meta = QNativeCamera::staticMetaObject;
        // The slot is found by its text, so the string must follow the method's name. An unknown
        // name gives index -1 and an invalid method; no signal would then be connected and the log
        // would stay empty, which destructionEmitsNothing() reads as success.
        const QMetaMethod record = staticMetaObject.method(staticMetaObject.indexOfSlot("record()"));
        for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
            if (meta.method(i).methodType() == QMetaMethod::Signal)
                connect(camera, meta.method(i), this, record);
        }
    }

    QStringList names;

private Q_SLOTS:
    // sender() and senderSignalIndex() have a meaning only while a slot runs for a signal, so the
    // name is taken here and not later. Arguments are dropped: tests that need a value read it
    // from the item or from a QSignalSpy.
    void record() { names << QString::fromLatin1(sender()->metaObject()->method(senderSignalIndex()).name()); }
};

// Runs a function for a signal connected by its QMetaMethod.
class FunctionReceiver : public QObject
{
    Q_OBJECT

public:
    explicit FunctionReceiver(std::function<void()> function) : function(std::move(function)) {}
    // connect() with a signal given as a QMetaMethod needs its receiver as a QMetaMethod too; a
    // lambda is not accepted there. This is what lets a test pick the signal by its text at run
    // time.
    QMetaMethod slot() const { return staticMetaObject.method(staticMetaObject.indexOfSlot("run()")); }

private Q_SLOTS:
    // The function may delete the item that is emitting. This receiver must outlive that, which it
    // does as a local of the test.
    void run() { function(); }

private:
    std::function<void()> function;
};

// Every settings signal the item announces as the camera becomes active, in order.
QStringList settingsSignals()
{
    // The order is part of the expectation: settingsSignalsComeBeforeActiveState() compares this
    // list with the end of what was logged. destructionFromItsOwnSignal_data() makes one row from
    // each name, so a name added here is tested there as well.
    QStringList names{
        QStringLiteral("digitalZoomChanged"),
        QStringLiteral("maximumDigitalZoomChanged"),
        QStringLiteral("exposureCompensationChanged"),
        QStringLiteral("exposureModeChanged"),
        QStringLiteral("supportedExposureModesChanged"),
        QStringLiteral("flashModeChanged"),
        QStringLiteral("supportedFlashModesChanged"),
        QStringLiteral("isoValueChanged"),
        QStringLiteral("supportedIsoValuesChanged"),
        QStringLiteral("whiteBalanceModeChanged"),
        QStringLiteral("supportedWhiteBalanceModesChanged"),
    };
    // The backend names the signals its Qt version does not announce. Removing them keeps the
    // order of the rest, and a name that is not in the list changes nothing.
    for (const QString &name : settingsSignalsMissing)
        names.removeOne(name);
    return names;
}

int entriesIn(const QString &folder)
{
    // QDir::System is needed for /proc/self/fd, where many entries are links to sockets and pipes
    // that a plain listing leaves out. A folder that cannot be read counts as 0. The descriptor
    // opened for the listing itself may be counted, equally on each call, so comparisons between
    // calls hold.
    return int(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
}

// The threads that Qt and GStreamer keep in their pools, which grow with the
// load, each hold one event descriptor for their event loop: the others.
int descriptorsBeyondThreads()
{
    // With 60 descriptors and 25 threads this gives 35. When a pool adds a thread and its event
    // descriptor, the counts become 61 and 26 and the result is still 35, while a leaked file
    // would raise it to 36.
    return entriesIn(QStringLiteral("/proc/self/fd")) - entriesIn(QStringLiteral("/proc/self/task"));
}

// Compares each colour channel by itself and ignores alpha. With a tolerance of 24 and an expected
// red of 255, 231 still passes and 230 does not. The captured picture is read back from a JPEG,
// whose compression shifts colours a little, so exact equality would fail there.
bool near(QRgb pixel, QRgb expected, int tolerance)
{
    return qAbs(qRed(pixel) - qRed(expected)) <= tolerance && qAbs(qGreen(pixel) - qGreen(expected)) <= tolerance
        && qAbs(qBlue(pixel) - qBlue(expected)) <= tolerance;
}

// The item's own wording, compared in full: it has to change together with the text the item
// reports.
const QString closedBeforeTaken = QStringLiteral("The camera was closed before the picture was taken");

} // namespace

// Qt Test runs the private slots in the order declared, once for each row where a matching _data()
// slot exists, with init() before each run. Tests make their own items but share the one simulated
// device and the working folder, so whatever they leave in either can be seen by the next.
class TestQNativeCamera : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void defaultsBeforeStart();
    void camerasListedOnceBackFirst();
    void startWritesItsSetUpLines();
    void startAndStop();
    void framesOnlyWhileActive();
    void livePictureShowsTheScene_data();
    void livePictureShowsTheScene();
    void settingsSignalsComeBeforeActiveState();
    void currentDeviceChangesTwicePerStart();
    void frontCamera_data();
    void frontCamera();
    void errorsAreSignalled_data();
    void errorsAreSignalled();
    void stopWithinFirstSecondNeverStartsCamera();
    void stopAndDestructionReleaseEverything();
    void stopAndRestartFromTheCamerasOwnSignal();
    void stopFromStartsOwnSignal_data();
    void stopFromStartsOwnSignal();
    void startFromTheReleasesSignal();
    void destructionFromItsOwnSignal_data();
    void destructionFromItsOwnSignal();
    void destructionEmitsNothing();
    void internalSlotsHiddenFromQml();
    void releaseClosesTheDevice_data();
    void releaseClosesTheDevice();
    void cameraStateReadsUnloadedWhenAnnounced_data();
    void cameraStateReadsUnloadedWhenAnnounced();
    void startStopCyclesKeepNoFiles();
    void bufferCaptureReachesImageAvailable();
    void captureFinishedEndsEachCapture_data();
    void captureFinishedEndsEachCapture();
    void burstFinishesInOrder();
    void burstFromCaptureFinished();
    void stopFinishesThePicturesNotArrived();
    void savedNamesReportedTogetherCarryTheLast();
    void captureWithoutDeviceIsRefused();
    void readyForCaptureFollowsTheCamera();
    void exposureBeforeStartTouchesNoCamera();
    void resolutionAppliedAtStart_data();
    void resolutionAppliedAtStart();
    void compositeDrawnOnTheCapturedPicture();

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    // Qt 5's own interfaces: the video surface, on which a backend presents
    // from any thread, the frames camerabin still holds, the capture
    // control's file destination, the locks and QCameraExposure.
    void framesInFlightNeverReachTheItem_data();
    void framesInFlightNeverReachTheItem();
    void framesFromAnotherThreadEndAtStop();
    void releasedExposureReachesNothing();
    void cameraSignalsRelayed_data();
    void cameraSignalsRelayed();
    void fileCaptureReportsImageSavedOnePassLater();
    void exposureAfterStartReachesCamera();
#else
    // Qt 6's own: the camera formats, frames that stop (its GStreamer backend
    // reports no error of its pipeline) and the GStreamer device list.
    void bgraFramesFromTheCamera();
    void framesThatStopAreAnError();
    void unpluggedCameraIsClosed();
    void unpluggedCameraDeletingItsItem();
    void otherCameraUnplugged();
    void cleanup();
#endif

private:
    void startActive(QNativeCamera &item, const QString &device);

    // Where captures to a relative file name, or a backend's own, land.
    QTemporaryDir workingDir;
};

// Runs once, before the first test. The standard paths are switched to their test locations here
// so that no item made later looks at the user's own folders.
void TestQNativeCamera::initTestCase()
{
    setUp();
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(workingDir.isValid());
    // Tests list the current folder to prove that a capture wrote no file there, so it has to
    // start empty. The temporary folder is a member and therefore lasts as long as the test
    // object.
    QVERIFY(QDir::setCurrent(workingDir.path()));
}

void TestQNativeCamera::init()
{
    // Tests such as errorsAreSignalled() set a fault and return without clearing it, and a failed
    // check leaves a test early. They rely on this reset, so a test must set the heading, frame
    // size or fault it needs by itself, after this point.
    SimulatedDevice::instance()->reset();
}

// A check that fails here records the failure but returns only from this helper; the calling test
// goes on with a camera that is not active. The wait spins the event loop, so signals of the
// start, and possibly first frames, have been handled when it returns.
void TestQNativeCamera::startActive(QNativeCamera &item, const QString &device)
{
    item.start(device);
    QTRY_COMPARE_WITH_TIMEOUT(item.cameraState(), QNativeCamera::ActiveState, startTimeout);
}

// Later tests build on these values: pictures are expected at 1024 x 768 wherever no resolution is
// set, and frontCamera() expects false after a start that names no listed camera.
void TestQNativeCamera::defaultsBeforeStart()
{
    const QNativeCamera item;
    QCOMPARE(item.cameraState(), QNativeCamera::UnloadedState);
    QCOMPARE(item.currentDevice(), QString());
    QCOMPARE(item.frontCamera(), false);
    QCOMPARE(item.resolution(), QSize(1024, 768));
    QCOMPARE(item.exposureCompensation(), 0.0);
}

// The platform lists its cameras in no particular order; the default one,
// the back camera, comes first.
void TestQNativeCamera::camerasListedOnceBackFirst()
{
    const QNativeCamera item;
    const QStringList expected{back, front};
    QCOMPARE(defaultCamera(), back);
    QCOMPARE(item.availableDevices(), expected);
    // The list is compared before and after this call, so neither an early answer nor a later one
    // may lose a camera, repeat one or change the order.
    settleCameraList();
    QCOMPARE(item.availableDevices(), expected);
}

// The lines are compared right after start() returns, with no event loop in between: the whole
// set-up is written inside start(), although the camera itself starts later.
void TestQNativeCamera::startWritesItsSetUpLines()
{
    QNativeCamera item;
    // The log is opened after the item is built and before start(), so that the comparison holds
    // start()'s lines and no others.
    DebugLines log;
    item.start(back);

    QStringList expected = QStringList{QLatin1String("Opening device:  \"%1\"").arg(back)} + destinationLines();
    expected << QStringLiteral("supported resolutions");
    // The sizes come from the backend in the order it gives them, and that order is expected in
    // the log. The list must not be empty, otherwise the loop would add nothing and the header
    // line alone would satisfy the test.
    const QList<QSize> sizes = resolutionsOf(item);
    QVERIFY(!sizes.isEmpty());
    for (const QSize &size : sizes)
        expected << QStringLiteral("%1 x %2").arg(size.width()).arg(size.height());
    expected << QStringLiteral("Resolution setted: \"1024\" x \"768\"");
    QCOMPARE(log.lines, expected);
}

void TestQNativeCamera::startAndStop()
{
    QNativeCamera item;
    QList<QNativeCamera::State> announced;
    // The handler reads the property instead of an argument, so the test also proves that
    // cameraState() already has its new value when the signal comes. qOverload<>() picks the form
    // of the signal without parameters.
    connect(&item, qOverload<>(&QNativeCamera::cameraStateChanged), this,
            [&] { announced << item.cameraState(); });
    item.start(back);
    QCOMPARE(item.cameraState(), QNativeCamera::UnloadedState); // the camera starts a second later
    QCOMPARE(item.currentDevice(), back);
    QTRY_COMPARE_WITH_TIMEOUT(item.cameraState(), QNativeCamera::ActiveState, startTimeout);
    // States on the way to active may be announced too, and which ones is left open. Fixed are the
    // last state and that the active one is announced exactly once.
    QCOMPARE(announced.last(), QNativeCamera::ActiveState);
    QCOMPARE(announced.count(QNativeCamera::ActiveState), 1);
    // A QPointer becomes null when its object is deleted, so the checks after stop() can ask
    // whether the camera is gone without touching freed memory.
    QPointer<QCamera> camera = cameraOf(item);
    QVERIFY(camera && isRunning(*camera));

    // Emptied so that the states checked below belong to stop() and not to the start.
    announced.clear();
    item.stop();
    QCOMPARE(item.cameraState(), QNativeCamera::UnloadedState);
    QCOMPARE(announced.last(), QNativeCamera::UnloadedState);
    QCOMPARE(announced.count(QNativeCamera::ActiveState), 0);
    QCOMPARE(item.currentDevice(), QString());
    // Not inside a signal of the camera: deleted at once.
    QVERIFY(camera.isNull());
}

void TestQNativeCamera::framesOnlyWhileActive()
{
    CapturingCamera item;
    // -1 means that the active state has not been announced yet. It has to differ from 0, the
    // result the test wants: at the first announcement of the active state no frame has reached
    // the item.
    int framesWhenActive = -1;
    connect(&item, qOverload<>(&QNativeCamera::cameraStateChanged), this, [&] {
        if (framesWhenActive < 0 && item.cameraState() == QNativeCamera::ActiveState)
            framesWhenActive = item.frames;
    });
    startActive(item, back);
    QCOMPARE(framesWhenActive, 0);
    QTRY_VERIFY_WITH_TIMEOUT(item.frames > 0, startTimeout);
}

void TestQNativeCamera::livePictureShowsTheScene_data()
{
    QTest::addColumn<QString>("camera");
    QTest::addColumn<qreal>("heading");
    QTest::newRow("back camera, north") << back << 0.0;
    QTest::newRow("back camera, east") << back << 90.0;
    QTest::newRow("front camera, east") << front << 90.0;
}

void TestQNativeCamera::livePictureShowsTheScene()
{
    QFETCH(QString, camera);
    QFETCH(qreal, heading);
    // The heading has to be set before the camera delivers frames and before the reference scene
    // is made, because both must show the same direction.
    QVERIFY(SimulatedDevice::instance()->setHeading(heading));
    QNativeCamera item;
    // Viewfinder frames of 640 x 480: the simulator's size on Qt 5, the camera format's on Qt 6.
    item.setResolution(QSize(640, 480));
    item.setSize(QSizeF(640, 480));
    item.start(camera);
    // start() has only scheduled the camera, so no frame can have come and the item still paints
    // black. This also shows that the match further down comes from a frame.
    QVERIFY(isBlack(painted(item)));

    const QImage scene = sceneOf(camera, QSize(640, 480));
    // Whole images are compared for equality. That works because frame, item and scene are all 640
    // x 480, so no scaling alters a pixel. The comparison is repeated since the first frames
    // arrive some time after start().
    QTRY_VERIFY_WITH_TIMEOUT(painted(item) == scene, startTimeout);
}

void TestQNativeCamera::settingsSignalsComeBeforeActiveState()
{
    QNativeCamera item;
    SignalLog log(&item);
    startActive(item, back);

    const QStringList opening{QStringLiteral("currentDeviceChanged"), QStringLiteral("currentDeviceChanged"),
                              QStringLiteral("frontCameraChanged")};
    // The capture control becomes ready once: on the way on Qt 5, once the
    // camera is active on Qt 6.
    QCOMPARE(log.names.removeAll(QStringLiteral("readyForCaptureChanged")), 1);
    // With readyForCaptureChanged taken out, the log is cut in three: the first 3 names, the
    // settings signals with the final state change, and whatever lies between. With 11 settings
    // signals the tail has 12 names, so a log of 17 leaves 17 - 3 - 12 = 2 in the middle.
    QCOMPARE(log.names.mid(0, 3), opening);
    const QStringList announced = settingsSignals() + QStringList{QStringLiteral("cameraStateChanged")};
    QCOMPARE(log.names.mid(log.names.size() - announced.size()), announced);
    const QStringList between = log.names.mid(3, log.names.size() - 3 - announced.size());
    // The middle part may hold state changes alone, in any number, none included. A settings
    // signal that came early would make the count smaller than the size.
    QCOMPARE(between.count(QStringLiteral("cameraStateChanged")), between.size());

    log.names.clear();
    item.stop();
    // Checked before takeLast(), which needs a name to take. Three is the least that fits: the
    // device name, the ready change and one state change, so at least one state change remains for
    // the last comparison.
    QVERIFY(log.names.size() >= 3);
    QCOMPARE(log.names.takeLast(), QStringLiteral("currentDeviceChanged"));
    QCOMPARE(log.names.removeAll(QStringLiteral("readyForCaptureChanged")), 1);
    QCOMPARE(log.names.count(QStringLiteral("cameraStateChanged")), log.names.size());
}

void TestQNativeCamera::currentDeviceChangesTwicePerStart()
{
    QStringList seen;
    QNativeCamera item;
    // Records the name as a handler would read it, not just that a signal came. start() announces
    // twice: once when the old device is let go and the name is empty, once with the new name.
    connect(&item, &QNativeCamera::currentDeviceChanged, this, [&] { seen << item.currentDevice(); });
    QSignalSpy frontChanges(&item, &QNativeCamera::frontCameraChanged);

    item.start(back);
    // The pointer to the first camera is kept over the second start(), to show that switching
    // makes a new camera and that the old one goes away in the end, at once or through the event
    // loop.
    QPointer<QCamera> first = cameraOf(item);
    item.start(front);
    QVERIFY(cameraOf(item) != first);
    QTRY_VERIFY(first.isNull());
    item.stop();

    // The first pair belongs to start(back), the second to start(front), and the last empty name
    // to stop(). The first start announces an empty name as well, although no camera was open
    // before it.
    QCOMPARE(seen, (QStringList{QString(), back, QString(), front, QString()}));
    // One for each start(), even the first, which leaves the value at false. stop() adds none,
    // because it keeps the value.
    QCOMPARE(frontChanges.count(), 2);
}

void TestQNativeCamera::frontCamera_data()
{
    QTest::addColumn<QString>("camera");
    QTest::addColumn<bool>("front");
    QTest::newRow("first listed") << back << false;
    QTest::newRow("another listed") << front << true;
    QTest::newRow("a name not listed leaves it") << QString() << false;
}

void TestQNativeCamera::frontCamera()
{
    QFETCH(QString, camera);
    QFETCH(bool, front);
    QNativeCamera item;
    item.start(camera);
    QCOMPARE(item.frontCamera(), front);
    item.stop();
    // stop() leaves frontCamera() at the value of the last start, so a binding on it does not flip
    // while the camera is closed.
    QCOMPARE(item.frontCamera(), front);
}

void TestQNativeCamera::errorsAreSignalled_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");

    QTest::newRow("a name not listed") << "unlisted" << "There is no camera named \"no-such-camera\"";
    QTest::newRow("a start that fails") << "start" << startFailure;
    QTest::newRow("a camera that vanishes") << "vanish" << disconnection;
    // The row exists where the backend can make a capture fail; elsewhere the test would wait for
    // an error that cannot come.
    if (capturesCanFail)
        QTest::newRow("a capture that fails") << "capture" << "The simulated camera failed to capture";
}

void TestQNativeCamera::errorsAreSignalled()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);

    QNativeCamera item;
    QSignalSpy errors(&item, &QNativeCamera::errorOccurred);
    if (fault == QLatin1String("unlisted")) {
        // The front camera is opened first because its value, true, differs from the default. Had
        // the unlisted name reset the property, it would now read false and the check below would
        // catch it.
        item.start(front);
        QVERIFY(item.frontCamera());
        QSignalSpy frontChanges(&item, &QNativeCamera::frontCameraChanged);
        item.start(QStringLiteral("no-such-camera"));
        // The open camera was closed, and nothing is opened in its place.
        QCOMPARE(item.currentDevice(), QString());
        QVERIFY(!cameraOf(item));
        QVERIFY(item.frontCamera());
        QCOMPARE(frontChanges.count(), 0);
    } else if (fault == QLatin1String("start")) {
        // This fault has to be in place before start(), whereas a camera can only vanish, or fail
        // a capture, once it is active. That is why the branches differ in their order.
        SimulatedDevice::instance()->setCameraStartFails(true);
        item.start(back);
    } else if (fault == QLatin1String("vanish")) {
        startActive(item, back);
        SimulatedDevice::instance()->disconnectCamera();
    } else {
        startActive(item, back);
        SimulatedDevice::instance()->setCaptureFails(true);
        item.captureImage();
    }
    // The four faults share one wait, the watchdog's. Where an error is found from frames that
    // stay away, as in framesThatStopAreAnError(), it comes only after the watchdog has waited.
    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, watchdogTimeout);
    QCOMPARE(errors.at(0).at(0).toString(), message);
}

void TestQNativeCamera::stopWithinFirstSecondNeverStartsCamera()
{
    QNativeCamera item;
    // An item has no size until it is given one; this gives the final check for black an area to
    // paint.
    item.setSize(QSizeF(64, 48));
    item.start(back);
    QPointer<QCamera> camera = cameraOf(item);
    // Part of the second before the camera is due to start goes by.
    QTest::qWait(200);
    item.stop();
    QVERIFY(!cameraOf(item));
    QTRY_VERIFY(camera.isNull());

    // Nothing starts, up to past the moment the start was due.
    QSignalSpy stateChanges(&item, qOverload<>(&QNativeCamera::cameraStateChanged));
    // The start was due 1000 ms after start() and 200 ms have gone by, so about 800 ms remain.
    // Waiting 1500 ms passes that moment by some 700 ms. wait() returns false when no signal came,
    // which is the result wanted.
    QVERIFY(!stateChanges.wait(1500));
    QCOMPARE(item.cameraState(), QNativeCamera::UnloadedState);
    QCOMPARE(SimulatedDevice::instance()->openCameras(), 0);
    QVERIFY(isBlack(painted(item)));
}

void TestQNativeCamera::stopAndDestructionReleaseEverything()
{
    // Held by pointer so that the destructor can be run in the middle of the test and its effects
    // checked afterwards.
    auto item = std::make_unique<CapturingCamera>();
    item->setSize(QSizeF(64, 48));
    startActive(*item, back);
    // A picture has to be on show first. Otherwise the black image after stop() would prove
    // nothing about the last frame being let go.
    QTRY_VERIFY_WITH_TIMEOUT(!isBlack(painted(*item)), startTimeout);
    QPointer<QCamera> camera = cameraOf(*item);
    QPointer<ImageCapture> capture = captureOf(*item);
    // The control must exist before stop(), or its pointer being null afterwards would say
    // nothing.
    QVERIFY(capture);

    item->stop();
    // No event loop runs between stop() and these checks, so they hold for stop() itself and not
    // for something it left to be done later.
    QVERIFY(!cameraOf(*item));
    QVERIFY(capture.isNull());
    QVERIFY(camera.isNull());
    QCOMPARE(item->cameraState(), QNativeCamera::UnloadedState);
    QCOMPARE(item->currentDevice(), QString());
    QVERIFY(isBlack(painted(*item)));

    // The second half destroys the item right after start(), while the camera exists but is not
    // yet due to start. The pending start must not keep the camera alive.
    item->start(back);
    camera = cameraOf(*item);
    // Created after start(), whose own two announcements would otherwise be counted as the
    // destructor's.
    QSignalSpy deviceChanges(item.get(), &QNativeCamera::currentDeviceChanged);
    item.reset();
    QVERIFY(camera.isNull());
    // Destruction announces nothing.
    QCOMPARE(deviceChanges.count(), 0);
}

void TestQNativeCamera::stopAndRestartFromTheCamerasOwnSignal()
{
    // A QML handler of cameraStateChanged may close or reopen the camera
    // while the camera is still emitting its state change.
    QNativeCamera item;
    int activations = 0;
    connect(&item, qOverload<>(&QNativeCamera::cameraStateChanged), &item, [&] {
        // stop() changes the state too and so calls this handler again from inside itself. Those
        // calls return here; without the test they would stop and count again without end.
        if (item.cameraState() != QNativeCamera::ActiveState)
            return;
        item.stop();
        // Traced: the first activation stops, counts 1 and starts again; the second counts 2 and
        // starts again; the third counts 3, which is not below 3, so the camera stays closed.
        // Three starts explain the wait of three timeouts.
        if (++activations < 3)
            item.start(back);
    });
    item.start(back);
    QTRY_COMPARE_WITH_TIMEOUT(activations, 3, 3 * startTimeout);
    QCOMPARE(item.cameraState(), QNativeCamera::UnloadedState);
    QCOMPARE(item.currentDevice(), QString());
}

void TestQNativeCamera::stopFromStartsOwnSignal_data()
{
    QTest::addColumn<QByteArray>("signal");
    QTest::newRow("currentDeviceChanged() with the new name") << QByteArray("currentDeviceChanged()");
    QTest::newRow("frontCameraChanged()") << QByteArray("frontCameraChanged()");
}

void TestQNativeCamera::stopFromStartsOwnSignal()
{
    // A QML handler that leaves the page as soon as the camera is chosen.
    QFETCH(QByteArray, signal);
    CapturingCamera item;
    QPointer<QCamera> opened;
    bool stopped = false;
    const auto stopOnce = [&] {
        // start() first announces an empty name for the release, which is not the moment wanted.
        // The flag limits the handler to one stop(), as further signals may come while the
        // abandoned start unwinds.
        if (item.currentDevice().isEmpty() || stopped)
            return;
        stopped = true;
        // Taken before stop(), because afterwards the item no longer has the camera to ask for.
        opened = cameraOf(item);
        item.stop();
    };
    if (signal.startsWith("current"))
        connect(&item, &QNativeCamera::currentDeviceChanged, this, stopOnce);
    else
        connect(&item, &QNativeCamera::frontCameraChanged, this, stopOnce);
    item.start(back);

    // The start is abandoned: nothing opened, and the camera it made is gone.
    QVERIFY(stopped);
    QVERIFY(!cameraOf(item));
    QCOMPARE(item.currentDevice(), QString());
    QCOMPARE(item.cameraState(), QNativeCamera::UnloadedState);
    QTRY_VERIFY(opened.isNull());
    QCOMPARE(SimulatedDevice::instance()->openCameras(), 0);
    QCOMPARE(item.frames.load(), 0);
}

void TestQNativeCamera::startFromTheReleasesSignal()
{
    // Switching devices while a handler of the release's state change opens
    // the first one again: at most one camera is open, and stop() closes it.
    CapturingCamera item;
    // The sequence is nested: start(front) releases the back camera, the handler sees the unloaded
    // state and calls start(back) inside it, and then the outer start() continues. The outer call
    // has to notice that a newer start has taken its place.
    startActive(item, back);
    bool restarted = false;
    connect(&item, qOverload<>(&QNativeCamera::cameraStateChanged), this, [&] {
        // Without the flag the handler would answer later unloaded states too, among them the one
        // from the stop() at the end, and open the camera again.
        if (!restarted && item.cameraState() == QNativeCamera::UnloadedState) {
            restarted = true;
            item.start(back);
        }
    });
    item.start(front);
    // Checked with no wait: the release and the nested start happen inside start(front). The
    // device named by the inner call is the one that stays.
    QVERIFY(restarted);
    QCOMPARE(item.currentDevice(), back);
    QTRY_COMPARE_WITH_TIMEOUT(item.cameraState(), QNativeCamera::ActiveState, startTimeout);
    QCOMPARE(SimulatedDevice::instance()->openCameras(), 1);

    item.stop();
    QCOMPARE(SimulatedDevice::instance()->openCameras(), 0);
    // No camera is left to present frames.
    QTRY_VERIFY(item.findChildren<QCamera *>().isEmpty());
}

void TestQNativeCamera::destructionFromItsOwnSignal_data()
{
    QTest::addColumn<QByteArray>("signal");
    // currentDeviceChanged() comes twice in a start, so the signal's text alone does not say which
    // emission is meant. The name being empty or not tells the two apart.
    QTest::addColumn<bool>("withDevice"); // what currentDevice() reads when it comes
    QTest::newRow("currentDeviceChanged() of the release") << QByteArray("currentDeviceChanged()") << false;
    QTest::newRow("currentDeviceChanged() with the new name") << QByteArray("currentDeviceChanged()") << true;
    QTest::newRow("frontCameraChanged()") << QByteArray("frontCameraChanged()") << true;
    for (const QString &name : settingsSignals())
        QTest::addRow("%s()", qPrintable(name)) << (name + QStringLiteral("()")).toLatin1() << true;
    QTest::newRow("cameraStateChanged()") << QByteArray("cameraStateChanged()") << true;
}

void TestQNativeCamera::destructionFromItsOwnSignal()
{
    // A handler that closes the page holding the item: README says it may.
    QFETCH(QByteArray, signal);
    QFETCH(bool, withDevice);
    // A plain object and no owning pointer, because the handler deletes it. The QPointer shows
    // when that has happened and keeps later emissions from using it.
    QPointer<CapturingCamera> item = new CapturingCamera;
    // For the release row a camera is opened first, so that the start() below has a running one to
    // release when the signal comes.
    if (!withDevice)
        startActive(*item, back);
    const QMetaObject &meta = QNativeCamera::staticMetaObject;
    // indexOfSignal() wants the exact normalised signature, parentheses included. A misspelt one
    // gives -1 and an invalid method, which is caught next instead of ending in a wait that times
    // out.
    const QMetaMethod emitted = meta.method(meta.indexOfSignal(signal.constData()));
    QVERIFY(emitted.isValid());
    QPointer<QCamera> camera;
    const auto destroyItem = [&] {
        // True when the emission is not the one the row wants. With withDevice true and an empty
        // name it compares true with true and returns; with withDevice false and a name set it
        // compares false with false and returns as well.
        if (!item || item->currentDevice().isEmpty() == withDevice)
            return;
        // The states before the active one are passed over, so that the item is destroyed while
        // its camera is running.
        if (signal == "cameraStateChanged()" && item->cameraState() != QNativeCamera::ActiveState)
            return;
        camera = cameraOf(*item);
        // Deleted directly and not with deleteLater(): when the handler returns, the code that
        // emitted the signal finds its object gone and must not touch a member again.
        delete item.data();
    };
    // Through the meta-object, as QML connects.
    FunctionReceiver receiver(destroyItem);
    QVERIFY(connect(item, emitted, &receiver, receiver.slot()));
    // For the signals emitted by start() itself, the item is already destroyed when this call
    // returns, so nothing after it may use the item without asking the QPointer.
    item->start(back);

    QTRY_VERIFY_WITH_TIMEOUT(item.isNull(), startTimeout);
    QTRY_VERIFY(camera.isNull());
    QCOMPARE(SimulatedDevice::instance()->openCameras(), 0);
}

void TestQNativeCamera::destructionEmitsNothing()
{
    // Handlers would run on an object whose subclass is destroyed already.
    auto item = std::make_unique<CapturingCamera>();
    startActive(*item, back);
    // Connected once the camera is active, so that the log can hold the destructor's signals
    // alone. The item still has an open camera at this point and therefore something to release.
    SignalLog log(item.get());
    item.reset();
    QCOMPARE(log.names, QStringList());
    QCOMPARE(SimulatedDevice::instance()->openCameras(), 0);
}

void TestQNativeCamera::internalSlotsHiddenFromQml()
{
    // QML calls through the meta-object; only the capture control reports saved files.
    QNativeCamera item;
    QSignalSpy saved(&item, &QNativeCamera::imageSaved);
    // invokeMethod() returns false when the meta-object has no such method, which is the result
    // wanted. The argument types must follow the C++ method's, or the call would be refused for a
    // mismatch and prove nothing. C++ code can still call it, as
    // savedNamesReportedTogetherCarryTheLast() does.
    QVERIFY(!QMetaObject::invokeMethod(&item, "handleImageSaved", Q_ARG(int, 7), Q_ARG(QString, "/etc/passwd")));
    QVERIFY(!QMetaObject::invokeMethod(&item, "emitImageSavedSignal"));
    // A signal queued by mistake would come in this pass, so the count is read after it.
    QCoreApplication::processEvents();
    QCOMPARE(saved.count(), 0);
}

void TestQNativeCamera::releaseClosesTheDevice_data()
{
    addReleaseRows();
}

void TestQNativeCamera::releaseClosesTheDevice()
{
    QFETCH(int, release);
    QPointer<QCamera> camera;
    QPointer<ImageCapture> capture;
    auto item = std::make_unique<CapturingCamera>();
    // A plain pointer for the lambda, since the release under test may empty the unique_ptr. It is
    // used only inside signals of the item, while that exists.
    CapturingCamera *opened = item.get();
    connect(opened, &QNativeCamera::currentDeviceChanged, this, [&] {
        // The first announcement comes when there is no camera yet and leaves the pointers null; a
        // later one fills them. Once set they are kept, so they go on following the camera that is
        // to be released.
        if (!camera)
            camera = cameraOf(*opened);
        if (!capture)
            capture = captureOf(*opened);
    });
    // Each starts at a value the checks reject, so the test fails if the function given to
    // releaseWhenActive() is never run.
    int openAfterStop = -1;
    bool runningAfterStop = true;
    int framesAtStop = -1;
    releaseWhenActive(item, Release(release), back, startTimeout, [&] {
        openAfterStop = SimulatedDevice::instance()->openCameras();
        runningAfterStop = camera && isRunning(*camera);
        framesAtStop = item->frames;
    });

    // The device is closed by stop() itself, wherever it is called from,
    // except where a Qt 6 camera outlives its own emission.
    QCOMPARE(openAfterStop, fromSignal(Release(release)) ? openWhileEmitting : 0);
    QVERIFY(!runningAfterStop);
    if (fromSignal(Release(release))) {
        // The camera outlives its own emission; the event loop deletes it.
        QTRY_VERIFY(camera.isNull());
    } else {
        // Nothing waits for an event loop: there may be none any more.
        QVERIFY(camera.isNull());
    }
    QVERIFY(capture.isNull());
    QCOMPARE(SimulatedDevice::instance()->openCameras(), 0);
    // Some releases destroy the item, and then there is no frame count left to compare.
    if (item) {
        // Frames still queued for the released camera end with it.
        QCoreApplication::processEvents();
        QCOMPARE(item->frames.load(), framesAtStop);
    }
}

void TestQNativeCamera::cameraStateReadsUnloadedWhenAnnounced_data()
{
    addReleaseRows();
}

void TestQNativeCamera::cameraStateReadsUnloadedWhenAnnounced()
{
    // A binding on cameraState reads the property when the signal comes.
    QFETCH(int, release);
    QList<QNativeCamera::State> announced;
    auto item = std::make_unique<CapturingCamera>();
    QNativeCamera *watched = item.get();
    connect(watched, qOverload<>(&QNativeCamera::cameraStateChanged), this,
            [&] { announced << watched->cameraState(); });
    QList<QNativeCamera::State> announcedByStop;
    // The list is copied at the moment of the release, so that states announced later cannot hide
    // a wrong last value.
    releaseWhenActive(item, Release(release), back, startTimeout, [&] { announcedByStop = announced; });

    QVERIFY(!announcedByStop.isEmpty());
    QCOMPARE(announcedByStop.last(), QNativeCamera::UnloadedState);
}

void TestQNativeCamera::startStopCyclesKeepNoFiles()
{
    CapturingCamera item;
    int files = -1;
    // 21 rounds: the first sets the baseline, the other 20 are measured against it. One descriptor
    // lost in each round would show as a difference of 20, far from any chance variation.
    for (int i = 0; i <= 20; ++i) {
        item.start(back);
        QTRY_VERIFY_WITH_TIMEOUT(item.frames > 0, startTimeout);
        item.stop();
        // Without this, the wait in the next round would be met by the old count and the camera
        // stopped before it had delivered a frame. It comes after stop(), when no more frames are
        // added.
        item.frames = 0;
        // Whatever Qt and GStreamer open once, the first time, stays open.
        if (i == 0)
            files = descriptorsBeyondThreads();
    }
    QCOMPARE(descriptorsBeyondThreads(), files);
}

void TestQNativeCamera::bufferCaptureReachesImageAvailable()
{
    CapturingCamera item;
    startActive(item, back);
    QTRY_VERIFY_WITH_TIMEOUT(item.isReadyForCapture(), startTimeout);
    QSignalSpy saved(&item, &QNativeCamera::imageSaved);
    // Opened when the camera is ready, so the set-up lines of start() are left out and the first
    // line is the capture's.
    DebugLines log;

    item.captureImage();
    QTRY_COMPARE_WITH_TIMEOUT(item.captures.size(), 1, startTimeout);

    const int id = item.captures.first().first;
    const QStringList asked{QStringLiteral("QNativeCamera capture"),
                            QStringLiteral("QStackCamera::imageExposed id \"%1\"").arg(id)};
    // The request's two lines have a fixed order on both versions. The two that follow do not, so
    // they are sorted and then compared: "QNative" comes before "QStack".
    QCOMPARE(log.lines.mid(0, 2), asked);
    // The picture and its preview in the control's order: the preview first on Qt 5, the picture on Qt 6.
    QStringList delivered = log.lines.mid(2);
    delivered.sort();
    QCOMPARE(delivered, (QStringList{QStringLiteral("QNativeCamera captured id: \"%1\"").arg(id),
                                     QStringLiteral("QStackCamera::imageCaptured id: \"%1\"").arg(id)}));
    QCOMPARE(pictureSize(item.captures.first().second), QSize(1024, 768));
    QCOMPARE(saved.count(), 0);
    // Into a picture: nothing is written.
    QCOMPARE(QDir::current().entryList(QDir::Files), QStringList());
}

void TestQNativeCamera::captureFinishedEndsEachCapture_data()
{
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QStringList>("signalOrder");
    // The expected order of signals. imageSaved is in neither row, so a capture into a buffer must
    // not report a saved file.
    QTest::newRow("into a buffer") << false << QStringList{"captureFinished"};
    if (capturesCanFail)
        QTest::newRow("failed") << true << QStringList{"errorOccurred", "captureFinished"};
}

void TestQNativeCamera::captureFinishedEndsEachCapture()
{
    QFETCH(bool, fails);
    QFETCH(QStringList, signalOrder);
    CapturingCamera item;
    startActive(item, back);
    QTRY_VERIFY_WITH_TIMEOUT(item.isReadyForCapture(), startTimeout);
    SimulatedDevice::instance()->setCaptureFails(fails);
    QStringList order;
    // Three handlers write into one list because separate spies could count the signals but not
    // tell which came first.
    connect(&item, &QNativeCamera::imageSaved, this, [&] { order << "imageSaved"; });
    connect(&item, &QNativeCamera::errorOccurred, this, [&] { order << "errorOccurred"; });
    QSignalSpy finished(&item, &QNativeCamera::captureFinished);
    connect(&item, &QNativeCamera::captureFinished, this, [&] { order << "captureFinished"; });

    const int id = item.captureImage();
    QVERIFY(id >= 0);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, startTimeout);
    SimulatedDevice::instance()->setCaptureFails(false);
    const QString error = fails ? QStringLiteral("The simulated camera failed to capture") : QString();
    // The three arguments are the id, the file name and the error. The name is empty in both rows,
    // and the error is empty exactly when the capture succeeded.
    QCOMPARE(finished.first(), (QList<QVariant>{id, QString(), error}));
    QCOMPARE(item.captures.size(), fails ? 0 : 1);
    QCOMPARE(order, signalOrder);
    // One more pass of the event loop gives a second captureFinished() the chance to come before
    // the count is read again.
    QCoreApplication::processEvents();
    QCOMPARE(finished.count(), 1);
}

// Each request ends once, under the id it was given, in the order asked.
// Qt 5's control takes more than it takes at once without a word; Qt 6's
// takes one at a time, eight wait their turn, and the rest are refused.
void TestQNativeCamera::burstFinishesInOrder()
{
    CapturingCamera item;
    item.setResolution(QSize(640, 480));
    startActive(item, back);
    QTRY_VERIFY_WITH_TIMEOUT(item.isReadyForCapture(), startTimeout);
    QSignalSpy finished(&item, &QNativeCamera::captureFinished);
    QSignalSpy failed(&item, &QNativeCamera::captureFailed);

    QList<int> asked;
    // No event loop runs between the requests, so no picture can be finished and make room for
    // another: the number accepted depends on the queue alone.
    for (int i = 0; i < 40; ++i)
        asked << item.captureImage();
    // The first requests are the ones accepted. With one under way and eight waiting, 9 of 40 get
    // an id and 31 are refused. If picturesTakenAtOnce is more than 40, mid() returns the whole
    // list and nothing counts as refused.
    const QList<int> ids = asked.mid(0, picturesTakenAtOnce);
    QVERIFY(!ids.contains(-1));
    // A set drops duplicates, so equal sizes mean that no id was given twice.
    QCOMPARE(QSet<int>(ids.cbegin(), ids.cend()).size(), ids.size());
    const int refused = asked.size() - ids.size();
    // The accepted part is known to hold no -1, so this count places each refusal behind the last
    // accepted request.
    QCOMPARE(asked.count(-1), refused);
    QTRY_COMPARE(failed.count(), refused);
    for (const QList<QVariant> &signal : qAsConst(failed))
        QCOMPARE(signal.first().toString(), QStringLiteral("The camera is busy: 8 pictures are waiting for it"));

    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), ids.size(), 4 * startTimeout);
    QList<int> finishedIds;
    for (const QList<QVariant> &signal : qAsConst(finished)) {
        finishedIds << signal.at(0).toInt();
        QCOMPARE(signal.at(1).toString(), QString());
        QCOMPARE(signal.at(2).toString(), QString());
    }
    QCOMPARE(finishedIds, ids);
    QCOMPARE(item.captures.size(), ids.size());
    for (int i = 0; i < ids.size(); ++i) {
        QCOMPARE(item.captures.at(i).first, ids.at(i));
        QCOMPARE(pictureSize(item.captures.at(i).second), QSize(640, 480));
    }
    // Asked again at the end: where no refusal is expected, the wait above is met at once and
    // would miss a failure that came with the pictures.
    QCOMPARE(failed.count(), refused);
}

// "Six in a row": each finished picture's handler asks for the next, while
// the control is ready again.
void TestQNativeCamera::burstFromCaptureFinished()
{
    CapturingCamera item;
    item.setResolution(QSize(640, 480));
    startActive(item, back);
    QTRY_VERIFY_WITH_TIMEOUT(item.isReadyForCapture(), startTimeout);
    // This request sets the chain going. Each finished picture asks for the next until six ids
    // exist, so the sixth finish asks for nothing and the chain ends.
    QList<int> ids{item.captureImage()};
    QList<int> finishedIds;
    connect(&item, &QNativeCamera::captureFinished, this, [&](int id, const QString &, const QString &error) {
        // A failed check in a lambda leaves the lambda only. No further picture is asked for then,
        // and the wait below times out.
        QVERIFY(error.isEmpty());
        finishedIds << id;
        if (ids.size() < 6)
            ids << item.captureImage();
    });
    QTRY_COMPARE_WITH_TIMEOUT(finishedIds.size(), 6, 4 * startTimeout);
    QCOMPARE(finishedIds, ids);
    QVERIFY(!ids.contains(-1));
    QCOMPARE(item.captures.size(), 6);
}

// The one under way and those waiting behind it.
void TestQNativeCamera::stopFinishesThePicturesNotArrived()
{
    CapturingCamera item;
    startActive(item, back);
    QTRY_VERIFY_WITH_TIMEOUT(item.isReadyForCapture(), startTimeout);
    QSignalSpy finished(&item, &QNativeCamera::captureFinished);
    // The elements of a braced list are evaluated from left to right, so the ids stand in the
    // order asked, which the comparison below depends on.
    const QList<int> ids{item.captureImage(), item.captureImage(), item.captureImage()};
    QVERIFY(!ids.contains(-1));
    item.stop();
    QCOMPARE(finished.count(), 0); // from the event loop
    QTRY_COMPARE(finished.count(), ids.size());
    for (int i = 0; i < ids.size(); ++i)
        QCOMPARE(finished.at(i), (QList<QVariant>{ids.at(i), QString(), closedBeforeTaken}));
    QVERIFY(item.captures.isEmpty());
}

void TestQNativeCamera::savedNamesReportedTogetherCarryTheLast()
{
    QNativeCamera item;
    QSignalSpy saved(&item, &QNativeCamera::imageSaved);
    // Both names are handed over before the event loop runs. Two signals follow, one for each
    // call, but both carry the name that was current when they were sent, the second.
    item.handleImageSaved(1, QStringLiteral("first.jpg"));
    item.handleImageSaved(2, QStringLiteral("second.jpg"));
    QCOMPARE(saved.count(), 0);

    QTRY_COMPARE(saved.count(), 2);
    QCOMPARE(saved.at(0).at(0).toString(), QStringLiteral("second.jpg"));
    QCOMPARE(saved.at(1).at(0).toString(), QStringLiteral("second.jpg"));
}

void TestQNativeCamera::captureWithoutDeviceIsRefused()
{
    CapturingCamera item;
    QSignalSpy failed(&item, &QNativeCamera::captureFailed);
    QSignalSpy finished(&item, &QNativeCamera::captureFinished);
    DebugLines log;
    QCOMPARE(item.isReadyForCapture(), false);
    // A refused request is told in two ways: -1 at once for the caller, and captureFailed() with
    // the reason later. The request line is written to the log even so.
    QCOMPARE(item.captureImage(), -1);
    QCOMPARE(failed.count(), 0); // from the event loop
    QTRY_COMPARE(failed.count(), 1);
    QCOMPARE(failed.at(0).at(0).toString(), QStringLiteral("The camera is not ready to capture"));
    QCOMPARE(log.count(QStringLiteral("QNativeCamera capture")), 1);
    QVERIFY(item.captures.isEmpty());
    // A request refused has no id to finish.
    QCOMPARE(finished.count(), 0);
}

void TestQNativeCamera::readyForCaptureFollowsTheCamera()
{
    CapturingCamera item;
    QList<bool> announced;
    connect(&item, &QNativeCamera::readyForCaptureChanged, this, [&] { announced << item.isReadyForCapture(); });
    item.start(back);
    QCOMPARE(item.isReadyForCapture(), false); // the camera starts a second later
    QTRY_COMPARE_WITH_TIMEOUT(item.isReadyForCapture(), true, startTimeout);
    // One announcement is expected, with true. A first one carrying false would repeat the value
    // the item already had.
    QCOMPARE(announced, QList<bool>{true});
    const int id = item.captureImage();
    QVERIFY(id >= 0);
    QTRY_COMPARE_WITH_TIMEOUT(item.captures.size(), 1, startTimeout);
    QCOMPARE(item.captures.first().first, id);
    item.stop();
    QCOMPARE(item.isReadyForCapture(), false);
    // Qt 6's control is busy while it takes a picture, Qt 5's never: each
    // change is announced once, and the last is the stop.
    QCOMPARE(announced.last(), false);
    // Neighbours must differ. A run of true, false, true, false passes, as does true, false; a
    // false announced twice in a row would not.
    for (int i = 1; i < announced.size(); ++i)
        QVERIFY(announced.at(i) != announced.at(i - 1));
}

void TestQNativeCamera::exposureBeforeStartTouchesNoCamera()
{
    QNativeCamera item;
    QSignalSpy changes(&item, &QNativeCamera::exposureCompensationChanged);
    {
        // The braces end this log before start() is called, whose own lines would break the
        // comparison.
        DebugLines log;
        item.setExposureCompensation(0.5);
        QCOMPARE(log.lines, QStringList{QStringLiteral("QNativeCamera: exposure compensation passed: \"0.5\"")});
    }
    QCOMPARE(changes.count(), 1);
    QCOMPARE(item.exposureCompensation(), 0.5);

    item.start(back);
    // The value is kept by the item but not handed to the camera it opens: the camera stands at
    // 0.0 while the property still reads 0.5.
    QCOMPARE(exposureOf(item), 0.0);
    QCOMPARE(item.exposureCompensation(), 0.5);
}

void TestQNativeCamera::resolutionAppliedAtStart_data()
{
    QTest::addColumn<QSize>("resolution");
    QTest::addColumn<bool>("applied");
    QTest::newRow("1024 x 768, the default") << QSize(1024, 768) << true;
    QTest::newRow("640 x 480") << QSize(640, 480) << true;
    QTest::newRow("1280 x 720") << QSize(1280, 720) << true;
    QTest::newRow("1920 x 1080") << QSize(1920, 1080) << true;
    QTest::newRow("0 x 0 applies no settings") << QSize(0, 0) << false;
}

void TestQNativeCamera::resolutionAppliedAtStart()
{
    QFETCH(QSize, resolution);
    QFETCH(bool, applied);
    CapturingCamera item;
    QSignalSpy changes(&item, &QNativeCamera::resolutionChanged);
    // Besides keeping the text out of the output, this fails the test when the message never
    // comes. It has to be set up before the call that writes it. The double space is part of the
    // text.
    QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("Setting resolution to  \"%1\" x \"%2\"")
                                                    .arg(resolution.width()).arg(resolution.height())));
    item.setResolution(resolution);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.first().first().toSize(), resolution);

    DebugLines log;
    startActive(item, back);
    // QSize() is the invalid size, -1 x -1, and stands for no settings applied. It is not the same
    // as the QSize(0, 0) given in the last row.
    QCOMPARE(appliedResolution(item), applied ? resolution : QSize());
    QCOMPARE(log.startingWith(QStringLiteral("Resolution setted:")).size(), applied ? 1 : 0);

    // An open camera keeps its resolution until the next start.
    item.setResolution(QSize(320, 240));
    QCOMPARE(item.resolution(), QSize(320, 240));
    QCOMPARE(appliedResolution(item), applied ? resolution : QSize());
    // With 0 x 0 nothing was asked of the camera, so there is no size to expect of the picture.
    if (!applied)
        return;

    // The picture has it.
    QTRY_VERIFY_WITH_TIMEOUT(item.isReadyForCapture(), startTimeout);
    const int id = item.captureImage();
    QVERIFY(id >= 0);
    QTRY_COMPARE_WITH_TIMEOUT(item.captures.size(), 1, startTimeout);
    QCOMPARE(item.captures.first().first, id);
    QCOMPARE(pictureSize(item.captures.first().second), resolution);
}

// The overlay item draws its pins on the captured picture and writes one JPEG.
void TestQNativeCamera::compositeDrawnOnTheCapturedPicture()
{
    // Must last for the whole test: the composite is written below it and read again at the end.
    const ScratchHome home;
    SimulatedDevice *device = SimulatedDevice::instance();
    // Observer and pin share latitude 0, so the pin lies at a bearing of exactly 90 degrees, the
    // heading set next. It therefore appears straight ahead.
    device->setPosition(QGeoCoordinate(0, 0));
    QVERIFY(device->setHeading(90));
    // Viewfinder frames as large as the picture: the simulator's on Qt 5, the camera format's on Qt 6.
    QVERIFY(device->setFrameSize(QSize(1024, 768)));
    SkyglassCameraModel model;
    // A red pin straight ahead, due east of the observer.
    model.append({{"latitude", 0}, {"longitude", 0.01}, {"message", "East"}, {"infoBox", "red"}});
    ProbedCamera camera;
    camera.setSize(QSizeF(640, 480));
    camera.setModel(&model);
    // Heading and position reach the item through the event loop. Without them the pin has no
    // place on the picture, so both are awaited before a capture.
    QTRY_COMPARE(camera.heading(), 90.0);
    QTRY_VERIFY(camera.observer().isValid());
    startActive(camera, back);
    QTRY_VERIFY_WITH_TIMEOUT(camera.isReadyForCapture(), startTimeout);
    // The rectangle takes this size once frames of 1024 x 768 have come. It is larger than the
    // item, 640 x 480, so the picture is shown unscaled and cut off at the edges, and item and
    // picture differ by an offset alone.
    QTRY_COMPARE_WITH_TIMEOUT(camera.viewfinderRect().size(), QSizeF(1024, 768), startTimeout);
    const QRectF viewfinder = camera.viewfinderRect();
    QSignalSpy saved(&camera, &QNativeCamera::imageSaved);
    QSignalSpy finished(&camera, &QNativeCamera::captureFinished);
    // Read inside the handler, so that the test shows the file to be saved and announced before
    // the capture is reported finished.
    int savedWhenFinished = -1;
    connect(&camera, &QNativeCamera::captureFinished, this, [&] { savedWhenFinished = saved.count(); });

    const int id = camera.captureImage();
    QVERIFY(id >= 0);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, startTimeout);
    QCOMPARE(savedWhenFinished, 1);
    const QString fileName = saved.first().first().toString();
    QCOMPARE(finished.first(), (QList<QVariant>{id, fileName, QString()}));
    QCOMPARE(QFileInfo(fileName).absolutePath(), home.pictures());
    // Exactly one file, the composite: the picture without pins must not be left beside it, here
    // or in the working folder.
    QCOMPARE(QDir(home.pictures()).entryList(QDir::Files), QStringList{QFileInfo(fileName).fileName()});
    QCOMPARE(QDir::current().entryList(QDir::Files), QStringList());

    const QImage picture(fileName);
    QCOMPARE(picture.size(), QSize(1024, 768));
    // The pin's square where it stood over the viewfinder; the scene elsewhere.
    const QPointF square = QPointF(245, 100) - viewfinder.topLeft();
    // The point is moved from the item's coordinates to the picture's. With the viewfinder's top
    // left at -192, -144, as when it is centred, 245, 100 becomes 437, 244.
    QVERIFY(near(picture.pixel(square.toPoint()), qRgb(255, 0, 0), 24));
    const QImage scene = sceneOf(back, picture.size());
    for (const QPoint &point : {QPoint(20, 700), QPoint(1000, 700), QPoint(900, 400)}) {
        QVERIFY2(near(picture.pixel(point), scene.pixel(point), 24),
                 qPrintable(QStringLiteral("at %1, %2").arg(point.x()).arg(point.y())));
    }
}

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)

namespace {

// Waits on this thread alone: an event loop would bring the simulator's own
// frames as well.
bool spinUntil(const std::function<bool()> &condition)
{
    // The condition has to be one that another thread fulfils, since nothing is delivered to this
    // one meanwhile. It is tested before the deadline, so a condition that holds already never
    // counts as late.
    QDeadlineTimer deadline(startTimeout);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::yieldCurrentThread();
    }
    return true;
}

} // namespace

void TestQNativeCamera::framesInFlightNeverReachTheItem_data()
{
    addReleaseRows();
}

void TestQNativeCamera::framesInFlightNeverReachTheItem()
{
    // As camerabin does: frames the pipeline holds still reach the surface
    // the camera had, after the camera has let it go.
    QFETCH(int, release);
    SimulatedDevice *device = SimulatedDevice::instance();
    // Set before the camera starts, so that the frames are being held when it is released.
    device->setFramesInFlight(3);
    QSignalSpy delivered(device, &SimulatedDevice::frameInFlightDelivered);
    auto item = std::make_unique<CapturingCamera>();
    int framesAtStop = -1;
    releaseWhenActive(item, Release(release), back, startTimeout, [&] { framesAtStop = item->frames; });

    // All three must have been delivered first. An unchanged frame count then means that they were
    // turned away, and not that they were still on their way. If the release destroyed the item,
    // delivering them without a crash is what is tested.
    QTRY_COMPARE(delivered.count(), 3);
    if (item)
        QCOMPARE(item->frames.load(), framesAtStop);
}

void TestQNativeCamera::framesFromAnotherThreadEndAtStop()
{
    // A backend presenting on a thread of its own, and going on after the
    // camera has been released (from its own signal, so the surface lives on).
    CapturingCamera item;
    // Atomic because the presenting thread and this one use them at the same time with no lock.
    std::atomic<int> presented{0};
    std::atomic<bool> presenting{true};
    int framesAtStop = -1;
    int framesLater = -1;
    bool released = false;
    connect(&item, qOverload<>(&QNativeCamera::cameraStateChanged), this, [&] {
        if (released || item.cameraState() != QNativeCamera::ActiveState)
            return;
        // Set before stop(), which emits the state signal again while this handler is still
        // running.
        released = true;
        // Fetched while the camera is open: after stop() the item has no control to ask for it.
        QAbstractVideoSurface *surface = controlOf<QVideoRendererControl>(item)->surface();
        const QVideoFrame frame(SimulatedDevice::instance()->renderScene(QSize(64, 48)));
        std::thread backend([&] {
            while (presenting) {
                surface->present(frame);
                ++presented;
            }
        });
        // At least five frames go through before stop(), so it is called while the other thread is
        // in the midst of presenting.
        const bool running = spinUntil([&] { return presented >= 5; });
        item.stop();
        framesAtStop = item.frames;
        const int presentedAtStop = presented;
        // If 12 frames were presented when stop() returned, this waits for 17. At most one of the
        // five was already under way, so at least four were presented wholly after the stop.
        const bool wentOn = running && spinUntil([&] { return presented >= presentedAtStop + 5; });
        presenting = false;
        // The thread uses locals of this handler by reference, and destroying a std::thread that
        // has not been joined ends the program. So it is stopped and joined even when one of the
        // waits has failed.
        backend.join();
        // -1 if the thread did not keep presenting, which makes the final comparison fail instead
        // of passing with nothing tested.
        framesLater = wentOn ? item.frames.load() : -1;
    });
    item.start(back);
    QTRY_VERIFY_WITH_TIMEOUT(released, startTimeout);

    // Shows that frames from the other thread did reach the item before stop(); otherwise an
    // unchanged count of 0 would pass.
    QVERIFY(framesAtStop >= 1);
    QCOMPARE(framesLater, framesAtStop);
}

void TestQNativeCamera::releasedExposureReachesNothing()
{
    QPointer<QCamera> camera;
    auto item = std::make_unique<CapturingCamera>();
    CapturingCamera *opened = item.get();
    connect(opened, &QNativeCamera::currentDeviceChanged, this, [&] {
        if (!camera)
            camera = cameraOf(*opened);
    });
    QSignalSpy compensation(opened, &QNativeCamera::exposureCompensationChanged);
    QSignalSpy iso(opened, &QNativeCamera::isoValueChanged);
    int cameraChanges = 0;
    releaseWhenActive(item, StopFromSignal, back, startTimeout, [&] {
        // Still alive: stop() came from its own signal.
        QVERIFY(camera);
        QCameraExposure *exposure = camera->exposure();
        connect(exposure, &QCameraExposure::exposureCompensationChanged, this, [&] { ++cameraChanges; });
        connect(exposure, &QCameraExposure::isoSensitivityChanged, this, [&] { ++cameraChanges; });
        // The start and the release may have changed both values, so the spies are emptied just
        // before the released camera's settings are touched.
        compensation.clear();
        iso.clear();
        exposure->setExposureCompensation(1);
        exposure->setManualIsoSensitivity(400);
    });

    // One change for each setting: the camera really emitted both signals, so the item's silence
    // means that it no longer listens.
    QCOMPARE(cameraChanges, 2);
    QCOMPARE(compensation.count(), 0);
    QCOMPARE(iso.count(), 0);
    QTRY_VERIFY(camera.isNull());
}

void TestQNativeCamera::cameraSignalsRelayed_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("relayed");
    QTest::newRow("locked") << "locked" << QStringLiteral("locked");
    QTest::newRow("lock failed") << "lockFailed" << QStringLiteral("lockFailed");
    QTest::newRow("exposure compensation") << "compensation" << QStringLiteral("exposureCompensationChanged");
    QTest::newRow("ISO sensitivity") << "iso" << QStringLiteral("isoValueChanged");
}

void TestQNativeCamera::cameraSignalsRelayed()
{
    QFETCH(QString, trigger);
    QFETCH(QString, relayed);
    QNativeCamera item;
    startActive(item, back);
    QCamera *camera = cameraOf(item);
    // Opened after the start, whose signals include two of those expected here.
    SignalLog log(&item);

    if (trigger == QLatin1String("locked")) {
        // A lock is requested first, so that the outcome the simulated device then reports belongs
        // to a search under way.
        camera->searchAndLock();
        SimulatedDevice::instance()->emitLocked();
    } else if (trigger == QLatin1String("lockFailed")) {
        camera->searchAndLock();
        SimulatedDevice::instance()->emitLockFailed();
    } else if (trigger == QLatin1String("compensation")) {
        camera->exposure()->setExposureCompensation(1);
    } else {
        camera->exposure()->setManualIsoSensitivity(400);
    }

    // The whole list is compared: the one signal must come, once, and no other with it.
    QTRY_COMPARE(log.names, QStringList{relayed});
}

// A backend that writes a file of its own: imageSaved() one event-loop pass
// after the control's, then the end of the capture with the name.
void TestQNativeCamera::fileCaptureReportsImageSavedOnePassLater()
{
    CapturingCamera item;
    startActive(item, back);
    // The destination is changed on the control after the start, since the item's own captures go
    // into a buffer.
    controlOf<QCameraCaptureDestinationControl>(item)->setCaptureDestination(QCameraImageCapture::CaptureToFile);
    QSignalSpy saved(&item, &QNativeCamera::imageSaved);
    QSignalSpy finished(&item, &QNativeCamera::captureFinished);
    QString reported;
    int emittedWhenReported = -1;
    const auto control = controlOf<QCameraImageCaptureControl>(item);
    connect(control, &QCameraImageCaptureControl::imageSaved, this, [&](int, const QString &fileName) {
        reported = fileName;
        // The item connected to this control before the test did, and direct connections run in
        // that order. Had it emitted imageSaved() at once, the count would be 1 here; 0 shows that
        // it waits.
        emittedWhenReported = saved.count();
    });
    int savedWhenFinished = -1;
    connect(&item, &QNativeCamera::captureFinished, this, [&] { savedWhenFinished = saved.count(); });

    // The file name holds whole seconds. A picture taken 5.7 seconds into a minute is named with
    // 05 and read back as 5.0, earlier than the moment it was asked for. Going back 1000 ms, to
    // 4.7, allows for that.
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1000);
    const int id = item.captureImage();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, startTimeout);
    const QDateTime after = QDateTime::currentDateTime();

    QCOMPARE(emittedWhenReported, 0);
    QCOMPARE(saved.count(), 1);
    QCOMPARE(savedWhenFinished, 1);
    QCOMPARE(saved.first().first().toString(), reported);
    QCOMPARE(finished.first(), (QList<QVariant>{id, reported, QString()}));
    QVERIFY(item.captures.isEmpty());
    const QFileInfo file(reported);
    // Four digits, then five groups of a dash and two digits: 4 + 5 x 3 = 19 characters before the
    // suffix. The form is checked first because the parsing below relies on it.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}(-\\d\\d){5}\\.jpg$")).match(file.fileName()).hasMatch(),
             qPrintable(file.fileName()));
    const QDateTime taken = QDateTime::fromString(file.fileName(), QStringLiteral("yyyy-MM-dd-hh-mm-ss.jpg"));
    QVERIFY(taken >= before && taken <= after);
    QCOMPARE(QImage(reported).size(), QSize(1024, 768));
    // Other tests expect to find no file in the working folder, so this one removes its own.
    QVERIFY(QFile::remove(reported));
}

void TestQNativeCamera::exposureAfterStartReachesCamera()
{
    QNativeCamera item;
    startActive(item, back);
    const QCameraExposure *exposure = cameraOf(item)->exposure();
    QSignalSpy changes(&item, &QNativeCamera::exposureCompensationChanged);
    // QString::number() gives six significant digits, so a third is written as 0.333333 although
    // the full value is set.
    const QStringList expected{QStringLiteral("QNativeCamera: exposure compensation passed: \"0.333333\""),
                               QStringLiteral("QNativeCamera: exposure compensation: \"%1\"")
                                   .arg(QString::number(exposure->aperture()))};

    // The first call changes the camera's value, which the item relays as
    // well; the second, with the same value, still reaches the camera.
    for (const int expectedChanges : {2, 3}) {
        DebugLines log;
        item.setExposureCompensation(1.0 / 3);
        QCOMPARE(log.lines, expected);
        QVERIFY(qFuzzyCompare(exposure->exposureCompensation(), 1.0 / 3));
        // The first call counts 2, one from the item and one relayed from the camera. The second
        // adds only the item's own, giving 3, because the camera's value did not change.
        QCOMPARE(changes.count(), expectedChanges);
    }
    QCOMPARE(item.exposureCompensation(), 1.0 / 3);
}

#else

namespace {

// The simulated camera called `name` ("sim-front") leaves the device list or comes back.
void setPlugged(const char *name, bool plugged)
{
    // The factory returns a reference of our own, which is given back at the end. Qt learns of the
    // change through its device monitor, so callers have to wait for the list to follow.
    GstDeviceProvider *provider = gst_device_provider_factory_get_by_name("skyglassdeviceprovider");
    QVERIFY(provider);
    g_signal_emit_by_name(provider, plugged ? "plug" : "unplug", name);
    gst_object_unref(provider);
}

// Records the pixel format of the frames that reach it.
class FormatCamera : public CapturingCamera
{
public:
    // Frames can come from a thread other than the test's, hence the atomic member. An invalid
    // frame leaves the last format as it was, and the base class still gets each frame, so that it
    // is counted and shown.
    bool updateFrame(const QVideoFrame &frame) override
    {
        if (frame.isValid())
            lastFormat = frame.pixelFormat();
        return CapturingCamera::updateFrame(frame);
    }

    std::atomic<QVideoFrameFormat::PixelFormat> lastFormat{QVideoFrameFormat::Format_Invalid};
};

} // namespace

// Runs after each test, failed ones included, so a test that unplugs the front camera need not
// plug it in again. The wait keeps the next test from starting with a list of one.
void TestQNativeCamera::cleanup()
{
    setPlugged("sim-front", true);
    QTRY_COMPARE(QNativeCamera().availableDevices().size(), 2);
}

// The camera's other format: Qt hands the frames over as BGRA8888.
void TestQNativeCamera::bgraFramesFromTheCamera()
{
    FormatCamera item;
    // 0 x 0 makes the item apply no settings, so the camera format chosen further down is the
    // test's own.
    item.setResolution(QSize(0, 0));
    item.setSize(QSizeF(640, 480));
    item.start(back);
    QCamera *camera = cameraOf(item);
    QVERIFY(camera);
    // Qt 6.4 loses a stream whose format changes while it first negotiates:
    // the change comes once frames flow.
    QTRY_VERIFY_WITH_TIMEOUT(item.lastFormat.load() != QVideoFrameFormat::Format_Invalid, startTimeout);
    // Stays null when no format matches, which is checked before it is used. If several match, the
    // last one is taken.
    QCameraFormat bgra;
    const QList<QCameraFormat> formats = camera->cameraDevice().videoFormats();
    for (const QCameraFormat &format : formats) {
        if (format.pixelFormat() == QVideoFrameFormat::Format_BGRA8888 && format.resolution() == QSize(640, 480))
            bgra = format;
    }
    QVERIFY(!bgra.isNull());
    camera->setCameraFormat(bgra);

    QTRY_COMPARE_WITH_TIMEOUT(item.lastFormat.load(), QVideoFrameFormat::Format_BGRA8888, startTimeout);
    const QImage scene = sceneOf(back, QSize(640, 480));
    QTRY_VERIFY_WITH_TIMEOUT(painted(item) == scene, startTimeout);
}

void TestQNativeCamera::framesThatStopAreAnError()
{
    CapturingCamera item;
    startActive(item, back);
    QTRY_VERIFY_WITH_TIMEOUT(item.frames > 0, startTimeout);
    // Created once frames flow, so that the spy counts only what the stall brings.
    QSignalSpy errors(&item, &QNativeCamera::errorOccurred);

    SimulatedDevice::instance()->setCameraStalled(true);
    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, watchdogTimeout);
    QCOMPARE(errors.first().first().toString(), QStringLiteral("The camera stopped delivering frames"));
    // Qt still counts the camera active; frames that come again show.
    QCOMPARE(item.cameraState(), QNativeCamera::ActiveState);
    // Taken during the stall; a higher count later can only come from frames delivered after it
    // ended.
    const int framesWhileStalled = item.frames;
    SimulatedDevice::instance()->setCameraStalled(false);
    QTRY_VERIFY_WITH_TIMEOUT(item.frames > framesWhileStalled, startTimeout);
    QCOMPARE(errors.count(), 1);
}

void TestQNativeCamera::unpluggedCameraIsClosed()
{
    CapturingCamera item;
    // The front camera is used because it is the one that setPlugged() takes away below.
    startActive(item, front);
    QTRY_VERIFY_WITH_TIMEOUT(item.frames > 0, startTimeout);
    QSignalSpy errors(&item, &QNativeCamera::errorOccurred);

    setPlugged("sim-front", false);
    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, startTimeout);
    QCOMPARE(errors.first().first().toString(), QStringLiteral("The camera \"%1\" is no longer available").arg(front));
    QCOMPARE(item.cameraState(), QNativeCamera::UnloadedState);
    // The item still has its camera object, which is merely no longer active. That differs from
    // stop(), after which there is none.
    QVERIFY(!cameraOf(item)->isActive());

    // Its frames end, while another camera's go on.
    CapturingCamera other;
    startActive(other, back);
    QTRY_VERIFY_WITH_TIMEOUT(other.frames >= 10, startTimeout);
    // The other camera serves as a clock. Its first 10 frames give any frame still on its way to
    // the closed item time to arrive; then the count is taken, and it must be the same when the
    // other has reached 20.
    const int framesAfterClosing = item.frames;
    QTRY_VERIFY_WITH_TIMEOUT(other.frames >= 20, startTimeout);
    QCOMPARE(item.frames.load(), framesAfterClosing);
    // Reported once, however often Qt announces the list.
    QCOMPARE(errors.count(), 1);
}

void TestQNativeCamera::unpluggedCameraDeletingItsItem()
{
    // A page that closes when its camera is reported gone.
    QPointer<CapturingCamera> item = new CapturingCamera;
    startActive(*item, front);
    const QPointer<QCamera> camera = cameraOf(*item);
    // The item is deleted inside its own errorOccurred(), so the code that handles the lost camera
    // must not use the item after emitting it.
    connect(item, &QNativeCamera::errorOccurred, this, [&] { delete item.data(); });
    setPlugged("sim-front", false);
    QTRY_VERIFY_WITH_TIMEOUT(item.isNull(), startTimeout);
    QTRY_VERIFY(camera.isNull());
}

void TestQNativeCamera::otherCameraUnplugged()
{
    CapturingCamera item;
    startActive(item, back);
    QSignalSpy errors(&item, &QNativeCamera::errorOccurred);
    // Counted before unplugging, so that the wait below shows that Qt has noticed the change.
    // Without that wait the checks could pass before the item had anything to react to.
    const int listed = int(QMediaDevices::videoInputs().size());
    setPlugged("sim-front", false);
    QTRY_VERIFY(QMediaDevices::videoInputs().size() < listed);
    QCOMPARE(item.cameraState(), QNativeCamera::ActiveState);
    // Frames must go on after the list has changed: the state alone could still read active for a
    // camera that has gone silent.
    const int frames = item.frames;
    QTRY_VERIFY_WITH_TIMEOUT(item.frames > frames, startTimeout);
    QCOMPARE(errors.count(), 0);
}

#endif

// The moc file has to be included after it because classes with Q_OBJECT are defined in this
// source file and not in a header; without it their meta-objects would be missing at link time.
QTEST_MAIN(TestQNativeCamera)
#include "tst_qnativecamera.moc"
