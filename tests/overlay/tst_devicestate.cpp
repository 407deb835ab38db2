/*
 * Drives the shared SimulatedDevice and checks what a SkyglassCamera reports through its getters
 * and change signals. Before each test, init() gives the simulator a known position and heading,
 * builds a camera and waits until both have arrived. Tests that need a different start drop that
 * camera, reset the simulator, load a track and then build their own.
 */
#include <simulateddevice.h>
#include <skyglasscamera.h>

#include <QDateTime>
#include <QGeoCoordinate>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// The heading and position the pins are drawn from, as QML sees them,
// following the simulated compass and positioning source.
class TestDeviceState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void headingFollowsTheCompass_data();
    void headingFollowsTheCompass();
    void coordinateFollowsThePosition();
    void coordinateIsInvalidWithoutAFix();
    void coordinateHoldsBackAJump_data();
    void coordinateHoldsBackAJump();
    void distanceAnnouncesChanges();

private:
    std::unique_ptr<SkyglassCamera> camera;
};

void TestDeviceState::init()
{
    SimulatedDevice::instance()->reset();
    SimulatedDevice::instance()->setPosition(QGeoCoordinate(48.8584, 2.2945));
    SimulatedDevice::instance()->setHeading(10);
    camera = std::make_unique<SkyglassCamera>();
    // Wait for the starting values here, or their signals could arrive late and be counted by a
    // test's own spy.
    QTRY_COMPARE(camera->heading(), 10.0f);
    QTRY_COMPARE(camera->coordinate(), QGeoCoordinate(48.8584, 2.2945));
}

void TestDeviceState::cleanup()
{
    camera.reset();
}

void TestDeviceState::headingFollowsTheCompass_data()
{
    QTest::addColumn<qreal>("heading");

    QTest::newRow("east") << qreal(90);
    QTest::newRow("just short of north") << qreal(359.5);
    QTest::newRow("a fraction") << qreal(123.25);
}

void TestDeviceState::headingFollowsTheCompass()
{
    QFETCH(qreal, heading);

    QList<float> announced;
    // Reading the getter inside the slot checks that the new heading is already in place when the
    // signal is emitted.
    connect(camera.get(), &SkyglassCamera::headingChanged, this,
            [&] { announced.append(camera->heading()); });
    SimulatedDevice::instance()->setHeading(heading);
    // While nothing has been announced the index is -1 and value() gives 0, which matches no row,
    // so the wait goes on.
    QTRY_COMPARE(announced.value(announced.size() - 1), float(heading));
    QCOMPARE(camera->heading(), float(heading));
}

void TestDeviceState::coordinateFollowsThePosition()
{
    QSignalSpy changed(camera.get(), &SkyglassCamera::coordinateChanged);
    const QGeoCoordinate louvre(48.8606, 2.3376);
    SimulatedDevice::instance()->setPosition(louvre);
    QTRY_COMPARE(camera->coordinate(), louvre);
    QTRY_COMPARE(changed.count(), 1);
}

void TestDeviceState::coordinateIsInvalidWithoutAFix()
{
    // The camera from init() has to go first: this test needs one built after the source has
    // fallen silent.
    cleanup();
    SimulatedDevice::instance()->reset();
    // A track has no last known position before its first fix.
    const QGeoCoordinate louvre(48.8606, 2.3376);
    SimulatedDevice::instance()->setTrack({QGeoPositionInfo(louvre, QDateTime::currentDateTime())});
    SimulatedDevice::instance()->setPositionSilent(true);
    camera = std::make_unique<SkyglassCamera>();
    QSignalSpy changed(camera.get(), &SkyglassCamera::coordinateChanged);
    QVERIFY(!camera->coordinate().isValid());

    SimulatedDevice::instance()->setPositionSilent(false);
    QTRY_COMPARE(camera->coordinate(), louvre);
    // The spy was connected while the source was still silent, so this one change is the first fix
    // itself.
    QCOMPARE(changed.count(), 1);
}

void TestDeviceState::coordinateHoldsBackAJump_data()
{
    QTest::addColumn<bool>("filtered");
    QTest::newRow("filtered") << true;
    QTest::newRow("each fix as it comes") << false;
}

void TestDeviceState::coordinateHoldsBackAJump()
{
    QFETCH(bool, filtered);
    cleanup();
    SimulatedDevice::instance()->reset();
    const QGeoCoordinate here(48.8584, 2.2945);
    // The false fix lies 80 m north and the real move 50 m east, both far beyond the 5 m accuracy
    // given to each fix.
    const QGeoCoordinate jump = here.atDistanceAndAzimuth(80, 0);
    const QGeoCoordinate there = here.atDistanceAndAzimuth(50, 90);
    const auto fix = [](const QGeoCoordinate &at) {
        QGeoPositionInfo info(at, QDateTime());
        info.setAttribute(QGeoPositionInfo::HorizontalAccuracy, 5);
        return info;
    };
    // The receiver jumps for one fix, then the device really moves.
    SimulatedDevice::instance()->setTrack({fix(here), fix(here), fix(jump), fix(here), fix(there)});
    camera = std::make_unique<SkyglassCamera>();
    camera->setPositionFilter(filtered);
    QList<QGeoCoordinate> seen;
    connect(camera.get(), &SkyglassCamera::coordinateChanged, this, [&] { seen.append(camera->coordinate()); });

    // The track repeats its last fix, which confirms the move.
    QTRY_COMPARE_WITH_TIMEOUT(seen.value(seen.size() - 1), there, 10000);
    // Five fixes give four changes, as the second "here" equals the first. Filtered, the jump is
    // dropped, so the return to "here" changes nothing either and only "here" and "there" remain.
    const QList<QGeoCoordinate> each = {here, jump, here, there};
    const QList<QGeoCoordinate> heldBack = {here, there};
    QCOMPARE(seen, filtered ? heldBack : each);
}

void TestDeviceState::distanceAnnouncesChanges()
{
    QSignalSpy changed(camera.get(), &SkyglassCamera::distanceChanged);
    QCOMPARE(camera->distance(), -1);
    camera->setDistance(250);
    // Setting the same distance again must not announce it, so the count below stays at 1.
    camera->setDistance(250);
    QCOMPARE(camera->distance(), 250);
    QCOMPARE(changed.count(), 1);
}

QTEST_MAIN(TestDeviceState)
#include "tst_devicestate.moc"
