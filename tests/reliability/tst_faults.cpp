// Faults of the simulated device and of the pictures folder, met by the
// overlay item through the real QCamera, QCameraImageCapture and
// QGeoPositionInfoSource: the item survives each one, leaves no partial
// picture behind and keeps painting once the fault is gone.
#include "../common/testpictures.h"
#include "../overlay/probedcamera.h"

#include <simulateddevice.h>
#include <skyglasscameramodel.h>

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <memory>

namespace {

constexpr int StartTimeout = 10000;
const QString SaveError = QStringLiteral("Error saving result image to:");

// The overlay item, noting the size of every frame presented to it.
class WatchedCamera : public ProbedCamera
{
public:
    bool updateFrame(const QVideoFrame &frame) override
    {
        lastFrameSize = frame.size();
        return ProbedCamera::updateFrame(frame);
    }

    QSize lastFrameSize;
};

// Counts the save failures the item reports, and hands every line on to Qt Test.
int saveErrors = 0;
QtMessageHandler testHandler = nullptr;

void countingHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(SaveError))
        ++saveErrors;
    testHandler(type, context, message);
}

// A pictures folder that cannot be written: a read-only or a tiny tmpfs
// mounted over it where this process may mount, else the closest stand-in
// (no write permission for a user other than root; a file size limit of
// zero, which fails every write as a full disk does).
class BrokenFolder
{
public:
    BrokenFolder(const QString &folder, const QString &fault) : folder(folder), fault(fault)
    {
        QDir().mkpath(folder);
        const QByteArray path = QFile::encodeName(folder);
        const char *options = fault == QLatin1String("read-only") ? "ro,size=64k" : "size=16k";
        mounted = ::mount("tmpfs", path.constData(), "tmpfs", 0, options) == 0;
        if (mounted)
            return;
        if (fault == QLatin1String("read-only")) {
            usable = ::geteuid() != 0;
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        } else {
            std::signal(SIGXFSZ, SIG_IGN);
            ::getrlimit(RLIMIT_FSIZE, &savedLimit);
            rlimit none = savedLimit;
            none.rlim_cur = 0;
            limited = ::setrlimit(RLIMIT_FSIZE, &none) == 0;
            usable = limited;
        }
    }

    ~BrokenFolder()
    {
        if (mounted)
            ::umount(QFile::encodeName(folder).constData());
        if (limited)
            ::setrlimit(RLIMIT_FSIZE, &savedLimit);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    bool isUsable() const { return usable; }
    // What the system tells of a write into it.
    QString writeError() const
    {
        if (fault == QLatin1String("read-only"))
            return mounted ? QStringLiteral("Read-only file system") : QStringLiteral("Permission denied");
        return mounted ? QStringLiteral("No space left on device") : QStringLiteral("File too large");
    }

private:
    QString folder;
    QString fault;
    bool mounted = false;
    bool limited = false;
    bool usable = true;
    rlimit savedLimit{};
};

} // namespace

class TestFaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void cameraFailsToStart();
    void cameraVanishesWhileActive();
    void openCamerasCountsTheOpenDevice();
    void frameSizesChange();
    void positionInvalidThenSilent();
    void positionStopsArriving();
    void picturesFolderFaults_data();
    void picturesFolderFaults();

private:
    void startActive();
    void waitForPicture();
    // Paints the item, which lets it take in the next frame, and answers the
    // size of the frame it holds.
    QSize heldFrameSize();
    void showPinEast(SkyglassCameraModel *model);

    std::unique_ptr<ScratchHome> home;
    std::unique_ptr<WatchedCamera> camera;
    QString device;
};

void TestFaults::initTestCase()
{
    testHandler = qInstallMessageHandler(countingHandler);
}

void TestFaults::init()
{
    SimulatedDevice::instance()->reset();
    SimulatedDevice::instance()->setPosition(QGeoCoordinate(0, 0));
    SimulatedDevice::instance()->setHeading(90);
    saveErrors = 0;
    home = std::make_unique<ScratchHome>();
    camera = std::make_unique<WatchedCamera>();
    device = camera->availableDevices().value(0);
    QTRY_VERIFY(camera->observer().isValid());
}

void TestFaults::cleanup()
{
    camera.reset();
    home.reset();
}

void TestFaults::startActive()
{
    camera->start(device);
    QTRY_COMPARE_WITH_TIMEOUT(camera->cameraState(), QNativeCamera::ActiveState, StartTimeout);
}

// The camera picture shows again: a frame newer than the last paint is painted.
void TestFaults::waitForPicture()
{
    QTRY_VERIFY_WITH_TIMEOUT(!isBlack(camera->painted().copy(0, 0, 640, 60)), StartTimeout);
}

QSize TestFaults::heldFrameSize()
{
    camera->painted();
    return camera->viewfinderRect().size().toSize();
}

// A pin due east of the observer, drawn once the heading has arrived.
void TestFaults::showPinEast(SkyglassCameraModel *model)
{
    model->append({{QStringLiteral("latitude"), 0}, {QStringLiteral("longitude"), 0.01},
                   {QStringLiteral("message"), QStringLiteral("East")}, {QStringLiteral("infoBox"), QStringLiteral("red")}});
    camera->setModel(model);
    QTRY_COMPARE(camera->heading(), 90.0);
    QVERIFY(!isBlack(camera->painted()));
}

void TestFaults::cameraFailsToStart()
{
    QSignalSpy errors(camera.get(), &QNativeCamera::errorOccurred);
    SimulatedDevice::instance()->setCameraStartFails(true);
    camera->start(device);
    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, StartTimeout);
    QTRY_COMPARE(camera->cameraState(), QNativeCamera::UnloadedState);
    QCOMPARE(SimulatedDevice::instance()->openCameras(), 0);
    QVERIFY(isBlack(camera->painted()));

    SimulatedDevice::instance()->setCameraStartFails(false);
    startActive();
    waitForPicture();
}

void TestFaults::cameraVanishesWhileActive()
{
    startActive();
    waitForPicture();
    QSignalSpy errors(camera.get(), &QNativeCamera::errorOccurred);
    SimulatedDevice::instance()->disconnectCamera();
    QTRY_COMPARE(errors.count(), 1);
    QTRY_COMPARE(camera->cameraState(), QNativeCamera::UnloadedState);
    camera->painted();
    camera->captureImage();
    QCoreApplication::processEvents();

    startActive();
    camera->lastFrameSize = QSize();
    QTRY_VERIFY_WITH_TIMEOUT(camera->lastFrameSize.isValid(), StartTimeout);
    waitForPicture();
}

void TestFaults::openCamerasCountsTheOpenDevice()
{
    QCOMPARE(SimulatedDevice::instance()->openCameras(), 0);
    startActive();
    QCOMPARE(SimulatedDevice::instance()->openCameras(), 1);
    camera->stop();
    QTRY_COMPARE(SimulatedDevice::instance()->openCameras(), 0);
}

void TestFaults::frameSizesChange()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    QSKIP("The GStreamer cameras' frames have the size of the camera format, not the simulator's frame size");
#endif
    startActive();
    for (const QSize size : {QSize(320, 240), QSize(1280, 720), QSize(2, 2), QSize(641, 479), QSize(640, 480)}) {
        SimulatedDevice::instance()->setFrameSize(size);
        // Delivered is not enough: a frame presented while one waits for its
        // paint is dropped. Each try paints, so the next frame is copied in.
        QTRY_COMPARE_WITH_TIMEOUT(heldFrameSize(), size, StartTimeout);
        // Painted centred: black strips beside a narrower picture, none beside a wider one.
        const QImage image = camera->painted();
        QVERIFY((image.pixel(320, 240) & 0xffffff) != 0);
        const int left = 320 - size.width() / 2;
        if (left > 0)
            QVERIFY(isBlack(image.copy(0, 0, left, 480)));
        else
            QVERIFY(!isBlack(image.copy(0, 0, 1, 480)));
    }
}

void TestFaults::positionInvalidThenSilent()
{
    SkyglassCameraModel model;
    showPinEast(&model);

    SimulatedDevice *device = SimulatedDevice::instance();
    device->setPosition(QGeoCoordinate());
    QTRY_VERIFY_WITH_TIMEOUT(!camera->observer().isValid(), StartTimeout);
    QVERIFY(isBlack(camera->painted()));

    // Silent: nothing arrives for longer than the item's update interval of
    // a second, the invalid position stays and nothing is drawn.
    QSignalSpy moved(camera.get(), &SkyglassCamera::coordinateChanged);
    device->setPositionSilent(true);
    device->setPosition(QGeoCoordinate(0, 0));
    QVERIFY(!moved.wait(1500));
    QVERIFY(!camera->observer().isValid());
    QVERIFY(isBlack(camera->painted()));

    device->setPositionSilent(false);
    QTRY_VERIFY_WITH_TIMEOUT(camera->observer().isValid(), StartTimeout);
    QVERIFY(!isBlack(camera->painted()));
}

void TestFaults::positionStopsArriving()
{
    SkyglassCameraModel model;
    showPinEast(&model);

    // The source reports that updates time out: no pins at the last position.
    SimulatedDevice *device = SimulatedDevice::instance();
    device->setPositionSilent(true);
    QTRY_VERIFY_WITH_TIMEOUT(!camera->observer().isValid(), StartTimeout);
    QVERIFY(isBlack(camera->painted()));

    device->setPositionSilent(false);
    QTRY_VERIFY_WITH_TIMEOUT(camera->observer().isValid(), StartTimeout);
    QVERIFY(!isBlack(camera->painted()));
}

void TestFaults::picturesFolderFaults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("written");

    QTest::newRow("missing folder") << "missing" << true;
    QTest::newRow("read-only folder") << "read-only" << false;
    QTest::newRow("full folder") << "full" << false;
    QTest::newRow("capture fails") << "capture" << false;
}

void TestFaults::picturesFolderFaults()
{
    QFETCH(QString, fault);
    QFETCH(bool, written);

    QSignalSpy saved(camera.get(), &QNativeCamera::imageSaved);
    QSignalSpy failed(camera.get(), &SkyglassCamera::captureFailed);
    startActive();
    const QString pictures = home->pictures();
    QVERIFY(!QFileInfo::exists(pictures));
    {
        std::unique_ptr<BrokenFolder> broken;
        if (fault == QLatin1String("read-only") || fault == QLatin1String("full")) {
            broken = std::make_unique<BrokenFolder>(pictures, fault);
            if (!broken->isUsable())
                QSKIP("no way to make the folder unwritable for this user here");
        }
        if (fault == QLatin1String("capture") && !capturesCanFail)
            QSKIP(capturesCannotFail);
        SimulatedDevice::instance()->setCaptureFails(fault == QLatin1String("capture"));

        if (!written && fault != QLatin1String("capture"))
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^") + SaveError));
        camera->captureImage();
        if (written)
            QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 1, StartTimeout);
        else if (fault == QLatin1String("capture"))
            QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, StartTimeout);
        else
            QTRY_COMPARE_WITH_TIMEOUT(saveErrors, 1, StartTimeout);
        if (broken) {
            // The reason as the system gives it.
            QCOMPARE(failed.count(), 1);
            const QString message = failed.at(0).at(0).toString();
            QVERIFY2(message.endsWith(QStringLiteral(": ") + broken->writeError()), qPrintable(message));
        }

        // Nothing but whole, reported pictures, even in a folder that failed.
        QStringList reported;
        for (const QList<QVariant> &signal : saved) {
            reported << QFileInfo(signal.at(0).toString()).fileName();
            QVERIFY(!QImage(signal.at(0).toString()).isNull());
        }
        QCOMPARE(QDir(pictures).entryList(QDir::Files | QDir::Hidden | QDir::System), reported);
        QCOMPARE(saved.count(), written ? 1 : 0);
        waitForPicture();
    }

    // With the fault gone, the next picture is written.
    SimulatedDevice::instance()->setCaptureFails(false);
    const int before = saved.count();
    camera->captureImage();
    QTRY_COMPARE_WITH_TIMEOUT(saved.count(), before + 1, StartTimeout);
    QCOMPARE(QImage(saved.last().at(0).toString()).size(), QSize(1024, 768));
}

QTEST_MAIN(TestFaults)
#include "tst_faults.moc"
