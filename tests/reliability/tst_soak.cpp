// Long runs of the overlay item on the simulated device: many camera
// start/stop cycles with captures in between, and many pin models coming
// and going while set. LeakSanitizer checks the memory at exit (sanitizer
// build); here the item must survive, keep every picture it reported whole,
// and keep painting.
#include "../common/testpictures.h"
#include "../overlay/probedcamera.h"

#include <simulateddevice.h>
#include <skyglasscameramodel.h>

#include <QCamera>
#include <QLoggingCategory>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

constexpr int StartTimeout = 10000;

QVariantMap pinMap(int index)
{
    // Spread over the bearing window east of an observer on the equator.
    return {{QStringLiteral("latitude"), (index % 40 - 20) * 0.0005},
            {QStringLiteral("longitude"), 0.01 + index * 0.00001},
            {QStringLiteral("message"), QStringLiteral("Pin %1").arg(index)},
            {QStringLiteral("infoBox"), index % 3 ? QStringLiteral("red") : QString()}};
}

} // namespace

class TestSoak : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void thousandStartStopCycles();
    void hundredModelsComeAndGo();

private:
    std::unique_ptr<ScratchHome> home;
    std::unique_ptr<ProbedCamera> camera;
};

void TestSoak::initTestCase()
{
    // Each start writes a dozen set-up lines; a thousand of them say nothing.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
}

void TestSoak::init()
{
    SimulatedDevice::instance()->reset();
    SimulatedDevice::instance()->setPosition(QGeoCoordinate(0, 0));
    SimulatedDevice::instance()->setHeading(90);
    home = std::make_unique<ScratchHome>();
    camera = std::make_unique<ProbedCamera>();
    QTRY_VERIFY(camera->observer().isValid());
    QTRY_COMPARE(camera->heading(), 90.0);
}

void TestSoak::cleanup()
{
    camera.reset();
    home.reset();
}

// Most cycles stop before the camera's one-second start delay has run out,
// some within it after events have been processed, every fiftieth once the
// camera is active, with a capture that is either awaited or cut off by the
// stop. The pictures folder ends up holding exactly the reported pictures.
void TestSoak::thousandStartStopCycles()
{
    SkyglassCameraModel model;
    model.append(pinMap(0));
    camera->setModel(&model);
    QSignalSpy saved(camera.get(), &QNativeCamera::imageSaved);
    const QString device = camera->availableDevices().value(0);

    for (int cycle = 0; cycle < 1000; ++cycle) {
        camera->start(device);
        if (cycle % 50 == 49) {
            QTRY_COMPARE_WITH_TIMEOUT(camera->cameraState(), QNativeCamera::ActiveState, StartTimeout);
            const int before = saved.count();
            camera->captureImage();
            if (cycle % 100 == 99)
                QTRY_COMPARE_WITH_TIMEOUT(saved.count(), before + 1, StartTimeout);
        } else if (cycle % 10 == 5) {
            // Not a wait for anything: the event loop runs for a few milliseconds.
            QTest::qWait(cycle % 7);
        } else if (cycle % 10 == 7) {
            camera->start(device); // again, without a stop in between
        }
        if (cycle % 3 == 0)
            camera->painted();
        camera->stop();
        QCOMPARE(camera->findChildren<QCamera *>().size(), 0);
    }
    // Starts that were cancelled must not fire late: nothing in longer than
    // the start's delay of a second.
    QSignalSpy stateChanges(camera.get(), qOverload<>(&QNativeCamera::cameraStateChanged));
    QVERIFY(!stateChanges.wait(1200));
    QCOMPARE(camera->cameraState(), QNativeCamera::UnloadedState);

    QVERIFY(saved.count() >= 10);
    QStringList reported;
    for (const QList<QVariant> &signal : saved) {
        reported << QFileInfo(signal.at(0).toString()).fileName();
        QCOMPARE(QImage(signal.at(0).toString()).size(), QSize(1024, 768));
    }
    reported.sort();
    QCOMPARE(QDir(home->pictures()).entryList(QDir::Files | QDir::Hidden, QDir::Name), reported);

    // And the item still shows the camera afterwards.
    camera->start(device);
    QTRY_VERIFY_WITH_TIMEOUT(!isBlack(camera->painted().copy(0, 0, 200, 40)), StartTimeout);
}

// Each model gets a thousand pins, is set and painted, and then is either
// destroyed while still set or replaced by the next one and destroyed after.
void TestSoak::hundredModelsComeAndGo()
{
    std::unique_ptr<SkyglassCameraModel> previous;
    QSignalSpy modelChanged(camera.get(), &SkyglassCamera::modelChanged);
    for (int round = 0; round < 100; ++round) {
        auto model = std::make_unique<SkyglassCameraModel>();
        for (int pin = 0; pin < 1000; ++pin)
            model->append(pinMap(pin));
        camera->setModel(model.get());
        previous.reset();
        QCOMPARE(camera->getModel(), model.get());
        if (round % 10 == 0)
            QVERIFY(!isBlack(camera->painted()));
        if (round % 2) {
            model.reset();
            QCOMPARE(camera->getModel(), nullptr);
            if (round % 10 == 1)
                QVERIFY(isBlack(camera->painted()));
        }
        previous = std::move(model);
    }
    QCOMPARE(modelChanged.count(), 100);
    previous.reset();
    QVERIFY(isBlack(camera->painted()));
}

QTEST_MAIN(TestSoak)
#include "tst_soak.moc"
