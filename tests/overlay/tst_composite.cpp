/*
 * Checks the picture files the camera item writes: the captured picture with the pins drawn over
 * it at the picture's own scale. Pictures come in by two paths, either from the simulated camera
 * through captureImage() or straight from the test through deliverPicture(), and the outcome is
 * reported from the event loop by imageSaved or captureFailed. init() gives every test and data
 * row a new home folder and a new item, while the simulated device and the model with its one red
 * pin are shared by the whole run. A test that changes a device switch therefore has to set it
 * back. Expected places of the pin's square start as item pixels and are mapped through the
 * viewfinder picture's rectangle into picture pixels.
 */
#include "probedcamera.h"
#include "../common/testpictures.h"
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
#include "../common/memoryvideobuffer.h"
#endif

#include <compositefile_p.h>
#include <simulateddevice.h>
#include <skyglasscameraitem.h>
#include <skyglasscameramodel.h>

#include <QCamera>
#include <QDateTime>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// The colour square of a pin straight ahead in row 0 of a 640 x 480 item.
const QRectF Square(220, 75, 50, 50);

// Where an item point lands in a picture that the item's rectangle maps onto.
QPoint scaled(const QPointF &itemPoint, const QSize &item, const QSize &picture)
{
    // Each axis has its own factor, so a stretched picture works too. The square's centre (245,
    // 100) of a 640 x 480 item lands at (306.25, 125) in an 800 x 600 picture, rounded to (306,
    // 125).
    return QPointF(itemPoint.x() * picture.width() / item.width(), itemPoint.y() * picture.height() / item.height())
        .toPoint();
}

QImage filled(const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A picture of one colour as the capture control hands it over.
CapturedPicture picture(const QSize &size, const QColor &colour)
{
    return capturedPicture(filled(size, colour));
}

// The back camera's viewfinder picture in a 640 x 480 item, and where the
// centre of the colour square lands in its 1024 x 768 capture. Qt 5's
// viewfinder frames are 640 x 480, filling the item; Qt 6's have the
// capture's size, shown unscaled and centred, so the capture is the
// viewfinder picture, 1:1.
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
const QRectF BackViewfinder(-192, -144, 1024, 768);
#else
const QRectF BackViewfinder(0, 0, 640, 480);
#endif

QPoint squareCentreInPicture()
{
    // The centre (245, 100) is first taken relative to the viewfinder picture, then scaled. On Qt
    // 6 that gives (437, 244) with no scaling left to do; on Qt 5 it is (245, 100) times 1.6,
    // which is (392, 160).
    return scaled(Square.center() - BackViewfinder.topLeft(), BackViewfinder.size().toSize(), QSize(1024, 768));
}

// Compares channel by channel. The tolerance still keeps the colours used here apart: red and dark
// grey differ by more than 100 in each channel.
bool near(QRgb pixel, const QColor &colour)
{
    // JPEG is lossy; a flat square survives within a few steps.
    return qAbs(qRed(pixel) - colour.red()) < 24 && qAbs(qGreen(pixel) - colour.green()) < 24
        && qAbs(qBlue(pixel) - colour.blue()) < 24;
}

QStringList picturesIn(const QString &folder)
{
    // Hidden files count as well, so that a partly written file under a dotted name would show up
    // in the tests' file counts. A folder that does not exist gives an empty list.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

class TestComposite : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void fileNames_data();
    void fileNames();
    void captureOnTheSimulatedCamera();
    void compositeAtThePicturesScale_data();
    void compositeAtThePicturesScale();
    void twoCapturesKeepTwoFiles();
    void stopWhenThePictureIsSaved();
    void burstFromImageSaved();
    void captureWithoutCamera();
    void captureWithoutReadyCamera_data();
    void captureWithoutReadyCamera();
    void captureControlErrorReported();
    void captureFinishedAfterEachOutcome_data();
    void captureFinishedAfterEachOutcome();
    void folderAsItWasWhenAskedFor();
    void failures_data();
    void failures();
    void picturesFolderIsWhereCompositesGo();
    void reportedOneEventLoopPassLater();
    void burstWithTheModelChanging();
    void destroyedWithPicturesPending();
    void destroyedRightAfterAsking();

private:
    // Opens the simulated back camera and takes one composite with it, once
    // the viewfinder picture is painted into `viewfinder` (any, if null).
    bool captureOnCamera(QString *fileName, const QRectF &viewfinder = QRectF());

    // Has to outlive the item, which still writes its pending pictures into this folder while it
    // is being destroyed.
    std::unique_ptr<ScratchHome> home;
    std::unique_ptr<ProbedCamera> camera;
    // Filled once in initTestCase() and only read afterwards. The test that changes or deletes
    // pins makes a model of its own.
    SkyglassCameraModel model;
};

void TestComposite::initTestCase()
{
    SimulatedDevice::instance()->reset();
    SimulatedDevice::instance()->setPosition(QGeoCoordinate(0, 0));
    // From (0, 0) a point farther along the equator bears 90 degrees, so with this heading the pin
    // stands straight ahead.
    SimulatedDevice::instance()->setHeading(90);
    // A red pin straight ahead, due east of the observer.
    model.append({{"latitude", 0}, {"longitude", 0.01}, {"message", "East"}, {"infoBox", "red"}});
}

void TestComposite::init()
{
    // The home comes before the item because it changes HOME, from which the default pictures
    // folder is derived.
    home = std::make_unique<ScratchHome>();
    camera = std::make_unique<ProbedCamera>();
    camera->setSize(QSizeF(640, 480));
    camera->setModel(&model);
    // Compass and position reach the item through the event loop. Until both have arrived the pin
    // is not yet at the place the tests look for it.
    QTRY_COMPARE(camera->heading(), 90.0);
    QTRY_VERIFY(camera->observer().isValid());
}

void TestComposite::cleanup()
{
    // The item goes first: its destructor finishes pending pictures, and resetting the home
    // removes the folder they are written to.
    camera.reset();
    home.reset();
}

void TestComposite::fileNames_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("expected");

    QTest::newRow("free name") << QStringList() << "skyglass-20120103140507.jpg";
    // The hour is written on the 24-hour clock, so 13:05:07 and 14:05:07 give different names and
    // no suffix is needed.
    QTest::newRow("an hour earlier does not clash")
        << QStringList{"skyglass-20120103130507.jpg"} << "skyglass-20120103140507.jpg";
    // The first file of a second has no number, so the suffixes begin at 2.
    QTest::newRow("same second") << QStringList{"skyglass-20120103140507.jpg"}
                                 << "skyglass-20120103140507-2.jpg";
    QTest::newRow("third in the same second")
        << QStringList{"skyglass-20120103140507.jpg", "skyglass-20120103140507-2.jpg"}
        << "skyglass-20120103140507-3.jpg";
}

void TestComposite::fileNames()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, expected);

    // The existing files lie in the home folder itself, not in Pictures: nextFileName() looks in
    // whichever folder it is given.
    const QDir folder(home->path());
    for (const QString &name : existing) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // A fixed time instead of the clock, so that the expected names can be written out in the
    // rows.
    const QDateTime time(QDate(2012, 1, 3), QTime(14, 5, 7));
    QCOMPARE(CompositeFile::nextFileName(folder.path(), time), folder.filePath(expected));
    QCOMPARE(CompositeFile::folder(), home->pictures());
}

// Returns false as soon as one of the waits runs out, and sets fileName only on success. It leaves
// the camera running. Resolution, fill mode and the like have to be set before the call, since it
// starts the camera.
bool TestComposite::captureOnCamera(QString *fileName, const QRectF &viewfinder)
{
    QSignalSpy saved(camera.get(), &QNativeCamera::imageSaved);
    camera->start(camera->availableDevices().value(0));
    if (!QTest::qWaitFor([this] { return camera->cameraState() == QNativeCamera::ActiveState; }, 10000))
        return false;
    // The composite maps the pins through the viewfinder picture's rectangle. Before a frame has
    // been shown the picture counts as filling the item, so a capture taken too early would put
    // the square elsewhere.
    if (!viewfinder.isNull()
        && !QTest::qWaitFor([&] { return camera->viewfinderRect() == viewfinder; }, 10000))
        return false;
    // Has to be registered before the call that logs the line. A registered message that never
    // comes fails the test, so this also checks that the line is written.
    QTest::ignoreMessage(QtDebugMsg, "SkyglassCamera capture");
    camera->captureImage();
    // Waits for a signal that comes after this point. That works because the report is sent from
    // the event loop and not from within captureImage().
    if (!saved.wait(10000))
        return false;
    *fileName = saved.at(0).at(0).toString();
    return true;
}

void TestComposite::captureOnTheSimulatedCamera()
{
    QString fileName;
    QVERIFY(captureOnCamera(&fileName, BackViewfinder));
    QCOMPARE(QFileInfo(fileName).absolutePath(), home->pictures());
    QVERIFY(QFileInfo(fileName).fileName().startsWith(QLatin1String("skyglass-")));
    const QImage picture(fileName);
    QCOMPARE(picture.size(), QSize(1024, 768));
    // Where it stood over the viewfinder, at the picture's scale.
    QVERIFY(near(picture.pixel(squareCentreInPicture()), Qt::red));
    // The composite is the only file, hidden ones included: neither the plain picture nor a
    // temporary file stays behind.
    QCOMPARE(picturesIn(home->pictures()), QStringList{QFileInfo(fileName).fileName()});
}

// Without a field of view the square stays at (220, 75) in item pixels, whatever the item's size.
// Its place in the picture is that point less the viewfinder's top left corner, times the
// resolution divided by the viewfinder's size, for each axis. With a field of view the pin moves
// with the item's centre: in the 480 wide item, from 320 to 240, which takes the square's left
// edge from 220 to 140.
void TestComposite::compositeAtThePicturesScale_data()
{
    QTest::addColumn<QSize>("itemSize");
    QTest::addColumn<QNativeCamera::FillMode>("mode");
    QTest::addColumn<QSize>("resolution");
    QTest::addColumn<QRectF>("viewfinder"); // of the viewfinder picture, in item pixels
    QTest::addColumn<QRectF>("square");     // the pin's colour square, in picture pixels
    QTest::addColumn<qreal>("fieldOfView");

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    // The resolution chooses the camera format, so the viewfinder picture is
    // the captured one: the square is where it stood over it, 1:1.
    QTest::newRow("1024 x 768 in a 640 x 480 item, unscaled")
        << QSize(640, 480) << QNativeCamera::Unscaled << QSize(1024, 768) << QRectF(-192, -144, 1024, 768)
        << QRectF(412, 219, 50, 50) << 0.0;
    // Item and picture have the same size, so the factor is 1 and the square keeps its item
    // coordinates.
    QTest::newRow("wide item, stretched")
        << QSize(1280, 720) << QNativeCamera::Stretch << QSize(1280, 720) << QRectF(0, 0, 1280, 720)
        << QRectF(220, 75, 50, 50) << 0.0;
    // Filling the height of 480 makes the 16:9 picture 853.33 wide, of which 106.67 is cut off on
    // each side. The factor is 1920 / 853.33 = 2.25, so the left edge is (220 + 106.67) * 2.25 =
    // 735 and the width 50 * 2.25 = 112.5.
    QTest::newRow("1920 x 1080 in a 640 x 480 item, cropped")
        << QSize(640, 480) << QNativeCamera::PreserveAspectCrop << QSize(1920, 1080)
        << QRectF(-320.0 / 3, 0, 2560.0 / 3, 480) << QRectF(735, 168.75, 112.5, 112.5) << 0.0;
    // Straight ahead is the picture's centre, x = 240 in the item.
    QTest::newRow("portrait item, field of view")
        << QSize(480, 640) << QNativeCamera::Unscaled << QSize(1024, 768) << QRectF(-272, -64, 1024, 768)
        << QRectF(412, 139, 50, 50) << 62.0;
#else

    // The factor is 1024 / 640 = 1.6: 220 becomes 352, 75 becomes 120 and the side of 50 becomes
    // 80.
    QTest::newRow("1024 x 768 from a 640 x 480 item")
        << QSize(640, 480) << QNativeCamera::Unscaled << QSize(1024, 768) << QRectF(0, 0, 640, 480)
        << QRectF(352, 120, 80, 80) << 0.0;
    QTest::newRow("1600 x 1200 from a 640 x 480 item: 2.5 times")
        << QSize(640, 480) << QNativeCamera::Unscaled << QSize(1600, 1200) << QRectF(0, 0, 640, 480)
        << QRectF(550, 187.5, 125, 125) << 0.0;
    // The pin's place is in item pixels; the picture is shifted in the item.
    QTest::newRow("portrait item, unscaled")
        << QSize(480, 640) << QNativeCamera::Unscaled << QSize(1024, 768) << QRectF(-80, 80, 640, 480)
        << QRectF(480, -8, 80, 80) << 0.0;
    // The two axes scale differently, 1024 / 1280 = 0.8 across and 768 / 720 = 1.067 down, so the
    // square becomes 40 wide and 53.33 high.
    QTest::newRow("wide item, stretched")
        << QSize(1280, 720) << QNativeCamera::Stretch << QSize(1024, 768) << QRectF(0, 0, 1280, 720)
        << QRectF(176, 80, 40, 53.33) << 0.0;
    // The 4:3 picture is 960 high at the item's width, so 120 is cut off above and below. With the
    // factor 1600 / 1280 = 1.25 the top edge is (75 + 120) * 1.25 = 243.75.
    QTest::newRow("wide item, cropped")
        << QSize(1280, 720) << QNativeCamera::PreserveAspectCrop << QSize(1600, 1200)
        << QRectF(0, -120, 1280, 960) << QRectF(275, 243.75, 62.5, 62.5) << 0.0;
    // Straight ahead is the picture's centre, x = 240 in the item.
    QTest::newRow("portrait item, field of view")
        << QSize(480, 640) << QNativeCamera::Unscaled << QSize(1024, 768) << QRectF(-80, 80, 640, 480)
        << QRectF(352, -8, 80, 80) << 62.0;
#endif
}

void TestComposite::compositeAtThePicturesScale()
{
    QFETCH(QSize, itemSize);
    QFETCH(QNativeCamera::FillMode, mode);
    QFETCH(QSize, resolution);
    QFETCH(QRectF, viewfinder);
    QFETCH(QRectF, square);
    QFETCH(qreal, fieldOfView);

    camera->setSize(itemSize);
    camera->setFieldOfView(fieldOfView);
    camera->setFillMode(mode);
    camera->setResolution(resolution);
    QString fileName;
    // Passing the expected rectangle makes the capture wait until size, fill mode and resolution
    // have all taken effect, and checks that rectangle on the way.
    QVERIFY(captureOnCamera(&fileName, viewfinder));
    const QImage picture(fileName);
    QCOMPARE(picture.size(), resolution);
    // Red inside the square's left and right edges, not red outside them.
    const int y = int(qMax(square.center().y(), 4.0));
    // A tenth of the width keeps the samples clear of the blur JPEG leaves at an edge, yet catches
    // a wrong scale or shift. For a square from 352 to 432 the margin is 8: 360 and 424 have to be
    // red, 344 and 440 not.
    const qreal margin = square.width() / 10;
    QVERIFY(near(picture.pixel(int(square.left() + margin), y), Qt::red));
    QVERIFY(near(picture.pixel(int(square.right() - margin), y), Qt::red));
    QVERIFY(!near(picture.pixel(int(square.left() - margin), y), Qt::red));
    QVERIFY(!near(picture.pixel(int(square.right() + margin), y), Qt::red));
}

void TestComposite::twoCapturesKeepTwoFiles()
{
    QSignalSpy saved(camera.get(), &QNativeCamera::imageSaved);
    const CapturedPicture captured = picture(QSize(800, 600), Qt::darkGray);
    // Both are handed over without an event-loop pass between them, so they usually fall within
    // the same second and need the numbered suffix to stay apart.
    deliverPicture(*camera, 1, captured);
    deliverPicture(*camera, 2, captured);

    // Reported one event-loop pass later, each with its own name.
    QCOMPARE(saved.count(), 0);
    QTRY_COMPARE(saved.count(), 2);
    QVERIFY(saved.at(0).at(0) != saved.at(1).at(0));
    QCOMPARE(picturesIn(home->pictures()).size(), 2);
    for (const QList<QVariant> &signal : saved) {
        const QImage picture(signal.at(0).toString());
        QCOMPARE(picture.size(), QSize(800, 600));
        // No viewfinder frame yet: the picture fills the item.
        QVERIFY(near(picture.pixel(scaled(Square.center(), QSize(640, 480), picture.size())), Qt::red));
        // This point is (560, 400) in the item, well away from the pin, so the captured picture
        // itself has to show there.
        QVERIFY(near(picture.pixel(700, 500), Qt::darkGray));
    }
}

void TestComposite::stopWhenThePictureIsSaved()
{
    // "Take a picture, then close the camera": the handler runs while the
    // capture control is still delivering the picture.
    connect(camera.get(), &QNativeCamera::imageSaved, camera.get(), &QNativeCamera::stop);
    QString fileName;
    QVERIFY(captureOnCamera(&fileName));
    QTRY_COMPARE(camera->cameraState(), QNativeCamera::UnloadedState);
    // One more pass lets whatever is still queued after the stop run before the file is looked
    // for.
    QCoreApplication::processEvents();
    QVERIFY(QFileInfo::exists(fileName));
}

void TestComposite::burstFromImageSaved()
{
    // "Three in a row": each saved picture's handler asks for the next one.
    DeliveredCamera burst;
    QStringList saved;
    bool insideDelivery = false;
    connect(&burst, &QNativeCamera::imageSaved, this, [&](const QString &fileName) {
        saved << fileName;
        // Once set it stays set, so a single report from inside a delivery is enough to fail the
        // test below.
        insideDelivery = insideDelivery || burst.delivering > 0;
        if (saved.size() < 3)
            burst.captureImage();
    });
    burst.start(burst.availableDevices().value(0));
    QTRY_COMPARE_WITH_TIMEOUT(burst.cameraState(), QNativeCamera::ActiveState, 10000);
    // One for each captureImage(): the call below and the two made by the handler. All three are
    // registered now because the handler runs later, from the event loop.
    for (int i = 0; i < 3; ++i)
        QTest::ignoreMessage(QtDebugMsg, "SkyglassCamera capture");
    burst.captureImage();

    QTRY_COMPARE_WITH_TIMEOUT(saved.size(), 3, 10000);
    QVERIFY(!insideDelivery);
    QCOMPARE(picturesIn(home->pictures()).size(), 3);
    for (const QString &fileName : qAsConst(saved))
        QCOMPARE(QImage(fileName).size(), QSize(1024, 768));
}

void TestComposite::captureWithoutCamera()
{
    QTest::ignoreMessage(QtDebugMsg, "SkyglassCamera capture");
    camera->captureImage();
    QCoreApplication::processEvents();
    // The folder may be missing or empty; either way no picture has been written.
    QVERIFY(!QFileInfo::exists(home->pictures()) || picturesIn(home->pictures()).isEmpty());
}

void TestComposite::captureWithoutReadyCamera_data()
{
    QTest::addColumn<QString>("when");
    QTest::newRow("before start()") << "never started";
    // captureImage() follows start() with no event-loop pass between them, so the camera has had
    // no chance to become active.
    QTest::newRow("before the camera's own start") << "starting";
    QTest::newRow("after stop()") << "stopped";
}

void TestComposite::captureWithoutReadyCamera()
{
    QFETCH(QString, when);
    if (when != QLatin1String("never started"))
        camera->start(camera->availableDevices().value(0));
    if (when == QLatin1String("stopped")) {
        QTRY_COMPARE_WITH_TIMEOUT(camera->cameraState(), QNativeCamera::ActiveState, 10000);
        // The capture is asked for right after this, before the event loop runs again, so the
        // refusal has to follow from stop() itself.
        camera->stop();
    }
    QSignalSpy saved(camera.get(), &QNativeCamera::imageSaved);
    QSignalSpy failed(camera.get(), &SkyglassCamera::captureFailed);
    QTest::ignoreMessage(QtDebugMsg, "SkyglassCamera capture");
    camera->captureImage();
    QCOMPARE(failed.count(), 0); // from the event loop
    QTRY_COMPARE(failed.count(), 1);
    QCOMPARE(failed.at(0).at(0).toString(), QStringLiteral("The camera is not ready to capture"));
    QCOMPARE(saved.count(), 0);
}

void TestComposite::captureControlErrorReported()
{
    QSignalSpy saved(camera.get(), &QNativeCamera::imageSaved);
    QSignalSpy failed(camera.get(), &SkyglassCamera::captureFailed);
    QSignalSpy errors(camera.get(), &QNativeCamera::errorOccurred);
    // Where the simulated control cannot be made to fail there is nothing to check, and QSKIP
    // leaves the test here.
    if (!capturesCanFail)
        QSKIP(capturesCannotFail);
    camera->start(camera->availableDevices().value(0));
    QTRY_COMPARE_WITH_TIMEOUT(camera->cameraState(), QNativeCamera::ActiveState, 10000);
    SimulatedDevice::instance()->setCaptureFails(true);
    QTest::ignoreMessage(QtDebugMsg, "SkyglassCamera capture");
    camera->captureImage();
    // Switched off before the event loop runs, so the failure has to be settled during the
    // captureImage() call. The device is shared, and the switch would otherwise carry over into
    // later tests.
    SimulatedDevice::instance()->setCaptureFails(false);
    QTRY_COMPARE(failed.count(), 1);
    QCOMPARE(failed.at(0).at(0).toString(), QStringLiteral("The simulated camera failed to capture"));
    QCOMPARE(errors.count(), 1);
    QCOMPARE(saved.count(), 0);
}

void TestComposite::captureFinishedAfterEachOutcome_data()
{
    QTest::addColumn<bool>("fails");
    QTest::newRow("saved") << false;
    if (capturesCanFail)
        QTest::newRow("capture control failed") << true;
}

// Checks that captureFinished closes each accepted capture exactly once, after imageSaved or
// captureFailed, with the id captureImage() returned. One camera goes through three outcomes in
// turn: the row's own, a stop with the picture still pending, and a refusal.
void TestComposite::captureFinishedAfterEachOutcome()
{
    QFETCH(bool, fails);
    QStringList order;
    QString outcome;
    connect(camera.get(), &QNativeCamera::imageSaved, this, [&](const QString &fileName) {
        order << "imageSaved";
        outcome = fileName;
    });
    connect(camera.get(), &QNativeCamera::captureFailed, this, [&](const QString &message) {
        order << "captureFailed";
        outcome = message;
    });
    QSignalSpy finished(camera.get(), &QNativeCamera::captureFinished);
    connect(camera.get(), &QNativeCamera::captureFinished, this, [&] { order << "captureFinished"; });
    camera->start(camera->availableDevices().value(0));
    QTRY_COMPARE_WITH_TIMEOUT(camera->cameraState(), QNativeCamera::ActiveState, 10000);
    SimulatedDevice::instance()->setCaptureFails(fails);
    QTest::ignoreMessage(QtDebugMsg, "SkyglassCamera capture");
    const int id = camera->captureImage();
    QVERIFY(id >= 0);

    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
    SimulatedDevice::instance()->setCaptureFails(false);
    QCOMPARE(order, (QStringList{fails ? "captureFailed" : "imageSaved", "captureFinished"}));
    if (fails)
        QCOMPARE(outcome, QStringLiteral("The simulated camera failed to capture"));
    // The arguments are the id, the file name and the error, and the one that does not apply is
    // empty. A saved picture gives its id, its path and an empty string.
    const QList<QVariant> expected{id, fails ? QString() : outcome, fails ? outcome : QString()};
    QCOMPARE(finished.first(), expected);

    // Asked for and not arrived when the camera stops: failed.
    const QString closed = QStringLiteral("The camera was closed before the picture was taken");
    QTest::ignoreMessage(QtDebugMsg, "SkyglassCamera capture");
    const int pending = camera->captureImage();
    // Ids grow from one capture to the next, so the two reports cannot be mistaken for each other.
    QVERIFY(pending > id);
    camera->stop();
    QTRY_COMPARE(finished.count(), 2);
    // The first two entries belong to the capture before this one.
    QCOMPARE(order.mid(2), (QStringList{"captureFailed", "captureFinished"}));
    QCOMPARE(outcome, closed);
    QCOMPARE(finished.at(1), (QList<QVariant>{pending, QString(), closed}));

    // A refused capture returns no id and finishes nothing.
    QTest::ignoreMessage(QtDebugMsg, "SkyglassCamera capture");
    QCOMPARE(camera->captureImage(), -1);
    // Two entries for each of the two accepted captures and a single captureFailed for the refused
    // one make five.
    QTRY_COMPARE(order.size(), 5);
    QCOMPARE(order.last(), QStringLiteral("captureFailed"));
    QCOMPARE(outcome, QStringLiteral("The camera is not ready to capture"));
    QCOMPARE(finished.count(), 2);
}

void TestComposite::folderAsItWasWhenAskedFor()
{
    QSignalSpy saved(camera.get(), &QNativeCamera::imageSaved);
    camera->start(camera->availableDevices().value(0));
    QTRY_COMPARE_WITH_TIMEOUT(camera->cameraState(), QNativeCamera::ActiveState, 10000);
    QTest::ignoreMessage(QtDebugMsg, "SkyglassCamera capture");
    camera->captureImage();
    // Changed before the picture has arrived.
    camera->setPicturesFolder(QDir(home->path()).filePath(QStringLiteral("later")));
    QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 1, 10000);
    // The picture goes to the default folder, which was in force when it was asked for, although
    // the property already names another one.
    QCOMPARE(QFileInfo(saved.at(0).at(0).toString()).absolutePath(), home->pictures());
}

void TestComposite::failures_data()
{
    QTest::addColumn<QString>("fault");
    // A regular expression, because some of the messages contain a path, a time or the system's
    // own error text.
    QTest::addColumn<QString>("message");

    const QString unread = QStringLiteral("^Could not read the captured picture$");
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    QTest::newRow("null picture") << "null" << unread;
#else
    // What Qt 5 hands over: a frame of JPEG bytes.
    const QString noJpeg = QStringLiteral("^The captured picture is not a JPEG image$");
    QTest::newRow("frame cannot be mapped") << "unmappable" << unread;
    QTest::newRow("bytes are no JPEG") << "garbage" << noJpeg;
    QTest::newRow("no bytes") << "empty" << unread; // a buffer of none does not map
    // The first 16 bytes are those of a real JPEG but hold no picture, so a check of the opening
    // bytes alone would not catch this case.
    QTest::newRow("truncated JPEG") << "truncated" << noJpeg;
#endif
    // failures() puts a plain file where Pictures should be, so the folder cannot be created.
    QTest::newRow("pictures folder cannot be made") << "blocked" << "^Could not create the folder /.*/Pictures$";
    // No file can be made in /proc, whoever runs the test.
    QTest::newRow("pictures folder cannot be written")
        << "unwritable" << "^Could not write /proc/skyglass-\\d{14}\\.jpg: .+";
}

void TestComposite::failures()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);

    const CapturedPicture good = picture(QSize(640, 480), Qt::gray);
    CapturedPicture captured = good;
    if (fault == QLatin1String("null")) {
        captured = capturedPicture(nullptr, 0);
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    } else if (fault == QLatin1String("unmappable")) {
        captured = QVideoFrame(new MemoryVideoBuffer(QByteArray(), 0, MemoryVideoBuffer::Unmappable), QSize(640, 480), QVideoFrame::Format_Jpeg);
        // Logged when the frame refuses to be mapped. Left unregistered, it would only add noise
        // to the output.
        QTest::ignoreMessage(QtDebugMsg, "Error during mapping");
    } else if (fault == QLatin1String("garbage")) {
        captured = jpegFrame(QByteArray(5000, 'x'));
    } else if (fault == QLatin1String("empty")) {
        captured = capturedPicture(nullptr, 0);
    } else if (fault == QLatin1String("truncated")) {
        captured = jpegFrame(encoded(filled(QSize(640, 480), Qt::gray), "JPEG").left(16));
#endif
    } else if (fault == QLatin1String("unwritable")) {
        camera->setPicturesFolder(QStringLiteral("/proc"));
    } else {
        // A plain file where the folder should be.
        QFile blocker(home->pictures());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    QSignalSpy saved(camera.get(), &QNativeCamera::imageSaved);
    QSignalSpy failed(camera.get(), &SkyglassCamera::captureFailed);
    // Registered before the delivery. The part before the file name is left open, since it is the
    // home folder in some rows and /proc in another.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral(
        "^Error saving result image to: \".*/skyglass-\\d{14}\\.jpg\"$")));
    deliverPicture(*camera, 1, captured);

    QTRY_COMPARE(failed.count(), 1);
    QVERIFY2(QRegularExpression(message).match(failed.at(0).at(0).toString()).hasMatch(),
             qPrintable(failed.at(0).at(0).toString()));
    QCOMPARE(saved.count(), 0);
    // No half-written file may stay behind. In the blocked row Pictures is a plain file and not a
    // folder, which the first condition allows for.
    QVERIFY(!QFileInfo(home->pictures()).isDir() || picturesIn(home->pictures()).isEmpty());

    // The item keeps working: the next good picture is saved.
    if (fault == QLatin1String("blocked"))
        QVERIFY(QFile::remove(home->pictures()));
    // Needed for the row that chose /proc; in the others the default folder is in force already.
    camera->resetPicturesFolder();
    deliverPicture(*camera, 2, good);
    QTRY_COMPARE(saved.count(), 1);
    // Still the one failure from before, so the good picture has not been reported both ways.
    QCOMPARE(failed.count(), 1);
    QVERIFY(QFileInfo::exists(saved.at(0).at(0).toString()));
}

void TestComposite::picturesFolderIsWhereCompositesGo()
{
    QCOMPARE(camera->picturesFolder(), home->pictures());
    QSignalSpy changed(camera.get(), &SkyglassCamera::picturesFolderChanged);
    // Neither of the two levels exists yet, so saving has to create the parent folder as well.
    const QString chosen = QDir(home->path()).filePath(QStringLiteral("chosen/pictures"));
    camera->setPicturesFolder(chosen);
    // Setting the same folder again is no change and must not emit the signal, hence the count of
    // 1.
    camera->setPicturesFolder(chosen);
    QCOMPARE(changed.count(), 1);

    QString fileName;
    QVERIFY(captureOnCamera(&fileName));
    QCOMPARE(QFileInfo(fileName).absolutePath(), chosen);
    QVERIFY(!QImage(fileName).isNull());
    // The default folder is not even created when another one is chosen.
    QVERIFY(!QFileInfo::exists(home->pictures()));

    camera->resetPicturesFolder();
    QCOMPARE(camera->picturesFolder(), home->pictures());
    QCOMPARE(changed.count(), 2);
}

void TestComposite::reportedOneEventLoopPassLater()
{
    QSignalSpy saved(camera.get(), &QNativeCamera::imageSaved);
    QSignalSpy failed(camera.get(), &SkyglassCamera::captureFailed);
    deliverPicture(*camera, 1, picture(QSize(64, 48), Qt::gray));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Error saving result image to: ")));
    deliverPicture(*camera, 2, capturedPicture(nullptr, 0));
    // No event-loop pass has happened since the two deliveries, so neither the success nor the
    // failure may have been reported yet.
    QCOMPARE(saved.count() + failed.count(), 0);
    QTRY_COMPARE(saved.count(), 1);
    QTRY_COMPARE(failed.count(), 1);
}

void TestComposite::burstWithTheModelChanging()
{
    // Each picture of its own size, so that the files tell which is which.
    const auto pictureSize = [](int i) { return QSize(640 + 64 * i, 480 + 48 * i); };
    // A model of its own, because this test recolours the pin and then deletes the model, which
    // would spoil the shared one for later tests.
    auto pins = std::make_unique<SkyglassCameraModel>();
    pins->append({{"latitude", 0}, {"longitude", 0.01}, {"message", "East"}, {"infoBox", "red"}});
    camera->setModel(pins.get());
    QSignalSpy saved(camera.get(), &QNativeCamera::imageSaved);

    // The pins as they stand when each picture arrives: red twice, blue
    // twice, then none, the model being gone while four are pending.
    for (int i = 0; i < 5; ++i) {
        if (i == 2)
            pins->at(0)->setInfoBox(QStringLiteral("blue"));
        // Pictures handed over earlier still have to show their pins, so what is drawn must be
        // taken at delivery and not read from the model when the file is written. The fifth
        // picture finds no model and has no square.
        if (i == 4)
            pins.reset();
        deliverPicture(*camera, i, picture(pictureSize(i), Qt::darkGray));
    }
    // The reports come in the order of delivery, so entry i is picture i, and the size checked
    // below confirms it.
    QTRY_COMPARE(saved.count(), 5);
    QCOMPARE(picturesIn(home->pictures()).size(), 5);
    const QList<QColor> squares{Qt::red, Qt::red, Qt::blue, Qt::blue, Qt::darkGray};
    for (int i = 0; i < 5; ++i) {
        const QImage picture(saved.at(i).at(0).toString());
        QCOMPARE(picture.size(), pictureSize(i));
        // The sampled point grows with the picture. The last one is 896 x 672, a factor of 1.4, so
        // (245, 100) becomes (343, 140).
        QVERIFY(near(picture.pixel(scaled(Square.center(), QSize(640, 480), picture.size())), squares.at(i)));
    }
}

void TestComposite::destroyedWithPicturesPending()
{
    // Large enough for composing and encoding to take a while, so that work is still under way
    // when the item is destroyed.
    const QSize size(3000, 2000);
    const CapturedPicture captured = picture(size, Qt::darkGray);
    QStringList saved;
    connect(camera.get(), &QNativeCamera::imageSaved, camera.get(), [&saved](const QString &fileName) {
        saved << fileName;
    });
    for (int i = 0; i < 3; ++i)
        deliverPicture(*camera, i, captured);
    QTRY_VERIFY(!saved.isEmpty());
    // Two more, whose reports cannot have come before the item goes.
    deliverPicture(*camera, 3, captured);
    deliverPicture(*camera, 4, captured);
    const int reported = saved.size();
    // The last two were delivered without an event-loop pass since, so at most the first three can
    // have been reported.
    QVERIFY(reported <= 3);

    // The pending pictures are saved whole before the item is gone, and
    // nothing reports them.
    camera.reset();
    const QStringList files = picturesIn(home->pictures());
    QCOMPARE(files.size(), 5);
    // A file cut short would not load with its full size, so this tells whole pictures from
    // started ones.
    for (const QString &file : files)
        QCOMPARE(QImage(QDir(home->pictures()).filePath(file)).size(), size);
    // Gives a report still in the queue the chance to arrive; the count has to stay as it was.
    QCoreApplication::processEvents();
    QCOMPARE(saved.size(), reported);
}

void TestComposite::destroyedRightAfterAsking()
{
    // Five asked for, and the page closed at once: the camera lives on
    // without the item until all five are saved, then closes.
    camera->start(camera->availableDevices().value(0));
    QTRY_COMPARE_WITH_TIMEOUT(camera->cameraState(), QNativeCamera::ActiveState, 10000);
    // Becomes null when the camera object is deleted. The item's own pointer is gone by then, so
    // this is how the test sees the camera close.
    QPointer<QCamera> device = camera->findChild<QCamera *>();
    QSignalSpy saved(camera.get(), &QNativeCamera::imageSaved);
    // On Qt 5 all five are asked for in one go. On Qt 6 each round first waits for the earlier
    // pictures to be saved, so round 4 starts with four files done and leaves one pending.
    for (int i = 0; i < 5; ++i) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
        // Qt 6.4 takes one still at a time, and loses one asked for while
        // it still hands over the one before, though it reads ready: the
        // last one alone is pending.
        QTRY_COMPARE_WITH_TIMEOUT(saved.count(), i, 10000);
#endif
        QTest::ignoreMessage(QtDebugMsg, "SkyglassCamera capture");
        camera->captureImage();
    }
    camera.reset();
    // The item is gone and can no longer emit imageSaved, so the folder itself is polled.
    QTRY_COMPARE_WITH_TIMEOUT(picturesIn(home->pictures()).size(), 5, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(device.isNull(), 10000);
    // The simulated device agrees that the camera was closed, and not merely that its object has
    // disappeared.
    QCOMPARE(SimulatedDevice::instance()->openCameras(), 0);
    for (const QString &file : picturesIn(home->pictures()))
        QCOMPARE(QImage(QDir(home->pictures()).filePath(file)).size(), QSize(1024, 768));
}

QTEST_MAIN(TestComposite)
#include "tst_composite.moc"
