// Where the overlay's heading comes from, and how good it is, on the
// simulated device with and without its magnetometer and gyroscope.
#include <simulateddevice.h>
#include <simulatedmotion.h>
#include <skyglasscamera.h>

#include <QMagnetometer>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

// The difference is folded to at most half a turn, so 359.9 against 0 counts as 0.1 and not 359.9.
// The device's heading is read at the moment of the call, which lets tests use this during a
// sweep.
qreal headingError(const SkyglassCamera &camera)
{
    return std::abs(std::remainder(qreal(camera.heading()) - SimulatedDevice::instance()->heading(), 360.0));
}

// Counts the readings the simulated magnetometer gives while it lives: the
// camera's own magnetometer, at the same rate, has had as many.
class FieldReadings : public QMagnetometerFilter
{
public:
    FieldReadings()
    {
        // The filter is attached before the start so that no reading goes uncounted.
        sensor.addFilter(this);
        sensor.setDataRate(100);
        sensor.start();
    }
    bool filter(QMagnetometerReading *) override
    {
        ++count;
        return true;
    }
    // Waits for `n` readings more than there are now.
    bool waitFor(int n)
    {
        // The target is fixed before waiting, so readings counted earlier do not help to reach it.
        // Waiting runs the event loop, which also lets the camera work. At 100 readings per second
        // 150 take about 1.5 seconds; after 10 seconds the result is false, so callers have to
        // check it.
        const int until = count + n;
        return QTest::qWaitFor([&] { return count >= until; }, 10000);
    }

    QMagnetometer sensor;
    int count = 0;
};

} // namespace

class tst_HeadingSource : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void sourceIsTheBestTheDeviceHas_data();
    void sourceIsTheBestTheDeviceHas();
    void tiltCompensatedHeading_data();
    void tiltCompensatedHeading();
    void lookingStraightUpKeepsTheHeading();
    void gyroscopeCarriesATurn();
    void disturbanceIsLeftOut();
    void hardIronOffsetIsLearntAndKept();
    void simulatedMotionBounds();

private:
    // Kept out of the slots, because Qt Test would run it as a test of its own.
    void turnOnce();

    QTemporaryDir settingsFolder;
    std::unique_ptr<SkyglassCamera> camera;
};

void tst_HeadingSource::initTestCase()
{
    QVERIFY(settingsFolder.isValid());
    QCoreApplication::setOrganizationName(QStringLiteral("skyglass-tests"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_headingsource"));
    // Only QSettings objects created after this call use the folder, so it has to run before the
    // first test. The two names above are what a default-constructed QSettings finds its file by.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
}

void tst_HeadingSource::init()
{
    SimulatedDevice::instance()->reset();
    // Tests that set no heading of their own count on this 10, for example when they check that
    // the camera still holds it.
    SimulatedDevice::instance()->setHeading(10);
    SimulatedMotion::instance()->setSeed(31);
    // What one camera has learnt is kept for the next, as hardIronOffsetIsLearntAndKept() shows,
    // so each test and each row has to start with empty settings.
    QSettings().clear();
}

void tst_HeadingSource::cleanup()
{
    // Assigning a new camera would build it before deleting the old one, and two would be alive at
    // once. Releasing it here prevents that.
    camera.reset();
}

// A full turn at 360 degrees per second, so that the magnetometer has seen
// each horizontal axis at both ends; then still again.
void tst_HeadingSource::turnOnce()
{
    SimulatedDevice *device = SimulatedDevice::instance();
    device->setHeadingSweep(360);
    FieldReadings readings;
    // At 100 readings per second 120 take about 1.2 seconds, in which the device turns by about
    // 432 degrees: a full turn and some margin. The heading it stops at is not fixed, so callers
    // compare with the device through headingError().
    QVERIFY(readings.waitFor(120));
    device->setHeadingSweep(0);
}

void tst_HeadingSource::sourceIsTheBestTheDeviceHas_data()
{
    QTest::addColumn<bool>("magnetometer");
    QTest::addColumn<bool>("gyroscope");
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("accuracyKnown");

    QTest::newRow("compass only") << false << false << "compass" << false;
    QTest::newRow("gyroscope without a magnetometer: the compass") << false << true << "compass" << false;
    QTest::newRow("magnetometer: tilt compensated") << true << false << "magnetometer" << true;
    QTest::newRow("magnetometer and gyroscope: fused") << true << true << "fused" << true;
}

void tst_HeadingSource::sourceIsTheBestTheDeviceHas()
{
    QFETCH(bool, magnetometer);
    QFETCH(bool, gyroscope);
    QFETCH(QString, source);
    QFETCH(bool, accuracyKnown);

    // The sensors are switched before the camera is built, so that it finds them as the row
    // describes from its first moment.
    SimulatedMotion::instance()->setMagnetometer(magnetometer);
    SimulatedMotion::instance()->setGyroscope(gyroscope);
    camera = std::make_unique<SkyglassCamera>();
    QCOMPARE(camera->headingSource(), QString());
    QVERIFY(std::isnan(camera->headingAccuracy()));
    QSignalSpy changed(camera.get(), &SkyglassCamera::headingSourceChanged);
    QTRY_COMPARE(camera->headingSource(), source);
    // Exactly one change: the camera goes from no source straight to the best one, without passing
    // through the compass on the way to "fused".
    QCOMPARE(changed.count(), 1);
    QTRY_COMPARE(!std::isnan(camera->headingAccuracy()), accuracyKnown);
    QTRY_COMPARE(camera->heading(), 10.0f);
}

void tst_HeadingSource::tiltCompensatedHeading_data()
{
    QTest::addColumn<bool>("gyroscope");
    QTest::addColumn<qreal>("heading");
    QTest::addColumn<qreal>("pitch");
    QTest::addColumn<qreal>("roll");

    // Every pose is run without and with the gyroscope, as both ways to a heading have to
    // compensate the tilt.
    for (const bool gyroscope : {false, true}) {
        const char *source = gyroscope ? "fused" : "magnetometer";
        QTest::addRow("%s: upright, east", source) << gyroscope << 90.0 << 0.0 << 0.0;
        QTest::addRow("%s: looking up 30, south-west", source) << gyroscope << 225.0 << 30.0 << 0.0;
        QTest::addRow("%s: looking down 45, turned 20, north-west", source) << gyroscope << 300.0 << -45.0 << 20.0;
        QTest::addRow("%s: landscape, north-east", source) << gyroscope << 45.0 << 0.0 << 90.0;
        QTest::addRow("%s: up 60, turned -30, just short of north", source) << gyroscope << 359.0 << 60.0 << -30.0;
        QTest::addRow("%s: upside down, south", source) << gyroscope << 180.0 << 10.0 << 180.0;
        // At 84 degrees down only cos 84, about 0.1, of the view direction is still horizontal,
        // yet a heading is expected. lookingStraightUpKeepsTheHeading() goes to 88, where it is
        // not.
        QTest::addRow("%s: nearly flat, looking down 84, west", source) << gyroscope << 270.0 << -84.0 << 0.0;
    }
}

// The heading of the camera's view at any pitch and roll, from the
// magnetometer: the simulated compass is noisy, so it cannot pass for it.
void tst_HeadingSource::tiltCompensatedHeading()
{
    QFETCH(bool, gyroscope);
    QFETCH(qreal, heading);
    QFETCH(qreal, pitch);
    QFETCH(qreal, roll);

    SimulatedDevice *device = SimulatedDevice::instance();
    device->setHeadingNoise(30);
    device->setHeading(heading);
    QVERIFY(device->setPitch(pitch));
    QVERIFY(device->setRoll(roll));
    SimulatedMotion::instance()->setMagnetometer(true);
    SimulatedMotion::instance()->setGyroscope(gyroscope);
    camera = std::make_unique<SkyglassCamera>();
    QTRY_COMPARE(camera->headingSource(), QString(gyroscope ? "fused" : "magnetometer"));
    QTRY_VERIFY2(headingError(*camera) < 0.1, qPrintable(QString::number(camera->heading())));
}

void tst_HeadingSource::lookingStraightUpKeepsTheHeading()
{
    SimulatedDevice *device = SimulatedDevice::instance();
    SimulatedMotion::instance()->setMagnetometer(true);
    camera = std::make_unique<SkyglassCamera>();
    QTRY_COMPARE(camera->headingSource(), QStringLiteral("magnetometer"));
    QTRY_VERIFY(headingError(*camera) < 0.1);

    // At 88 degrees only cos 88, about 0.035, of the view direction is horizontal. The device
    // turns from 10 to 100 in this pose, and the camera has to stay at 10 instead of following.
    QVERIFY(device->setPitch(88));
    device->setHeading(100);
    // Created after the change of pose, so the ten readings it waits for are all taken looking up.
    FieldReadings readings;
    QVERIFY(readings.waitFor(10));
    QCOMPARE(qRound(camera->heading()), 10);

    // With the view lowered to 60 degrees the heading is usable again, and the camera has to catch
    // up with the 100 set meanwhile.
    QVERIFY(device->setPitch(60));
    QTRY_VERIFY2(headingError(*camera) < 0.1, qPrintable(QStringLiteral("%1 for %2").arg(camera->heading()).arg(device->heading())));
}

// The turn is carried by the gyroscope: the heading keeps up with it.
void tst_HeadingSource::gyroscopeCarriesATurn()
{
    SimulatedMotion::instance()->setMagnetometer(true);
    SimulatedMotion::instance()->setGyroscope(true);
    camera = std::make_unique<SkyglassCamera>();
    QTRY_COMPARE(camera->headingSource(), QStringLiteral("fused"));
    SimulatedDevice::instance()->setHeadingSweep(90);
    FieldReadings readings;
    QVERIFY(readings.waitFor(100));
    // Checked while the device is still turning. At 90 degrees per second an error of 3 degrees is
    // a lag of about 33 ms, or three readings.
    QVERIFY2(headingError(*camera) < 3, qPrintable(QString::number(headingError(*camera))));
}

// A field from outside does not pull the heading away; once it has gone,
// the magnetometer is taken again.
void tst_HeadingSource::disturbanceIsLeftOut()
{
    SimulatedMotion *motion = SimulatedMotion::instance();
    motion->setMagnetometer(true);
    motion->setGyroscope(true);
    camera = std::make_unique<SkyglassCamera>();
    QTRY_COMPARE(camera->headingSource(), QStringLiteral("fused"));
    // The turn comes first so that the camera is well calibrated, with an accuracy below 1, before
    // the field is disturbed.
    turnOnce();
    QTRY_VERIFY_WITH_TIMEOUT(headingError(*camera) < 1, 20000);
    QTRY_VERIFY(camera->headingAccuracy() < 1);

    QVERIFY(motion->setDisturbance(QVector3D(30, 0, 0)));
    FieldReadings readings;
    QVERIFY(readings.waitFor(150));
    QVERIFY2(headingError(*camera) < 2, qPrintable(QString::number(headingError(*camera))));
    // The accuracy is an error in degrees, so larger is worse. The lower bound makes sure that the
    // camera does not claim a near perfect heading while the magnetometer is left out.
    QVERIFY(camera->headingAccuracy() > 0.2);

    QVERIFY(motion->setDisturbance(QVector3D()));
    QTRY_VERIFY(camera->headingAccuracy() < 1);
    QVERIFY(headingError(*camera) < 2);
}

void tst_HeadingSource::hardIronOffsetIsLearntAndKept()
{
    SimulatedMotion *motion = SimulatedMotion::instance();
    QVERIFY(motion->setHardIronOffset(QVector3D(40, -25, 60)));
    motion->setMagnetometer(true);
    camera = std::make_unique<SkyglassCamera>();
    QTRY_COMPARE(camera->headingSource(), QStringLiteral("magnetometer"));
    // 15 is the accuracy given before anything has been learnt. The error above 5 checked next
    // proves that the offset does spoil the heading, so that the small error after the turn can
    // only come from learning it.
    QTRY_COMPARE(camera->headingAccuracy(), 15.0);
    QVERIFY(headingError(*camera) > 5);

    turnOnce();
    QTRY_VERIFY2(headingError(*camera) < 1, qPrintable(QString::number(headingError(*camera))));
    QVERIFY(camera->headingAccuracy() < 15);

    // The next run starts where this one ended.
    camera.reset();
    // The device turns while no camera exists, and the new one gets no full turn to learn from. An
    // error below 1 at 250 degrees therefore shows that it started with the offset learnt before.
    SimulatedDevice::instance()->setHeading(250);
    camera = std::make_unique<SkyglassCamera>();
    QTRY_COMPARE(camera->headingSource(), QStringLiteral("magnetometer"));
    QTRY_VERIFY(headingError(*camera) < 1);
    QVERIFY(camera->headingAccuracy() < 15);
}

void tst_HeadingSource::simulatedMotionBounds()
{
    SimulatedMotion *motion = SimulatedMotion::instance();
    const qreal strongest = SimulatedMotion::StrongestField;
    // The limit holds for each axis and includes its end: this vector is about 1.41 times the
    // limit long and is still accepted.
    QVERIFY(motion->setHardIronOffset(QVector3D(strongest, -strongest, 0)));
    QVERIFY(!motion->setHardIronOffset(QVector3D(0, strongest + 1, 0)));
    QVERIFY(!motion->setDisturbance(QVector3D(qQNaN(), 0, 0)));
    // A refused value leaves the one set before in place, as the comparisons after the refused
    // noise values check too.
    QCOMPARE(motion->hardIronOffset(), QVector3D(strongest, -strongest, 0));
    QVERIFY(motion->setMagneticNoise(SimulatedMotion::LargestMagneticNoise));
    QVERIFY(!motion->setMagneticNoise(-1));
    QVERIFY(!motion->setMagneticNoise(qInf()));
    QCOMPARE(motion->magneticNoise(), SimulatedMotion::LargestMagneticNoise);
    QVERIFY(motion->setTiltNoise(SimulatedMotion::LargestTiltNoise));
    QVERIFY(!motion->setTiltNoise(SimulatedMotion::LargestTiltNoise + 1));
    QVERIFY(!motion->setTiltNoise(qQNaN()));
    QCOMPARE(motion->tiltNoise(), SimulatedMotion::LargestTiltNoise);
    // Resetting the device resets the simulated motion as well, which is why init() makes no
    // separate call for it.
    SimulatedDevice::instance()->reset();
    QCOMPARE(motion->hardIronOffset(), QVector3D());
    QCOMPARE(motion->tiltNoise(), 0.0);
}

QTEST_MAIN(tst_HeadingSource)
#include "tst_headingsource.moc"
