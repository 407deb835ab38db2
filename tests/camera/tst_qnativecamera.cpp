#include "debuglines.h"
#include "painted.h"
#include "release.h"
#include "../common/capturingcamera.h"
#include "../common/testpictures.h"

#include <qnativecamera.h>
#include <simulateddevice.h>

#include <QAbstractVideoSurface>
#include <QCameraExposure>
#include <QCameraImageCapture>
#include <QCameraInfo>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVideoRendererControl>
#include <QtTest>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace {

const int startTimeout = 5000;

enum Trigger { Locked, LockFailed, Compensation, Iso };

// Waits on this thread alone: an event loop would bring the simulator's own
// frames as well.
bool spinUntil(const std::function<bool()> &condition)
{
    QDeadlineTimer deadline(startTimeout);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::yieldCurrentThread();
    }
    return true;
}

// Names of the item's own signals in the order they are emitted.
class SignalLog : public QObject
{
    Q_OBJECT

public:
    explicit SignalLog(QNativeCamera *camera)
    {
        const QMetaObject &meta = QNativeCamera::staticMetaObject;
        const QMetaMethod record = staticMetaObject.method(staticMetaObject.indexOfSlot("record()"));
        for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
            if (meta.method(i).methodType() == QMetaMethod::Signal)
                connect(camera, meta.method(i), this, record);
        }
    }

    QStringList names;

private Q_SLOTS:
    void record() { names << QString::fromLatin1(sender()->metaObject()->method(senderSignalIndex()).name()); }
};

// Runs a function for a signal connected by its QMetaMethod.
class FunctionReceiver : public QObject
{
    Q_OBJECT

public:
    explicit FunctionReceiver(std::function<void()> function) : function(std::move(function)) {}
    QMetaMethod slot() const { return staticMetaObject.method(staticMetaObject.indexOfSlot("run()")); }

private Q_SLOTS:
    void run() { function(); }

private:
    std::function<void()> function;
};

QCamera *cameraOf(QNativeCamera &item)
{
    return item.findChild<QCamera *>();
}

// The viewfinder surface the item gave its camera.
QAbstractVideoSurface *surfaceOf(QCamera &camera)
{
    return camera.service()->requestControl<QVideoRendererControl *>()->surface();
}

const QStringList settingsSignals{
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

} // namespace

class TestQNativeCamera : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void defaultsBeforeStart();
    void startWritesItsSetUpLines();
    void backCameraFramesReachThePicture();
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
    void framesInFlightNeverReachTheItem_data();
    void framesInFlightNeverReachTheItem();
    void framesFromAnotherThreadEndAtStop();
    void releasedExposureReachesNothing();
    void cameraStateReadsUnloadedWhenAnnounced_data();
    void cameraStateReadsUnloadedWhenAnnounced();
    void cameraSignalsRelayed_data();
    void cameraSignalsRelayed();
    void bufferCaptureReachesImageAvailable();
    void captureFinishedEndsEachCapture_data();
    void captureFinishedEndsEachCapture();
    void burstFinishesInOrder();
    void stopFinishesThePicturesNotArrived();
    void fileCaptureReportsImageSavedOnePassLater();
    void savedNamesReportedTogetherCarryTheLast();
    void captureWithoutDeviceIsRefused();
    void readyForCaptureFollowsTheCamera();
    void exposureBeforeStartTouchesNoCamera();
    void exposureAfterStartReachesCamera();
    void resolutionAppliedAtStart_data();
    void resolutionAppliedAtStart();

private:
    void startActive(QNativeCamera &item, const QString &device);

    QTemporaryDir workingDir;
    QStringList devices;
};

void TestQNativeCamera::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // Captures to a relative file name land in the working folder.
    QVERIFY(workingDir.isValid());
    QVERIFY(QDir::setCurrent(workingDir.path()));
    devices = QNativeCamera().availableDevices();
    QCOMPARE(devices.size(), 2);
    QCOMPARE(devices.first(), QCameraInfo::defaultCamera().deviceName());
}

void TestQNativeCamera::init()
{
    SimulatedDevice::instance()->reset();
}

void TestQNativeCamera::startActive(QNativeCamera &item, const QString &device)
{
    item.start(device);
    QTRY_COMPARE_WITH_TIMEOUT(item.cameraState(), QNativeCamera::ActiveState, startTimeout);
}

void TestQNativeCamera::defaultsBeforeStart()
{
    const QNativeCamera item;
    QCOMPARE(item.cameraState(), QNativeCamera::UnloadedState);
    QCOMPARE(item.currentDevice(), QString());
    QCOMPARE(item.frontCamera(), false);
    QCOMPARE(item.resolution(), QSize(1024, 768));
    QCOMPARE(item.exposureCompensation(), 0.0);
}

void TestQNativeCamera::startWritesItsSetUpLines()
{
    CapturingCamera item;
    DebugLines log;
    item.start(devices.first());

    QStringList expected{QLatin1String("Opening device:  \"%1\"").arg(devices.first()),
                         QStringLiteral("QCameraImageCapture::CaptureToBuffer supported"),
                         QStringLiteral("supported resolutions")};
    const QList<QSize> sizes = item.imageCapture()->supportedResolutions();
    QVERIFY(!sizes.isEmpty());
    for (const QSize &size : sizes)
        expected << QStringLiteral("%1 x %2").arg(size.width()).arg(size.height());
    expected << QStringLiteral("Resolution setted: \"1024\" x \"768\"");
    QCOMPARE(log.lines, expected);
}

void TestQNativeCamera::backCameraFramesReachThePicture()
{
    QNativeCamera item;
    item.setSize(SimulatedDevice::instance()->frameSize());
    item.start(devices.first());
    QVERIFY(isBlack(painted(item)));

    QTRY_VERIFY_WITH_TIMEOUT(!isBlack(painted(item)), startTimeout);
    const QImage scene = SimulatedDevice::instance()->renderScene(item.size().toSize());
    QCOMPARE(painted(item), scene.convertToFormat(QImage::Format_RGB32));
}

void TestQNativeCamera::settingsSignalsComeBeforeActiveState()
{
    QNativeCamera item;
    SignalLog log(&item);
    startActive(item, devices.first());

    const QStringList opening{QStringLiteral("currentDeviceChanged"), QStringLiteral("currentDeviceChanged"),
                              QStringLiteral("frontCameraChanged")};
    QCOMPARE(log.names.mid(0, 3), opening);
    QCOMPARE(log.names.mid(log.names.size() - 12), settingsSignals + QStringList{QStringLiteral("cameraStateChanged")});
    QStringList between = log.names.mid(3, log.names.size() - 15);
    // The capture control becomes ready once, on the way.
    QCOMPARE(between.removeAll(QStringLiteral("readyForCaptureChanged")), 1);
    QCOMPARE(between.count(QStringLiteral("cameraStateChanged")), between.size());

    log.names.clear();
    item.stop();
    QVERIFY(log.names.size() >= 3);
    QCOMPARE(log.names.takeLast(), QStringLiteral("currentDeviceChanged"));
    QCOMPARE(log.names.removeAll(QStringLiteral("readyForCaptureChanged")), 1);
    QCOMPARE(log.names.count(QStringLiteral("cameraStateChanged")), log.names.size());
}

void TestQNativeCamera::currentDeviceChangesTwicePerStart()
{
    QStringList seen;
    QNativeCamera item;
    connect(&item, &QNativeCamera::currentDeviceChanged, this, [&] { seen << item.currentDevice(); });
    QSignalSpy frontChanges(&item, &QNativeCamera::frontCameraChanged);

    item.start(devices.at(0));
    QPointer<QCamera> first = cameraOf(item);
    item.start(devices.at(1));
    QVERIFY(cameraOf(item) != first);
    QTRY_VERIFY(first.isNull());
    item.stop();

    QCOMPARE(seen, (QStringList{QString(), devices.at(0), QString(), devices.at(1), QString()}));
    QCOMPARE(frontChanges.count(), 2);
}

void TestQNativeCamera::frontCamera_data()
{
    QTest::addColumn<int>("device");
    QTest::addColumn<bool>("front");
    QTest::newRow("first listed") << 0 << false;
    QTest::newRow("another listed") << 1 << true;
    QTest::newRow("a name not listed leaves it") << -1 << false;
}

void TestQNativeCamera::frontCamera()
{
    QFETCH(int, device);
    QFETCH(bool, front);
    QNativeCamera item;
    item.start(devices.value(device));
    QCOMPARE(item.frontCamera(), front);
    item.stop();
    QCOMPARE(item.frontCamera(), front);
}

void TestQNativeCamera::errorsAreSignalled_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");

    QTest::newRow("a name not listed") << "unlisted" << "There is no camera named \"no-such-camera\"";
    QTest::newRow("a start that fails") << "start" << "The simulated camera failed to start";
    QTest::newRow("a camera that vanishes") << "vanish" << "The simulated camera was disconnected";
    QTest::newRow("a capture that fails") << "capture" << "The simulated camera failed to capture";
}

void TestQNativeCamera::errorsAreSignalled()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);

    QNativeCamera item;
    QSignalSpy errors(&item, &QNativeCamera::errorOccurred);
    if (fault == QLatin1String("unlisted")) {
        item.start(devices.at(1));
        QVERIFY(item.frontCamera());
        QSignalSpy frontChanges(&item, &QNativeCamera::frontCameraChanged);
        item.start(QStringLiteral("no-such-camera"));
        // The open camera was closed, and nothing is opened in its place.
        QCOMPARE(item.currentDevice(), QString());
        QVERIFY(!cameraOf(item));
        QVERIFY(item.frontCamera());
        QCOMPARE(frontChanges.count(), 0);
    } else if (fault == QLatin1String("start")) {
        SimulatedDevice::instance()->setCameraStartFails(true);
        item.start(devices.first());
    } else if (fault == QLatin1String("vanish")) {
        startActive(item, devices.first());
        SimulatedDevice::instance()->disconnectCamera();
    } else {
        startActive(item, devices.first());
        SimulatedDevice::instance()->setCaptureFails(true);
        item.captureImage();
    }
    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, startTimeout);
    QCOMPARE(errors.at(0).at(0).toString(), message);
}

void TestQNativeCamera::stopWithinFirstSecondNeverStartsCamera()
{
    QNativeCamera item;
    item.setSize(QSizeF(64, 48));
    item.start(devices.first());
    QPointer<QCamera> camera = cameraOf(item);
    QTest::qWait(200);
    item.stop();
    QVERIFY(!cameraOf(item));
    QTRY_VERIFY(camera.isNull());
    QSignalSpy stateChanges(&item, qOverload<>(&QNativeCamera::cameraStateChanged));

    // Past the moment the start was due.
    QTest::qWait(1500);
    QCOMPARE(stateChanges.count(), 0);
    QCOMPARE(item.cameraState(), QNativeCamera::UnloadedState);
    QVERIFY(isBlack(painted(item)));
}

void TestQNativeCamera::stopAndDestructionReleaseEverything()
{
    auto item = std::make_unique<CapturingCamera>();
    item->setSize(QSizeF(64, 48));
    startActive(*item, devices.first());
    QTRY_VERIFY_WITH_TIMEOUT(!isBlack(painted(*item)), startTimeout);
    QPointer<QCamera> camera = cameraOf(*item);

    item->stop();
    QVERIFY(!cameraOf(*item));
    QVERIFY(!item->imageCapture());
    // Deleted from the event loop: stop() may come from the camera's own signal.
    QTRY_VERIFY(camera.isNull());
    QCOMPARE(item->cameraState(), QNativeCamera::UnloadedState);
    QCOMPARE(item->currentDevice(), QString());
    QVERIFY(isBlack(painted(*item)));

    item->start(devices.first());
    camera = cameraOf(*item);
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
        if (item.cameraState() != QNativeCamera::ActiveState)
            return;
        item.stop();
        if (++activations < 3)
            item.start(devices.first());
    });
    item.start(devices.first());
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
        if (item.currentDevice().isEmpty() || stopped)
            return;
        stopped = true;
        opened = cameraOf(item);
        item.stop();
    };
    if (signal.startsWith("current"))
        connect(&item, &QNativeCamera::currentDeviceChanged, this, stopOnce);
    else
        connect(&item, &QNativeCamera::frontCameraChanged, this, stopOnce);
    item.start(devices.first());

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
    startActive(item, devices.at(0));
    bool restarted = false;
    connect(&item, qOverload<>(&QNativeCamera::cameraStateChanged), this, [&] {
        if (!restarted && item.cameraState() == QNativeCamera::UnloadedState) {
            restarted = true;
            item.start(devices.at(0));
        }
    });
    item.start(devices.at(1));
    QVERIFY(restarted);
    QCOMPARE(item.currentDevice(), devices.at(0));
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
    QTest::addColumn<bool>("withDevice"); // what currentDevice() reads when it comes
    QTest::newRow("currentDeviceChanged() of the release") << QByteArray("currentDeviceChanged()") << false;
    QTest::newRow("currentDeviceChanged() with the new name") << QByteArray("currentDeviceChanged()") << true;
    QTest::newRow("frontCameraChanged()") << QByteArray("frontCameraChanged()") << true;
    for (const QString &name : settingsSignals)
        QTest::addRow("%s()", qPrintable(name)) << (name + QStringLiteral("()")).toLatin1() << true;
    QTest::newRow("cameraStateChanged()") << QByteArray("cameraStateChanged()") << true;
}

void TestQNativeCamera::destructionFromItsOwnSignal()
{
    // A handler that closes the page holding the item: README says it may.
    QFETCH(QByteArray, signal);
    QFETCH(bool, withDevice);
    QPointer<CapturingCamera> item = new CapturingCamera;
    if (!withDevice)
        startActive(*item, devices.first());
    const QMetaObject &meta = QNativeCamera::staticMetaObject;
    const QMetaMethod emitted = meta.method(meta.indexOfSignal(signal.constData()));
    QVERIFY(emitted.isValid());
    QPointer<QCamera> camera;
    const auto destroyItem = [&] {
        if (!item || item->currentDevice().isEmpty() == withDevice)
            return;
        if (signal == "cameraStateChanged()" && item->cameraState() != QNativeCamera::ActiveState)
            return;
        camera = cameraOf(*item);
        delete item.data();
    };
    // Through the meta-object, as QML connects.
    FunctionReceiver receiver(destroyItem);
    QVERIFY(connect(item, emitted, &receiver, receiver.slot()));
    item->start(devices.first());

    QTRY_VERIFY_WITH_TIMEOUT(item.isNull(), startTimeout);
    QTRY_VERIFY(camera.isNull());
    QCOMPARE(SimulatedDevice::instance()->openCameras(), 0);
}

void TestQNativeCamera::destructionEmitsNothing()
{
    // Handlers would run on an object whose subclass is destroyed already.
    auto item = std::make_unique<CapturingCamera>();
    startActive(*item, devices.first());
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
    QVERIFY(!QMetaObject::invokeMethod(&item, "handleImageSaved", Q_ARG(int, 7), Q_ARG(QString, "/etc/passwd")));
    QVERIFY(!QMetaObject::invokeMethod(&item, "emitImageSavedSignal"));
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
    QPointer<QCameraImageCapture> capture;
    auto item = std::make_unique<CapturingCamera>();
    CapturingCamera *opened = item.get();
    connect(opened, &QNativeCamera::currentDeviceChanged, this, [&] {
        if (!camera)
            camera = cameraOf(*opened);
        if (!capture)
            capture = opened->imageCapture();
    });
    int openAfterStop = -1;
    QCamera::State stateAfterStop = QCamera::ActiveState;
    releaseWhenActive(item, Release(release), devices.first(), startTimeout, [&] {
        openAfterStop = SimulatedDevice::instance()->openCameras();
        stateAfterStop = camera ? camera->state() : QCamera::UnloadedState;
    });

    // The device is closed by stop() itself, wherever it is called from.
    QCOMPARE(openAfterStop, 0);
    QCOMPARE(stateAfterStop, QCamera::UnloadedState);
    if (fromSignal(Release(release))) {
        // The camera outlives its own emission; the event loop deletes it.
        QTRY_VERIFY(camera.isNull());
    } else {
        // Nothing waits for an event loop: there may be none any more.
        QVERIFY(camera.isNull());
    }
    QVERIFY(capture.isNull());
    QCOMPARE(SimulatedDevice::instance()->openCameras(), 0);
}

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
    device->setFramesInFlight(3);
    QSignalSpy delivered(device, &SimulatedDevice::frameInFlightDelivered);
    auto item = std::make_unique<CapturingCamera>();
    int framesAtStop = -1;
    releaseWhenActive(item, Release(release), devices.first(), startTimeout, [&] { framesAtStop = item->frames; });

    QTRY_COMPARE(delivered.count(), 3);
    if (item)
        QCOMPARE(item->frames.load(), framesAtStop);
}

void TestQNativeCamera::framesFromAnotherThreadEndAtStop()
{
    // A backend presenting on a thread of its own, and going on after the
    // camera has been released (from its own signal, so the surface lives on).
    CapturingCamera item;
    std::atomic<int> presented{0};
    std::atomic<bool> presenting{true};
    int framesAtStop = -1;
    int framesLater = -1;
    bool released = false;
    connect(&item, qOverload<>(&QNativeCamera::cameraStateChanged), this, [&] {
        if (released || item.cameraState() != QNativeCamera::ActiveState)
            return;
        released = true;
        QAbstractVideoSurface *surface = surfaceOf(*cameraOf(item));
        const QVideoFrame frame(SimulatedDevice::instance()->renderScene(QSize(64, 48)));
        std::thread backend([&] {
            while (presenting) {
                surface->present(frame);
                ++presented;
            }
        });
        const bool running = spinUntil([&] { return presented >= 5; });
        item.stop();
        framesAtStop = item.frames;
        const int presentedAtStop = presented;
        const bool wentOn = running && spinUntil([&] { return presented >= presentedAtStop + 5; });
        presenting = false;
        backend.join();
        framesLater = wentOn ? item.frames.load() : -1;
    });
    item.start(devices.first());
    QTRY_VERIFY_WITH_TIMEOUT(released, startTimeout);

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
    releaseWhenActive(item, StopFromSignal, devices.first(), startTimeout, [&] {
        // Still alive: stop() came from its own signal.
        QVERIFY(camera);
        QCameraExposure *exposure = camera->exposure();
        connect(exposure, &QCameraExposure::exposureCompensationChanged, this, [&] { ++cameraChanges; });
        connect(exposure, &QCameraExposure::isoSensitivityChanged, this, [&] { ++cameraChanges; });
        compensation.clear();
        iso.clear();
        exposure->setExposureCompensation(1);
        exposure->setManualIsoSensitivity(400);
    });

    QCOMPARE(cameraChanges, 2);
    QCOMPARE(compensation.count(), 0);
    QCOMPARE(iso.count(), 0);
    QTRY_VERIFY(camera.isNull());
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
    releaseWhenActive(item, Release(release), devices.first(), startTimeout, [&] { announcedByStop = announced; });

    QVERIFY(!announcedByStop.isEmpty());
    QCOMPARE(announcedByStop.last(), QNativeCamera::UnloadedState);
}

void TestQNativeCamera::cameraSignalsRelayed_data()
{
    QTest::addColumn<int>("trigger");
    QTest::addColumn<QString>("relayed");
    QTest::newRow("locked") << int(Locked) << QStringLiteral("locked");
    QTest::newRow("lock failed") << int(LockFailed) << QStringLiteral("lockFailed");
    QTest::newRow("exposure compensation") << int(Compensation) << QStringLiteral("exposureCompensationChanged");
    QTest::newRow("ISO sensitivity") << int(Iso) << QStringLiteral("isoValueChanged");
}

void TestQNativeCamera::cameraSignalsRelayed()
{
    QFETCH(int, trigger);
    QFETCH(QString, relayed);
    QNativeCamera item;
    startActive(item, devices.first());
    QCamera *camera = cameraOf(item);
    SignalLog log(&item);

    switch (trigger) {
    case Locked:
        camera->searchAndLock();
        SimulatedDevice::instance()->emitLocked();
        break;
    case LockFailed:
        camera->searchAndLock();
        SimulatedDevice::instance()->emitLockFailed();
        break;
    case Compensation:
        camera->exposure()->setExposureCompensation(1);
        break;
    case Iso:
        camera->exposure()->setManualIsoSensitivity(400);
        break;
    }

    QTRY_COMPARE(log.names, QStringList{relayed});
}

void TestQNativeCamera::bufferCaptureReachesImageAvailable()
{
    CapturingCamera item;
    startActive(item, devices.first());
    QSignalSpy saved(&item, &QNativeCamera::imageSaved);
    DebugLines log;

    item.captureImage();
    QTRY_COMPARE_WITH_TIMEOUT(item.captures.size(), 1, startTimeout);

    const int id = item.captures.first().first;
    const QStringList expected{QStringLiteral("QNativeCamera capture"),
                               QStringLiteral("QStackCamera::imageExposed id \"%1\"").arg(id),
                               QStringLiteral("QStackCamera::imageCaptured id: \"%1\"").arg(id),
                               QStringLiteral("QNativeCamera captured id: \"%1\"").arg(id)};
    QCOMPARE(log.lines, expected);
    QCOMPARE(decodedJpeg(item.captures.first().second).size(), QSize(1024, 768));
    QCOMPARE(saved.count(), 0);
}

void TestQNativeCamera::captureFinishedEndsEachCapture_data()
{
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QStringList>("signalOrder");
    QTest::newRow("into a buffer") << "buffer" << QStringList{"captureFinished"};
    QTest::newRow("into a file") << "file" << QStringList{"imageSaved", "captureFinished"};
    QTest::newRow("failed") << "failed" << QStringList{"errorOccurred", "captureFinished"};
}

void TestQNativeCamera::captureFinishedEndsEachCapture()
{
    QFETCH(QString, outcome);
    QFETCH(QStringList, signalOrder);
    CapturingCamera item;
    startActive(item, devices.first());
    if (outcome == QLatin1String("file"))
        item.imageCapture()->setCaptureDestination(QCameraImageCapture::CaptureToFile);
    SimulatedDevice::instance()->setCaptureFails(outcome == QLatin1String("failed"));
    QStringList order;
    QString savedName;
    connect(&item, &QNativeCamera::imageSaved, this, [&](const QString &fileName) {
        order << "imageSaved";
        savedName = fileName;
    });
    connect(&item, &QNativeCamera::errorOccurred, this, [&] { order << "errorOccurred"; });
    QSignalSpy finished(&item, &QNativeCamera::captureFinished);
    connect(&item, &QNativeCamera::captureFinished, this, [&] { order << "captureFinished"; });

    const int id = item.captureImage();
    QVERIFY(id >= 0);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, startTimeout);
    SimulatedDevice::instance()->setCaptureFails(false);
    QCOMPARE(finished.first().at(0).toInt(), id);
    const QString fileName = finished.first().at(1).toString();
    const QString error = finished.first().at(2).toString();
    if (outcome == QLatin1String("failed")) {
        QCOMPARE(fileName, QString());
        QCOMPARE(error, QStringLiteral("The simulated camera failed to capture"));
    } else {
        QCOMPARE(error, QString());
        QCOMPARE(fileName, savedName);
        QCOMPARE(item.captures.size(), outcome == QLatin1String("buffer") ? 1 : 0);
    }
    QCOMPARE(order, signalOrder);
    QCoreApplication::processEvents();
    QCOMPARE(finished.count(), 1);
}

// Each request ends once, under the id it was given, in the order asked:
// also more than Qt 5's control takes at once without a word.
void TestQNativeCamera::burstFinishesInOrder()
{
    CapturingCamera item;
    startActive(item, devices.first());
    QSignalSpy finished(&item, &QNativeCamera::captureFinished);
    QList<int> ids;
    for (int i = 0; i < 40; ++i)
        ids << item.captureImage();
    QVERIFY(!ids.contains(-1));
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), ids.size(), 2 * startTimeout);
    QList<int> finishedIds;
    for (const QList<QVariant> &signal : qAsConst(finished)) {
        finishedIds << signal.at(0).toInt();
        QCOMPARE(signal.at(2).toString(), QString());
    }
    QCOMPARE(finishedIds, ids);
    QCOMPARE(item.captures.size(), ids.size());
    for (int i = 0; i < ids.size(); ++i)
        QCOMPARE(item.captures.at(i).first, ids.at(i));
}

void TestQNativeCamera::stopFinishesThePicturesNotArrived()
{
    CapturingCamera item;
    startActive(item, devices.first());
    QSignalSpy finished(&item, &QNativeCamera::captureFinished);
    const QList<int> ids{item.captureImage(), item.captureImage()};
    QVERIFY(!ids.contains(-1));
    item.stop();
    QCOMPARE(finished.count(), 0); // from the event loop
    QTRY_COMPARE(finished.count(), 2);
    const QString closed = QStringLiteral("The camera was closed before the picture was taken");
    for (int i = 0; i < ids.size(); ++i)
        QCOMPARE(finished.at(i), (QList<QVariant>{ids.at(i), QString(), closed}));
    QVERIFY(item.captures.isEmpty());
}

void TestQNativeCamera::fileCaptureReportsImageSavedOnePassLater()
{
    CapturingCamera item;
    startActive(item, devices.first());
    item.imageCapture()->setCaptureDestination(QCameraImageCapture::CaptureToFile);
    QSignalSpy saved(&item, &QNativeCamera::imageSaved);
    QString reported;
    int emittedWhenReported = -1;
    connect(item.imageCapture(), &QCameraImageCapture::imageSaved, this, [&](int, const QString &fileName) {
        reported = fileName;
        emittedWhenReported = saved.count();
    });

    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1000);
    item.captureImage();
    QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 1, startTimeout);
    const QDateTime after = QDateTime::currentDateTime();

    QCOMPARE(emittedWhenReported, 0);
    QCOMPARE(saved.first().first().toString(), reported);
    const QFileInfo file(reported);
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}(-\\d\\d){5}\\.jpg$")).match(file.fileName()).hasMatch(),
             qPrintable(file.fileName()));
    const QDateTime taken = QDateTime::fromString(file.fileName(), QStringLiteral("yyyy-MM-dd-hh-mm-ss.jpg"));
    QVERIFY(taken >= before && taken <= after);
    QCOMPARE(QImage(reported).size(), QSize(1024, 768));
}

void TestQNativeCamera::savedNamesReportedTogetherCarryTheLast()
{
    QNativeCamera item;
    QSignalSpy saved(&item, &QNativeCamera::imageSaved);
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
    DebugLines log;
    QCOMPARE(item.isReadyForCapture(), false);
    QCOMPARE(item.captureImage(), -1);
    QCOMPARE(failed.count(), 0); // from the event loop
    QTRY_COMPARE(failed.count(), 1);
    QCOMPARE(failed.at(0).at(0).toString(), QStringLiteral("The camera is not ready to capture"));
    QCOMPARE(log.lines, (QStringList{QStringLiteral("QNativeCamera capture"),
                                     QStringLiteral("QNativeCamera: no picture: \"The camera is not ready to capture\"")}));
    QVERIFY(item.captures.isEmpty());
}

void TestQNativeCamera::readyForCaptureFollowsTheCamera()
{
    CapturingCamera item;
    QSignalSpy changed(&item, &QNativeCamera::readyForCaptureChanged);
    item.start(devices.first());
    QCOMPARE(item.isReadyForCapture(), false); // the camera starts a second later
    QTRY_COMPARE_WITH_TIMEOUT(item.isReadyForCapture(), true, startTimeout);
    QCOMPARE(changed.count(), 1);
    const int id = item.captureImage();
    QVERIFY(id >= 0);
    QTRY_COMPARE_WITH_TIMEOUT(item.captures.size(), 1, startTimeout);
    QCOMPARE(item.captures.first().first, id);
    item.stop();
    QCOMPARE(item.isReadyForCapture(), false);
    QCOMPARE(changed.count(), 2);
}

void TestQNativeCamera::exposureBeforeStartTouchesNoCamera()
{
    QNativeCamera item;
    QSignalSpy changes(&item, &QNativeCamera::exposureCompensationChanged);
    {
        DebugLines log;
        item.setExposureCompensation(0.5);
        QCOMPARE(log.lines, QStringList{QStringLiteral("QNativeCamera: exposure compensation passed: \"0.5\"")});
    }
    QCOMPARE(changes.count(), 1);
    QCOMPARE(item.exposureCompensation(), 0.5);

    item.start(devices.first());
    QCOMPARE(cameraOf(item)->exposure()->exposureCompensation(), 0.0);
    QCOMPARE(item.exposureCompensation(), 0.5);
}

void TestQNativeCamera::exposureAfterStartReachesCamera()
{
    QNativeCamera item;
    startActive(item, devices.first());
    const QCameraExposure *exposure = cameraOf(item)->exposure();
    QSignalSpy changes(&item, &QNativeCamera::exposureCompensationChanged);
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
        QCOMPARE(changes.count(), expectedChanges);
    }
    QCOMPARE(item.exposureCompensation(), 1.0 / 3);
}

void TestQNativeCamera::resolutionAppliedAtStart_data()
{
    QTest::addColumn<QSize>("resolution");
    QTest::addColumn<bool>("applied");
    QTest::newRow("default") << QSize(1024, 768) << true;
    QTest::newRow("640 x 480") << QSize(640, 480) << true;
    QTest::newRow("0 x 0 applies no settings") << QSize(0, 0) << false;
}

void TestQNativeCamera::resolutionAppliedAtStart()
{
    QFETCH(QSize, resolution);
    QFETCH(bool, applied);
    CapturingCamera item;
    QSignalSpy changes(&item, &QNativeCamera::resolutionChanged);
    QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("Setting resolution to  \"%1\" x \"%2\"")
                                                    .arg(resolution.width()).arg(resolution.height())));
    item.setResolution(resolution);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.first().first().toSize(), resolution);

    DebugLines log;
    item.start(devices.first());
    const QImageEncoderSettings settings = item.imageCapture()->encodingSettings();
    if (applied) {
        QCOMPARE(settings.codec(), QStringLiteral("image/jpeg"));
        QCOMPARE(settings.resolution(), resolution);
    } else {
        QCamera untouched(devices.first().toLatin1());
        QCOMPARE(settings, QCameraImageCapture(&untouched).encodingSettings());
    }
    QCOMPARE(log.startingWith(QStringLiteral("Resolution setted:")).size(), applied ? 1 : 0);

    // An open camera keeps its resolution until the next start.
    item.setResolution(QSize(320, 240));
    QCOMPARE(item.resolution(), QSize(320, 240));
    QCOMPARE(item.imageCapture()->encodingSettings(), settings);
}

QTEST_MAIN(TestQNativeCamera)
#include "tst_qnativecamera.moc"
