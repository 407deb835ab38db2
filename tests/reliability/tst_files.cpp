// The overlay item's files where the file system misbehaves: icon reads that
// hang, and a pictures folder that another application writes to as well.
#include "../common/stallingfiles.h"
#include "../common/testpictures.h"
#include "../overlay/probedcamera.h"

#include <simulateddevice.h>
#include <skyglasscameraitem.h>
#include <skyglasscameramodel.h>

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

constexpr int StartTimeout = 10000;
const QString QuitWhileAnIconStalls = QStringLiteral("--quit-while-an-icon-stalls");
const QString TakePictures = QStringLiteral("--take-pictures");
const QSize PictureSize(2000, 1500);
// Of a pin's icon on a hung file system: the look at it as it is set, and
// the read for the paint.
constexpr int StalledReads = 2;

void facePinsEast()
{
    SimulatedDevice::instance()->setPosition(QGeoCoordinate(0, 0));
    SimulatedDevice::instance()->setHeading(90);
}

// A pin straight ahead of an item facing east, whose icon is `icon`.
void addPinAhead(SkyglassCameraModel *model, const QString &icon)
{
    model->append({{QStringLiteral("latitude"), 0}, {QStringLiteral("longitude"), 0.01},
                   {QStringLiteral("message"), QStringLiteral("East")}, {QStringLiteral("infoBox"), QStringLiteral("red")},
                   {QStringLiteral("source"), icon}});
}

bool saveIcon(const QString &fileName)
{
    QImage icon(10, 10, QImage::Format_RGB32);
    icon.fill(Qt::yellow);
    return icon.save(fileName, "PNG");
}

bool isFacingEast(ProbedCamera *camera)
{
    return QTest::qWaitFor([camera] { return camera->heading() == 90.0 && camera->observer().isValid(); });
}

QStringList picturesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

// The application that quits while its pin's icon is being read.
int runQuittingApplication(const QString &icon)
{
    facePinsEast();
    SkyglassCameraModel model;
    addPinAhead(&model, icon);
    ProbedCamera camera;
    camera.setModel(&model);
    if (!isFacingEast(&camera))
        return 2;
    camera.painted();
    return QTest::qWaitFor([] { return StallingFiles::held() == StalledReads; }) ? 0 : 3;
}

// The application that writes `count` composites into `folder` once told
// to on its input, and prints the name of each.
int runPictureTakingApplication(const QString &folder, int count)
{
    ProbedCamera camera;
    camera.setPicturesFolder(folder);
    QSignalSpy saved(&camera, &QNativeCamera::imageSaved);
    // Large enough that writing one takes a while, during which the other
    // application looks for a free name too.
    QImage picture(PictureSize, QImage::Format_RGB32);
    picture.fill(Qt::darkGray);
    const CapturedPicture captured = capturedPicture(picture);
    QFile input;
    QFile output;
    if (!input.open(stdin, QIODevice::ReadOnly) || !output.open(stdout, QIODevice::WriteOnly))
        return 2;
    output.write("ready\n");
    output.flush();
    input.readLine();
    for (int i = 0; i < count; ++i)
        deliverPicture(camera, i, captured);
    if (!QTest::qWaitFor([&] { return saved.count() == count; }, 30000))
        return 3;
    for (const QList<QVariant> &signal : qAsConst(saved))
        output.write(QFile::encodeName(signal.at(0).toString()) + '\n');
    return 0;
}

} // namespace

class TestFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void destroyedWhileAnIconStalls();
    void quitWhileAnIconStalls();
    void twoApplicationsShareAFolder();
};

void TestFiles::initTestCase()
{
    SimulatedDevice::instance()->reset();
    facePinsEast();
}

void TestFiles::cleanupTestCase()
{
    StallingFiles::release();
}

// A capture while a pin's icon is read from a hung file system: the item
// goes at once, its picture saved with the colour square, and the read goes
// on alone.
void TestFiles::destroyedWhileAnIconStalls()
{
    ScratchHome home;
    QTemporaryDir dir;
    const QString icon = dir.filePath(QStringLiteral("stalled.png"));
    QVERIFY(saveIcon(icon));
    SkyglassCameraModel model;
    addPinAhead(&model, icon);
    auto camera = std::make_unique<DeliveredCamera>();
    camera->setSize(QSizeF(640, 480));
    camera->setModel(&model);
    QVERIFY(isFacingEast(camera.get()));
    camera->painted();
    QTRY_COMPARE(StallingFiles::held(), StalledReads);

    camera->start(camera->availableDevices().value(0));
    QTRY_COMPARE_WITH_TIMEOUT(camera->cameraState(), QNativeCamera::ActiveState, StartTimeout);
    QTest::ignoreMessage(QtDebugMsg, "SkyglassCamera capture");
    camera->captureImage();
    QTRY_COMPARE_WITH_TIMEOUT(camera->delivered, 1, StartTimeout);
    camera.reset();

    QVERIFY2(StallingFiles::held() > 0, "the item waited for the icon's read");
    const QStringList pictures = picturesIn(home.pictures());
    QCOMPARE(pictures.size(), 1);
    QVERIFY(!QImage(QDir(home.pictures()).filePath(pictures.at(0))).isNull());
}

// An application quits while a pin's icon is read from a hung file system:
// its process ends at once.
void TestFiles::quitWhileAnIconStalls()
{
    QTemporaryDir dir;
    const QString icon = dir.filePath(QStringLiteral("stalled.png"));
    QVERIFY(saveIcon(icon));
    QProcess application;
    application.setProcessChannelMode(QProcess::ForwardedChannels);
    application.start(QCoreApplication::applicationFilePath(), {QuitWhileAnIconStalls, icon});
    QVERIFY2(application.waitForFinished(StartTimeout), "the process waits for the icon's read");
    QCOMPARE(application.exitStatus(), QProcess::NormalExit);
    QCOMPARE(application.exitCode(), 0);
}

// Two applications each write ten pictures into one folder at once: twenty
// files, none replacing another.
void TestFiles::twoApplicationsShareAFolder()
{
    constexpr int Each = 10;
    QTemporaryDir folder;
    std::unique_ptr<QProcess> applications[2];
    for (auto &application : applications) {
        application = std::make_unique<QProcess>();
        application->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        application->start(QCoreApplication::applicationFilePath(),
                           {TakePictures, folder.path(), QString::number(Each)});
    }
    for (auto &application : applications) {
        while (!application->canReadLine())
            QVERIFY(application->waitForReadyRead(StartTimeout));
        QCOMPARE(application->readLine(), QByteArray("ready\n"));
    }
    for (auto &application : applications) {
        application->write("go\n");
        QVERIFY(application->waitForBytesWritten(StartTimeout));
    }

    QStringList reported;
    for (auto &application : applications) {
        QVERIFY(application->waitForFinished(30000));
        QCOMPARE(application->exitCode(), 0);
        for (const QByteArray &line : application->readAllStandardOutput().split('\n')) {
            if (!line.isEmpty())
                reported << QFileInfo(QFile::decodeName(line)).fileName();
        }
    }
    QCOMPARE(reported.size(), 2 * Each);
    QCOMPARE(QSet<QString>(reported.cbegin(), reported.cend()).size(), 2 * Each);
    reported.sort();
    QStringList files = picturesIn(folder.path());
    files.sort();
    QCOMPARE(files, reported);
    for (const QString &name : qAsConst(reported))
        QCOMPARE(QImage(QDir(folder.path()).filePath(name)).size(), PictureSize);
}

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 3 && arguments.at(1) == QuitWhileAnIconStalls)
        return runQuittingApplication(arguments.at(2));
    if (arguments.size() == 4 && arguments.at(1) == TakePictures)
        return runPictureTakingApplication(arguments.at(2), arguments.at(3).toInt());
    TestFiles test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_files.moc"
