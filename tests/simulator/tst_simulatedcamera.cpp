/*
 * Drives the simulated camera through Qt's public camera classes and checks what reaches a video
 * surface, an image capture and the exposure and lock controls. A test first sets up the shared
 * SimulatedDevice, then starts a QCamera whose viewfinder is the FrameSink, and finally compares
 * the recorded frames, formats and signals. The device is a singleton that outlives a single test,
 * so init() resets it and replaces the sink before a test function or data row runs. Settings
 * meant for the first frame have to be made before the camera starts; changes made later are
 * checked on the frames that follow.
 */
#include "framesink.h"

#include <QCamera>
#include <QCameraExposure>
#include <QCameraImageCapture>
#include <QCameraInfo>
#include <QElapsedTimer>
#include <QImageReader>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtMath>
#include <QtTest>

#include <cmath>

#include <memory>

#include <simulateddevice.h>

namespace {

// These names serve both to open a QCamera and as the expected QCameraInfo::deviceName(), so they
// have to match the simulator's own names exactly.
const QByteArray BackCamera("sim-back");
const QByteArray FrontCamera("sim-front");

// Pixels per degree at the reference width of 640.
constexpr int PixelsPerDegree = 4;

// Reads one column from top to bottom, so that two columns can be compared with == or !=. The
// caller keeps x inside the picture. A null image has height 0 and gives an empty vector.
QVector<QRgb> column(const QImage &image, int x)
{
    QVector<QRgb> pixels;
    for (int y = 0; y < image.height(); ++y)
        pixels.append(image.pixel(x, y));
    return pixels;
}

} // namespace

class tst_SimulatedCamera : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void listsBothCameras();
    void streamsFramesOfTheConfiguredSize_data();
    void streamsFramesOfTheConfiguredSize();
    void restartsTheSurfaceWhenTheFrameSizeChanges();
    void sceneTurnsWithTheHeading_data();
    void sceneTurnsWithTheHeading();
    void capturesToBuffer();
    void capturesToFile();
    void exposureChangesReachQCameraExposure_data();
    void exposureChangesReachQCameraExposure();
    void locksReachQCamera();
    void faultsBecomeCameraErrors_data();
    void faultsBecomeCameraErrors();
    void failedCaptureReportsAnError();

private:
    // An active camera streaming into m_sink.
    std::unique_ptr<QCamera> startCamera(const QByteArray &name = BackCamera);
    // Waits for a frame presented after the call and returns it, or a null image if none comes
    // within five seconds.
    QImage nextFrame();

    // The cameras hold only a raw pointer to the sink. They are locals of the test functions, so
    // they are gone before init() replaces it.
    std::unique_ptr<FrameSink> m_sink;
};

void tst_SimulatedCamera::initTestCase()
{
    // Moves Qt's writable data, configuration and cache locations to test folders, away from the
    // user's own.
    QStandardPaths::setTestModeEnabled(true);
}

void tst_SimulatedCamera::init()
{
    SimulatedDevice::instance()->reset();
    // With a delay of -1 a search does not settle by itself, so locksReachQCamera() can see the
    // Searching state and decide the outcome with emitLocked() or emitLockFailed().
    SimulatedDevice::instance()->setAutoLockDelay(-1);
    // A new sink starts without recorded frames or formats, which the tests that compare exact
    // counts need.
    m_sink = std::make_unique<FrameSink>();
}

std::unique_ptr<QCamera> tst_SimulatedCamera::startCamera(const QByteArray &name)
{
    // The viewfinder is set before start(), so the stream has a surface from the first frame. The
    // caller has to keep the returned camera for as long as it wants frames.
    auto camera = std::make_unique<QCamera>(name);
    camera->setViewfinder(m_sink.get());
    camera->start();
    return camera;
}

QImage tst_SimulatedCamera::nextFrame()
{
    // The spy exists only from here on, so frames presented earlier do not count. A caller that
    // has just changed the device thus gets a frame presented after the change.
    QSignalSpy presented(m_sink.get(), &FrameSink::framePresented);
    if (!presented.wait(5000))
        return {};
    return m_sink->lastImage;
}

void tst_SimulatedCamera::listsBothCameras()
{
    const QList<QCameraInfo> cameras = QCameraInfo::availableCameras();
    QCOMPARE(cameras.size(), 2);
    QCOMPARE(cameras[0].deviceName(), QString::fromLatin1(BackCamera));
    QCOMPARE(cameras[0].position(), QCamera::BackFace);
    QCOMPARE(cameras[1].deviceName(), QString::fromLatin1(FrontCamera));
    QCOMPARE(cameras[1].position(), QCamera::FrontFace);
    QCOMPARE(QCameraInfo::defaultCamera(), cameras[0]);
    // Choosing a camera by position instead of by name has to lead to the same front device.
    QCOMPARE(QCameraInfo(QCamera(QCamera::FrontFace)).deviceName(), QString::fromLatin1(FrontCamera));
}

void tst_SimulatedCamera::streamsFramesOfTheConfiguredSize_data()
{
    QTest::addColumn<QByteArray>("device");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("fps");
    QTest::newRow("back camera, defaults") << BackCamera << QSize(640, 480) << 30;
    QTest::newRow("front camera, small and slow") << FrontCamera << QSize(320, 240) << 10;
    QTest::newRow("back camera, wide") << BackCamera << QSize(1280, 720) << 30;
}

void tst_SimulatedCamera::streamsFramesOfTheConfiguredSize()
{
    QFETCH(QByteArray, device);
    QFETCH(QSize, size);
    QFETCH(int, fps);
    // Size and rate are set before the camera starts, so the surface starts just once, already
    // with the right format; the check on startedFormats below depends on it.
    SimulatedDevice::instance()->setFrameSize(size);
    SimulatedDevice::instance()->setFrameRate(fps);

    // The clock starts before the camera, so start-up time can only lengthen the measured span and
    // never break the lower bound.
    QElapsedTimer clock;
    clock.start();
    const auto camera = startCamera(device);
    QCOMPARE(camera->state(), QCamera::ActiveState);
    QCOMPARE(camera->status(), QCamera::ActiveStatus);
    QCOMPARE(camera->error(), QCamera::NoError);

    // Ten frames span nine intervals, and a tenth is allowed for timer jitter. At 30 fps the bound
    // is 9000 / 30 * 9 / 10 = 270 ms, at 10 fps it is 810 ms.
    constexpr int Frames = 10;
    QTRY_VERIFY_WITH_TIMEOUT(m_sink->frameCount >= Frames, 20000);
    // Paced by the frame rate: ten frames take at least nine frame intervals.
    QVERIFY2(clock.elapsed() >= (Frames - 1) * 1000 / fps * 9 / 10,
             qPrintable(QStringLiteral("%1 frames in %2 ms").arg(m_sink->frameCount).arg(clock.elapsed())));

    QCOMPARE(m_sink->startedFormats.size(), 1);
    QCOMPARE(m_sink->startedFormats[0].pixelFormat(), QVideoFrame::Format_ARGB32);
    QCOMPARE(m_sink->startedFormats[0].frameSize(), size);
    QCOMPARE(m_sink->lastPixelFormat, QVideoFrame::Format_ARGB32);
    QCOMPARE(m_sink->lastImage.size(), size);

    // A plain stop leaves the camera loaded and the surface inactive. After a fault the camera is
    // expected to be unloaded instead, see faultsBecomeCameraErrors().
    camera->stop();
    QCOMPARE(camera->state(), QCamera::LoadedState);
    QVERIFY(!m_sink->isActive());
}

void tst_SimulatedCamera::restartsTheSurfaceWhenTheFrameSizeChanges()
{
    const auto camera = startCamera();
    // Waiting for a frame here makes sure that the surface has already started once at the default
    // size, so that the change below counts as a second start.
    QCOMPARE(nextFrame().size(), QSize(640, 480));

    SimulatedDevice::instance()->setFrameSize(QSize(320, 200));
    // No event loop runs between the change and this check, so the surface has to restart within
    // setFrameSize() itself.
    QCOMPARE(m_sink->startedFormats.size(), 2);
    QCOMPARE(m_sink->startedFormats[1].frameSize(), QSize(320, 200));
    QCOMPARE(nextFrame().size(), QSize(320, 200));
    QCOMPARE(camera->state(), QCamera::ActiveState);
}

void tst_SimulatedCamera::sceneTurnsWithTheHeading_data()
{
    QTest::addColumn<QByteArray>("device");
    QTest::addColumn<qreal>("heading");
    QTest::addColumn<qreal>("azimuth");
    QTest::addColumn<qreal>("cameraAzimuth");
    QTest::addColumn<qreal>("fieldOfView");
    // A field of view of 0 selects the flat strip with its fixed pixels per degree. Azimuth 30
    // then lies at 320 + 4 * 30 = 440.
    QTest::newRow("back camera") << BackCamera << qreal(0) << qreal(30) << qreal(0) << qreal(0);
    // 5 - 350 is -345, which wraps to 15 degrees right of the centre: x = 320 + 4 * 15 = 380.
    QTest::newRow("back camera across north") << BackCamera << qreal(350) << qreal(5) << qreal(0) << qreal(0);
    // The front camera faces 90 + 180 = 270, so azimuth 280 is 10 degrees to its right, at x =
    // 360.
    QTest::newRow("front camera looks behind") << FrontCamera << qreal(90) << qreal(280) << qreal(180) << qreal(0);
    QTest::newRow("through a 60 degree lens") << BackCamera << qreal(0) << qreal(20) << qreal(0) << qreal(60);
    // 340 - 10 wraps to -30, just inside the half angle of 31 degrees. That gives 320 - 320 *
    // tan(30) / tan(31), about 12.5, so x is 13, close to the left edge.
    QTest::newRow("through a lens, left across north") << BackCamera << qreal(10) << qreal(340) << qreal(0) << qreal(62);
    QTest::newRow("front camera through a lens") << FrontCamera << qreal(90) << qreal(300) << qreal(180) << qreal(90);
}

// The column that shows azimuth a at one heading shows it at the centre once
// the device faces a: the picture is a panorama that moves with the heading.
void tst_SimulatedCamera::sceneTurnsWithTheHeading()
{
    QFETCH(QByteArray, device);
    QFETCH(qreal, heading);
    QFETCH(qreal, azimuth);
    QFETCH(qreal, cameraAzimuth);
    QFETCH(qreal, fieldOfView);
    SimulatedDevice *simulated = SimulatedDevice::instance();
    // Heading and field of view are set before the start, so the first frame already shows them.
    simulated->setHeading(heading);
    simulated->setFieldOfView(fieldOfView);
    const auto camera = startCamera(device);
    const QImage before = nextFrame();

    // The remainder brings the angle into -180 to 180, so that an azimuth across north gets the
    // short signed distance from the centre.
    const qreal offset = std::remainder(azimuth - heading - cameraAzimuth, 360.0);
    // Half the picture width corresponds to the tangent of half the field of view. For a field of
    // view of 0 this is 0 as well, and the strip formula below does not divide by it.
    const qreal lens = std::tan(qDegreesToRadians(fieldOfView / 2));
    // Through a lens, columns follow the tangent of the angle: 20 degrees at a field of view of 60
    // gives 320 + 320 * 0.364 / 0.577, so x is 522.
    const int x = fieldOfView > 0 ? qRound(320 + 320 * std::tan(qDegreesToRadians(offset)) / lens)
                                  : qRound(320 + PixelsPerDegree * offset);
    // The column has to exist in the 640 pixel picture. The rows put x between 13 and 522, so the
    // neighbours x - 1 and x + 1 used below exist too.
    QVERIFY(x > 0 && x < 640);
    // Turns the device until the camera, not the device, faces the azimuth. For the front camera
    // and azimuth 280 the heading becomes 280 - 180 = 100.
    simulated->setHeading(azimuth - cameraAzimuth);
    const QImage after = nextFrame();

    if (fieldOfView > 0) {
        // Lens columns meet strip columns to the nearest pixel.
        const QVector<QRgb> centre = column(after, 320);
        QVERIFY2(centre == column(before, x - 1) || centre == column(before, x) || centre == column(before, x + 1),
                 qPrintable(QStringLiteral("azimuth %1 is not near x %2").arg(azimuth).arg(x)));
    } else {
        QCOMPARE(column(after, 320), column(before, x));
    }
    // Guards the comparison above against passing on a uniform or unchanging picture. It also
    // fails when no frames came, because two null images give equal, empty columns.
    QVERIFY(column(after, 320) != column(before, 320));
    // renderScene() gives the back camera's view at the current heading, so a streamed frame has
    // to equal it pixel for pixel.
    if (device == BackCamera)
        QCOMPARE(simulated->renderScene(after.size()), after);
}

void tst_SimulatedCamera::capturesToBuffer()
{
    const auto camera = startCamera();
    QCameraImageCapture capture(camera.get());
    QVERIFY(capture.isReadyForCapture());
    QVERIFY(capture.isCaptureDestinationSupported(QCameraImageCapture::CaptureToBuffer));
    capture.setCaptureDestination(QCameraImageCapture::CaptureToBuffer);
    QCOMPARE(capture.bufferFormat(), QVideoFrame::Format_Jpeg);
    QImageEncoderSettings settings;
    // The resolution differs from the 640 x 480 stream, so the size of the decoded picture shows
    // that the encoder settings were applied.
    settings.setResolution(1280, 720);
    capture.setEncodingSettings(settings);

    // Both signals write to one list, because two separate spies could count them but not tell
    // which came first.
    QStringList order;
    connect(&capture, &QCameraImageCapture::imageExposed, this, [&] { order << QStringLiteral("exposed"); });
    connect(&capture, &QCameraImageCapture::imageCaptured, this, [&] { order << QStringLiteral("captured"); });
    QSignalSpy captured(&capture, &QCameraImageCapture::imageCaptured);
    QSignalSpy available(&capture, &QCameraImageCapture::imageAvailable);
    QSignalSpy saved(&capture, &QCameraImageCapture::imageSaved);

    const int id = capture.capture();
    // wait() only notices signals emitted after it begins, so the picture has to arrive after
    // capture() has returned its id. imageCaptured is expected to have come by then.
    QVERIFY(available.wait());
    QCOMPARE(order, (QStringList { QStringLiteral("exposed"), QStringLiteral("captured") }));
    QCOMPARE(captured.at(0).at(0).toInt(), id);
    QVERIFY(!captured.at(0).at(1).value<QImage>().isNull());
    QCOMPARE(available.at(0).at(0).toInt(), id);

    QVideoFrame frame = available.at(0).at(1).value<QVideoFrame>();
    QCOMPARE(frame.pixelFormat(), QVideoFrame::Format_Jpeg);
    // The bytes are readable only while the frame is mapped, so decoding happens before unmap().
    QVERIFY(frame.map(QAbstractVideoBuffer::ReadOnly));
    const QImage decoded = QImage::fromData(frame.bits(), frame.mappedBytes(), "JPG");
    frame.unmap();
    QCOMPARE(decoded.size(), QSize(1280, 720));
    // A capture to the buffer must not report a saved file.
    QCOMPARE(saved.count(), 0);
}

void tst_SimulatedCamera::capturesToFile()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const auto camera = startCamera();
    QCameraImageCapture capture(camera.get());
    // The file destination is the default; the test does not set it.
    QCOMPARE(capture.captureDestination(), QCameraImageCapture::CaptureToFile);
    QImageEncoderSettings settings;
    settings.setResolution(800, 600);
    capture.setEncodingSettings(settings);
    QSignalSpy saved(&capture, &QCameraImageCapture::imageSaved);

    const QString fileName = folder.filePath(QStringLiteral("shot.jpg"));
    const int id = capture.capture(fileName);
    QVERIFY(saved.wait());
    QCOMPARE(saved.at(0).at(0).toInt(), id);
    QCOMPARE(saved.at(0).at(1).toString(), fileName);
    // Size and format are read back from the file itself, so 800 x 600 shows that the encoder
    // settings reached it and not just the 640 x 480 stream size.
    QImageReader reader(fileName);
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    QCOMPARE(reader.size(), QSize(800, 600));
}

void tst_SimulatedCamera::exposureChangesReachQCameraExposure_data()
{
    // The signal text does two jobs: it tells the spy what to watch and the test which setter to
    // call. SIGNAL() adds the prefix that the spy's string constructor expects.
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<qreal>("requested");
    QTest::addColumn<qreal>("expected");
    QTest::newRow("compensation") << QByteArray(SIGNAL(exposureCompensationChanged(qreal))) << qreal(1.5) << qreal(1.5);
    QTest::newRow("compensation clamped to +2 EV") << QByteArray(SIGNAL(exposureCompensationChanged(qreal))) << qreal(5) << qreal(2);
    QTest::newRow("aperture") << QByteArray(SIGNAL(apertureChanged(qreal))) << qreal(4) << qreal(4);
    QTest::newRow("aperture snapped to f/5.6") << QByteArray(SIGNAL(apertureChanged(qreal))) << qreal(6) << qreal(5.6);
    QTest::newRow("iso") << QByteArray(SIGNAL(isoSensitivityChanged(int))) << qreal(400) << qreal(400);
}

void tst_SimulatedCamera::exposureChangesReachQCameraExposure()
{
    QFETCH(QByteArray, signal);
    QFETCH(qreal, requested);
    QFETCH(qreal, expected);
    // The camera is never started here: exposure settings have to work without a running stream.
    QCamera camera(BackCamera);
    QCameraExposure *exposure = camera.exposure();
    QVERIFY(exposure->isAvailable());
    QSignalSpy changed(exposure, signal.constData());

    // The match is case sensitive: "Compensation" is found in exposureCompensationChanged and
    // "aperture" in apertureChanged. What remains is the ISO row.
    if (signal.contains("Compensation"))
        exposure->setExposureCompensation(requested);
    else if (signal.contains("aperture"))
        exposure->setManualAperture(requested);
    else
        exposure->setManualIsoSensitivity(qRound(requested));

    // There is no wait before this check, so the signal has to be emitted during the setter call,
    // and only once.
    QCOMPARE(changed.count(), 1);
    // toReal() also converts the int argument of isoSensitivityChanged, so one comparison serves
    // all rows.
    QCOMPARE(changed.at(0).at(0).toReal(), expected);
}

void tst_SimulatedCamera::locksReachQCamera()
{
    const auto camera = startCamera();
    QSignalSpy locked(camera.get(), &QCamera::locked);
    QSignalSpy lockFailed(camera.get(), &QCamera::lockFailed);

    camera->searchAndLock();
    QCOMPARE(camera->lockStatus(), QCamera::Searching);
    SimulatedDevice::instance()->emitLocked();
    QCOMPARE(locked.count(), 1);
    QCOMPARE(camera->lockStatus(), QCamera::Locked);

    // Releases the first lock, so that the failing search below starts from the unlocked state.
    camera->unlock();
    camera->searchAndLock(QCamera::LockFocus);
    SimulatedDevice::instance()->emitLockFailed();
    QCOMPARE(lockFailed.count(), 1);
    QCOMPARE(camera->lockStatus(), QCamera::Unlocked);

    // With a delay of 0 the device locks without emitLocked(). The signal has to come from the
    // event loop, after searchAndLock() has returned, or wait() would miss it.
    SimulatedDevice::instance()->setAutoLockDelay(0);
    camera->searchAndLock();
    QVERIFY(locked.wait());
    QCOMPARE(locked.count(), 2);
}

void tst_SimulatedCamera::faultsBecomeCameraErrors_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("start fails") << QStringLiteral("start");
    QTest::newRow("device disconnected") << QStringLiteral("disconnect");
    QTest::newRow("surface refuses the frame size") << QStringLiteral("surface");
}

void tst_SimulatedCamera::faultsBecomeCameraErrors()
{
    QFETCH(QString, fault);
    SimulatedDevice *device = SimulatedDevice::instance();
    device->setCameraStartFails(fault == QLatin1String("start"));
    // 640 x 480 is the default frame size, so the sink turns down the format that the camera is
    // about to offer.
    if (fault == QLatin1String("surface"))
        m_sink->refuseSize(QSize(640, 480));

    // The camera is built here instead of through startCamera(), because the error spy has to be
    // connected before start(), which may already report the fault.
    QCamera camera(BackCamera);
    QSignalSpy errors(&camera, &QCamera::errorOccurred);
    camera.setViewfinder(m_sink.get());
    camera.start();
    if (fault == QLatin1String("disconnect")) {
        // The start itself has to succeed, so that the error below can only stem from the
        // disconnection.
        QCOMPARE(camera.state(), QCamera::ActiveState);
        device->disconnectCamera();
    }

    // Polling accepts an error that came during start() as well as one delivered later.
    QTRY_COMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).value<QCamera::Error>(), QCamera::CameraError);
    QCOMPARE(camera.state(), QCamera::UnloadedState);
    QCOMPARE(camera.status(), QCamera::UnloadedStatus);
    QVERIFY(!camera.errorString().isEmpty());
    // This holds for the disconnection too, since the device goes away before the event loop has
    // run again after start().
    QCOMPARE(m_sink->frameCount, 0);
}

void tst_SimulatedCamera::failedCaptureReportsAnError()
{
    SimulatedDevice::instance()->setCaptureFails(true);
    const auto camera = startCamera();
    QCameraImageCapture capture(camera.get());
    // QCameraImageCapture::error is also the name of a getter, so the overload has to be spelled
    // out to pick the signal.
    QSignalSpy errors(&capture, QOverload<int, QCameraImageCapture::Error, const QString &>::of(
                                    &QCameraImageCapture::error));
    QSignalSpy saved(&capture, &QCameraImageCapture::imageSaved);

    const int id = capture.capture();
    // The error has to arrive after capture() has returned, so that a caller already knows the id
    // it refers to.
    QVERIFY(errors.wait());
    QCOMPARE(errors.at(0).at(0).toInt(), id);
    QCOMPARE(errors.at(0).at(1).value<QCameraImageCapture::Error>(), QCameraImageCapture::ResourceError);
    QCOMPARE(saved.count(), 0);
}

QTEST_MAIN(tst_SimulatedCamera)
#include "tst_simulatedcamera.moc"
