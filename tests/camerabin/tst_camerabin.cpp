#include "../camera/painted.h"
#include "../common/capturingcamera.h"
#include "../common/testpictures.h"
#include "../overlay/probedcamera.h"
#include "qnativecamera_p.h"

#include <simulateddevice.h>
#include <skyglasscameramodel.h>

#include <QCameraImageCapture>
#include <QCameraInfo>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The camera items on Qt's GStreamer backend, through a camera node that
// with-test-camera.sh makes for this process alone; the simulated camera's
// GStreamer element, skyglasssrc, draws the frames: the simulator's scene.
namespace {

const int startTimeout = 10000;
const QString device = QStringLiteral("/dev/video0");
// Larger than any frame here, so that the whole frame is painted.
const QSizeF itemSize(1280, 960);
// A colour the scene lacks, for the pin's box.
const QColor pinColour(255, 140, 0);
// The near hills, in every direction of the scene.
const QColor nearHills(58, 92, 70);

QCamera *cameraOf(QNativeCamera &item)
{
    return item.findChild<QCamera *>();
}

bool holdsColour(const QImage &picture, const QColor &colour)
{
    // JPEG is lossy; a flat box survives within a few steps.
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            if (qAbs(qRed(pixel) - colour.red()) < 24 && qAbs(qGreen(pixel) - colour.green()) < 24
                && qAbs(qBlue(pixel) - colour.blue()) < 24)
                return true;
        }
    }
    return false;
}

int openFileCount()
{
    return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size();
}

// The overlay item with its capture control in reach, to see when it is ready.
class CompositeCamera : public ProbedCamera
{
public:
    ~CompositeCamera() override { stopFrames(); }
    QNativeCameraPrivate::ImageCapture *imageCapture() const { return QNativeCameraPrivate::captureOf(this); }
};

enum class Signal { StateActive, ImageAvailable };

} // namespace

Q_DECLARE_METATYPE(Signal)

class TestCamerabin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void startReachesActive();
    void livePicture();
    void bufferCaptureReachesImageAvailable();
    void compositeIsSaved();
    void stopReleasesTheCamera();
    void destructionRightAfterStop_data();
    void destructionRightAfterStop();
    void destructionInsideCameraSignal_data();
    void destructionInsideCameraSignal();
    void fiftyStartStopCycles();
    void stopReturnsWithinASecond_data();
    void stopReturnsWithinASecond();

private:
    static bool startActive(QNativeCamera &item);
    static bool captureOne(CapturingCamera &item);

    // camerabin writes the plain picture as well, to the name given to the
    // capture (relative to the working folder) or to one of its own at home.
    std::unique_ptr<ScratchHome> home;
    QTemporaryDir workingDir;
};

void TestCamerabin::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    home = std::make_unique<ScratchHome>();
    QVERIFY(workingDir.isValid());
    QVERIFY(QDir::setCurrent(workingDir.path()));
    const QList<QCameraInfo> cameras = QCameraInfo::availableCameras();
    QCOMPARE(cameras.size(), 1);
    QCOMPARE(cameras.first().deviceName(), device);
    QCOMPARE(QNativeCamera().availableDevices(), QStringList{device});
}

// Until the backend runs: the state reads Active as soon as the camera is
// asked to start, its status once camerabin's pipeline plays.
bool TestCamerabin::startActive(QNativeCamera &item)
{
    item.start(device);
    return QTest::qWaitFor([&] {
        const QCamera *camera = cameraOf(item);
        return camera && camera->status() == QCamera::ActiveStatus;
    }, startTimeout);
}

bool TestCamerabin::captureOne(CapturingCamera &item)
{
    if (!QTest::qWaitFor([&] { return item.imageCapture()->isReadyForCapture(); }, startTimeout))
        return false;
    item.captureImage();
    return QTest::qWaitFor([&] { return !item.captures.isEmpty(); }, startTimeout) && item.captures.size() == 1;
}

void TestCamerabin::startReachesActive()
{
    QList<QNativeCamera::State> announced;
    QNativeCamera item;
    connect(&item, qOverload<>(&QNativeCamera::cameraStateChanged), this,
            [&] { announced << item.cameraState(); });
    QVERIFY(startActive(item));
    QCOMPARE(item.cameraState(), QNativeCamera::ActiveState);
    QCOMPARE(announced, QList<QNativeCamera::State>{QNativeCamera::ActiveState});
    QCOMPARE(item.currentDevice(), device);
    QCOMPARE(item.frontCamera(), false);
}

void TestCamerabin::livePicture()
{
    QNativeCamera item;
    item.setSize(itemSize);
    QVERIFY(startActive(item));
    QTRY_VERIFY_WITH_TIMEOUT(!isBlack(painted(item)), startTimeout);

    // Each paint lets the next frame in, and the scene turns with the heading's sweep.
    const QImage first = painted(item);
    QTRY_VERIFY(painted(item) != first);
}

void TestCamerabin::bufferCaptureReachesImageAvailable()
{
    CapturingCamera item;
    QVERIFY(startActive(item));
    QVERIFY(captureOne(item));
    const QImage picture = decodedJpeg(item.captures.first().second);
    QCOMPARE(picture.size(), item.resolution());
    QVERIFY(!isBlack(picture));
}

void TestCamerabin::compositeIsSaved()
{
    SimulatedDevice::instance()->reset();
    SimulatedDevice::instance()->setPosition(QGeoCoordinate(0, 0));
    SimulatedDevice::instance()->setHeading(90);
    SkyglassCameraModel model;
    model.append({{"latitude", 0}, {"longitude", 0.01}, {"message", "East"}, {"infoBox", pinColour.name()}});
    CompositeCamera item;
    item.setSize(itemSize);
    item.setModel(&model);
    QTRY_COMPARE(item.heading(), 90.0);
    QTRY_VERIFY(item.observer().isValid());
    QSignalSpy saved(&item, &QNativeCamera::imageSaved);
    QVERIFY(startActive(item));
    QTRY_VERIFY_WITH_TIMEOUT(item.imageCapture()->isReadyForCapture(), startTimeout);

    item.captureImage();
    QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 1, startTimeout);
    const QString fileName = saved.first().first().toString();
    QCOMPARE(QFileInfo(fileName).absolutePath(), home->pictures());
    const QImage picture(fileName);
    QCOMPARE(picture.size(), item.resolution());
    QVERIFY(holdsColour(picture, nearHills));
    QVERIFY(holdsColour(picture, pinColour));
    QCOMPARE(QDir(home->pictures()).entryList(QDir::Files), QStringList{QFileInfo(fileName).fileName()});
}

void TestCamerabin::stopReleasesTheCamera()
{
    QList<QNativeCamera::State> announced;
    QNativeCamera item;
    item.setSize(itemSize);
    QVERIFY(startActive(item));
    QTRY_VERIFY_WITH_TIMEOUT(!isBlack(painted(item)), startTimeout);
    QPointer<QCamera> released = cameraOf(item);
    connect(&item, qOverload<>(&QNativeCamera::cameraStateChanged), this,
            [&] { announced << item.cameraState(); });

    item.stop();
    QCOMPARE(item.cameraState(), QNativeCamera::UnloadedState);
    QVERIFY(!cameraOf(item));
    // Whatever is left of the camera no longer holds the device.
    QVERIFY(released.isNull() || released->state() == QCamera::UnloadedState);
    QVERIFY(isBlack(painted(item)));
    QTRY_VERIFY(announced.contains(QNativeCamera::UnloadedState));
    QTRY_VERIFY(released.isNull());
}

void TestCamerabin::destructionRightAfterStop_data()
{
    QTest::addColumn<bool>("capture");
    QTest::newRow("while frames arrive") << false;
    QTest::newRow("after a capture") << true;
}

void TestCamerabin::destructionRightAfterStop()
{
    QFETCH(bool, capture);
    // A stack item leaving its scope, or a page popped off a StackView.
    auto item = std::make_unique<CapturingCamera>();
    item->setSize(itemSize);
    QVERIFY(startActive(*item));
    QTRY_VERIFY_WITH_TIMEOUT(!isBlack(painted(*item)), startTimeout);
    if (capture)
        QVERIFY(captureOne(*item));
    QPointer<QCamera> released = cameraOf(*item);

    item->stop();
    item.reset();
    QVERIFY(released.isNull());
}

void TestCamerabin::destructionInsideCameraSignal_data()
{
    QTest::addColumn<Signal>("signal");
    QTest::newRow("state became active") << Signal::StateActive;
    QTest::newRow("captured picture available") << Signal::ImageAvailable;
}

void TestCamerabin::destructionInsideCameraSignal()
{
    QFETCH(Signal, signal);
    // A handler that closes the page holding the camera item.
    auto *camera = new CapturingCamera;
    camera->setSize(itemSize);
    // The item's own signals may reach the handler while it is destroyed.
    QPointer<QNativeCamera> item = camera;
    const auto destroyItem = [&] { delete item.data(); };
    if (signal == Signal::StateActive) {
        connect(camera, qOverload<>(&QNativeCamera::cameraStateChanged), this, [&] {
            if (item->cameraState() == QNativeCamera::ActiveState)
                destroyItem();
        });
    }
    camera->start(device);
    QPointer<QCamera> released = cameraOf(*camera);
    if (signal == Signal::ImageAvailable) {
        QTRY_VERIFY_WITH_TIMEOUT(camera->imageCapture()->isReadyForCapture(), 2 * startTimeout);
        connect(camera->imageCapture(), &QCameraImageCapture::imageAvailable, this, destroyItem);
        camera->captureImage();
    }

    QTRY_VERIFY_WITH_TIMEOUT(item.isNull(), startTimeout);
    QTRY_VERIFY(released.isNull());
}

void TestCamerabin::fiftyStartStopCycles()
{
    QNativeCamera item;
    item.setSize(itemSize);
    int filesAfterFirstCycle = 0;
    for (int cycle = 0; cycle < 50; ++cycle) {
        // Stopped once frames flow, which is before camerabin reports the
        // camera active, as when a page is left right after it opened.
        item.start(device);
        QTRY_VERIFY_WITH_TIMEOUT(!isBlack(painted(item)), startTimeout);
        QPointer<QCamera> released = cameraOf(item);
        item.stop();
        QCOMPARE(item.cameraState(), QNativeCamera::UnloadedState);
        QTRY_VERIFY(released.isNull());
        if (cycle == 0)
            filesAfterFirstCycle = openFileCount();
    }
    // Nothing piles up: no camera, pipeline or file descriptor per cycle.
    QCOMPARE(openFileCount(), filesAfterFirstCycle);
}

void TestCamerabin::stopReturnsWithinASecond_data()
{
    QTest::addColumn<QCamera::Status>("status");
    // UnavailableStatus stands for the moment the first frame reaches the item.
    QTest::addColumn<int>("stops");
    QTest::newRow("before the camera starts") << QCamera::LoadedStatus << 5;
    QTest::newRow("while the camera starts") << QCamera::StartingStatus << 5;
    QTest::newRow("at the first frame") << QCamera::UnavailableStatus << 40;
    QTest::newRow("once the camera is active") << QCamera::ActiveStatus << 5;
}

// camerabin's streaming thread waits for the thread that owns the surface to
// take each frame; stop() must never wait on that.
void TestCamerabin::stopReturnsWithinASecond()
{
    QFETCH(QCamera::Status, status);
    QFETCH(int, stops);
    CapturingCamera item;
    item.setSize(itemSize);
    for (int stop = 0; stop < stops; ++stop) {
        item.start(device);
        QCamera *camera = cameraOf(item);
        // Starting may last no longer than one pass of the event loop, which a
        // look at status() now and then can miss; its announcement cannot be.
        bool announced = false;
        connect(camera, &QCamera::statusChanged, this, [&](QCamera::Status now) { announced |= now == status; });
        // The first frame reaches the item before camerabin reports the camera active.
        const auto due = [&] {
            if (status == QCamera::UnavailableStatus)
                return item.frames > 0;
            return status == QCamera::LoadedStatus || announced || camera->status() == status;
        };
        if (status == QCamera::StartingStatus)
            camera->start();
        QTRY_VERIFY_WITH_TIMEOUT(due(), startTimeout);
        QPointer<QCamera> released = camera;
        QElapsedTimer stopping;
        stopping.start();
        item.stop();
        QVERIFY2(stopping.elapsed() < 1000, qPrintable(QStringLiteral("stop %1 took %2 ms").arg(stop).arg(stopping.elapsed())));
        QTRY_VERIFY(released.isNull());
        item.frames = 0;
    }
}

QTEST_MAIN(TestCamerabin)
#include "tst_camerabin.moc"
