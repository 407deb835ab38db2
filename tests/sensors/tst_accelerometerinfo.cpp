/*
 * Checks how AccelerometerInfo turns accelerometer readings into smoothed tilts, and gravity into
 * pitch and roll. Some tests hand it readings or gravity vectors directly, which fixes their
 * number and values; others let the simulated device feed its sensor through the event loop and
 * wait for the result. A slot ending in _data fills the table whose rows the slot of the same name
 * runs through one by one. The simulated device is shared by the whole process, so it is reset
 * before each row and each plain test.
 */
#include <accelerometerinfo.h>
#include <simulateddevice.h>

#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVector3D>

#include <cmath>
#include <limits>

class TestAccelerometerInfo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void tilts_data();
    void tilts();
    void followsTheSimulatedDevice();
    void deletingTheFilterDeletesItsSensor();
    void pitchAndRollOfAGravity_data();
    void pitchAndRollOfAGravity();
    void pitchAndRollOfTheHand_data();
    void pitchAndRollOfTheHand();
    void rollOnScreen_data();
    void rollOnScreen();
};

void TestAccelerometerInfo::init()
{
    SimulatedDevice::instance()->reset();
}

void TestAccelerometerInfo::tilts_data()
{
    QTest::addColumn<QVector3D>("reading");
    QTest::addColumn<int>("count");
    QTest::addColumn<QVector3D>("tilt");
    QTest::addColumn<double>("tolerance");

    const QVector3D flat(0, 0, 9.80665f);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // arccos(0) in these degrees exceeds 90 by about 7.6e-7, hence 3.8e-8.
    QTest::newRow("flat, first reading") << flat << 1 << QVector3D(3.8e-8f, 3.8e-8f, -4.5000000671f) << 1e-7;
    // Each reading moves a tilt a twentieth of the way to its target, so from 0 towards -90 it
    // stands at -90 * (1 - 0.95^n) after n readings: 0.95^10 is 0.5987, which gives -36.11. A
    // changed smoothing factor shows up in these three rows.
    QTest::newRow("flat, 10 readings") << flat << 10 << QVector3D(0, 0, -36.11f) << 0.01;
    QTest::newRow("flat, 20 readings") << flat << 20 << QVector3D(0, 0, -57.74f) << 0.01;
    QTest::newRow("flat, 45 readings") << flat << 45 << QVector3D(0, 0, -81.05f) << 0.01;
    QTest::newRow("upright") << QVector3D(0, 9.80665f, 0) << 1 << QVector3D(0, -4.5f, 0) << 1e-6;
    // After 400 readings the distance left is 45 * 0.95^400, about 5.5e-8 degrees, so the tilt has
    // in effect arrived. The vector is about 1.41 long instead of 9.8.
    QTest::newRow("only the direction counts")
        << QVector3D(0, 1, 1) << 400 << QVector3D(0, -45, -45) << 1e-5;
    // A vector of length zero has no direction to take angles from. The tolerance of 0.0 works
    // because the check uses <=: the tilts must still be exactly 0 after three such readings.
    QTest::newRow("a still reading is ignored") << QVector3D(0, 0, 0) << 3 << QVector3D() << 0.0;
    QTest::newRow("a reading that is not a number is ignored")
        << QVector3D(float(nan), 1, 0) << 3 << QVector3D() << 0.0;
}

void TestAccelerometerInfo::tilts()
{
    QFETCH(QVector3D, reading);
    QFETCH(int, count);
    QFETCH(QVector3D, tilt);
    QFETCH(double, tolerance);

    AccelerometerInfo info;
    QAccelerometerReading value;
    value.setX(reading.x());
    value.setY(reading.y());
    value.setZ(reading.z());
    for (int i = 0; i < count; ++i)
        QVERIFY(!info.filter(&value));

    // Twelve digits, because the default six would print -4.5000000671 as -4.5 and hide a miss of
    // 1e-7.
    QVERIFY2(qAbs(info.tiltX() - tilt.x()) <= tolerance, qPrintable(QString::number(info.tiltX(), 'g', 12)));
    QVERIFY2(qAbs(info.tiltY() - tilt.y()) <= tolerance, qPrintable(QString::number(info.tiltY(), 'g', 12)));
    QVERIFY2(qAbs(info.tiltZ() - tilt.z()) <= tolerance, qPrintable(QString::number(info.tiltZ(), 'g', 12)));
    QVERIFY(info.tiltZ() >= -90.0);
}

void TestAccelerometerInfo::followsTheSimulatedDevice()
{
    SimulatedDevice::instance()->setGravity(QVector3D(0, 0, 9.80665f));
    AccelerometerInfo info;
    QCOMPARE(info.tiltZ(), 0.0);
    QVERIFY(info.sensor()->isActive());
    QSignalSpy readings(info.sensor(), &QSensor::readingChanged);

    // The eighth reading is the first to get there: 90 * (1 - 0.95^8) is 30.3, while seven
    // readings give 27.1.
    QTRY_VERIFY(info.tiltZ() < -30);
    // Both tilts creep towards the 7.6e-7 by which arccos(0) exceeds 90, so they stay below 1e-6
    // however many readings have come.
    QVERIFY(qAbs(info.tiltX()) < 1e-6 && qAbs(info.tiltY()) < 1e-6);
    // The filter keeps every reading to itself.
    QCOMPARE(readings.count(), 0);
    // When filter() returns false, Qt neither stores the reading in the sensor nor emits
    // readingChanged.
    QCOMPARE(info.sensor()->reading()->z(), 0.0);
}

void TestAccelerometerInfo::deletingTheFilterDeletesItsSensor()
{
    auto *info = new AccelerometerInfo;
    const QPointer<QAccelerometer> sensor = info->sensor();
    delete info;
    // A QPointer turns null when its object is destroyed. No event loop runs after the delete, so
    // the sensor has to go at once and not through deleteLater().
    QVERIFY(!sensor);
}

// Only the class declaration has to come before this macro, so test functions may be defined below
// it.
QTEST_MAIN(TestAccelerometerInfo)
void TestAccelerometerInfo::pitchAndRollOfAGravity_data()
{
    QTest::addColumn<QVector3D>("gravity"); // m/s^2, Qt's device axes
    QTest::addColumn<qreal>("pitch");
    QTest::addColumn<qreal>("roll");

    // sin and cos of 30 and 45 degrees, times 9.81.
    const float half = 4.905f;
    const float halfRoot3 = 8.49571f;
    const float halfRoot2 = 6.93672f;
    QTest::newRow("upright") << QVector3D(0, 9.81f, 0) << 0.0 << 0.0;
    // Gravity along +z means a negative pitch, along -x a positive roll. Lying flat leaves nothing
    // in the screen's plane to measure a roll by, and 0 is expected then.
    QTest::newRow("flat, screen up: looks at the ground") << QVector3D(0, 0, 9.81f) << -90.0 << 0.0;
    QTest::newRow("flat, screen down: looks at the sky") << QVector3D(0, 0, -9.81f) << 90.0 << 0.0;
    QTest::newRow("leaning back by 45") << QVector3D(0, halfRoot2, halfRoot2) << -45.0 << 0.0;
    QTest::newRow("leaning forward by 30") << QVector3D(0, halfRoot3, -half) << 30.0 << 0.0;
    QTest::newRow("landscape, turned clockwise") << QVector3D(-9.81f, 0, 0) << 0.0 << 90.0;
    QTest::newRow("landscape, turned anticlockwise") << QVector3D(9.81f, 0, 0) << 0.0 << -90.0;
    QTest::newRow("turned clockwise by 30") << QVector3D(-half, halfRoot3, 0) << 0.0 << 30.0;
    QTest::newRow("upside down") << QVector3D(0, -9.81f, 0) << 0.0 << 180.0;
    // The gravity in the screen's plane is 9.81 cos 30 = 8.4957, turned by 45.
    QTest::newRow("looking up by 30, turned anticlockwise by 45")
        << QVector3D(6.00735f, 6.00735f, -half) << 30.0 << -45.0;
    QTest::newRow("a reading of any length") << QVector3D(0, 0.5f, -0.5f) << 45.0 << 0.0;
}

// The formulas against gravity vectors worked out by hand.
void TestAccelerometerInfo::pitchAndRollOfAGravity()
{
    QFETCH(QVector3D, gravity);
    QFETCH(qreal, pitch);
    QFETCH(qreal, roll);
    QVERIFY2(qAbs(AccelerometerInfo::pitchOf(gravity) - pitch) < 1e-3,
             qPrintable(QString::number(AccelerometerInfo::pitchOf(gravity))));
    // Roll is an angle on a circle: for the upside down row -180 is as good as 180, and
    // remainder() brings their difference of -360 to 0.
    QVERIFY2(qAbs(std::remainder(AccelerometerInfo::rollOf(gravity) - roll, 360.0)) < 1e-3,
             qPrintable(QString::number(AccelerometerInfo::rollOf(gravity))));
}

void TestAccelerometerInfo::pitchAndRollOfTheHand_data()
{
    QTest::addColumn<qreal>("pitch");
    QTest::addColumn<qreal>("roll");
    QTest::newRow("level") << 0.0 << 0.0;
    QTest::newRow("looking up") << 25.0 << 0.0;
    QTest::newRow("looking down") << -40.0 << 0.0;
    QTest::newRow("turned clockwise") << 0.0 << 30.0;
    QTest::newRow("turned anticlockwise, looking up") << 15.0 << -60.0;
    QTest::newRow("upside down") << 0.0 << 180.0;
}

// Through the simulated accelerometer: the gravity of a hand held so gives back its angles.
void TestAccelerometerInfo::pitchAndRollOfTheHand()
{
    QFETCH(qreal, pitch);
    QFETCH(qreal, roll);
    SimulatedDevice *device = SimulatedDevice::instance();
    // The pose is set before the filter exists, so that the first reading already belongs to it
    // and waiting for one is enough.
    QVERIFY(device->setPitch(pitch));
    QVERIFY(device->setRoll(roll));
    AccelerometerInfo info;
    QSignalSpy taken(&info, &AccelerometerInfo::readingTaken);
    QTRY_VERIFY(!taken.isEmpty());
    // Single precision readings.
    QVERIFY2(qAbs(AccelerometerInfo::pitchOf(info.gravity()) - pitch) < 1e-4, qPrintable(QString::number(AccelerometerInfo::pitchOf(info.gravity()))));
    QVERIFY2(qAbs(std::remainder(AccelerometerInfo::rollOf(info.gravity()) - roll, 360.0)) < 1e-4,
             qPrintable(QString::number(AccelerometerInfo::rollOf(info.gravity()))));
}

void TestAccelerometerInfo::rollOnScreen_data()
{
    QTest::addColumn<qreal>("roll");
    QTest::addColumn<int>("screenRotation");
    QTest::addColumn<qreal>("onScreen");
    QTest::newRow("native") << 10.0 << 0 << 10.0;
    QTest::newRow("landscape, held level") << -90.0 << 270 << 0.0;
    // The expected value is the roll minus the screen rotation, folded into half a turn either
    // way: -80 - 270 is -350, which becomes 10.
    QTest::newRow("landscape, turned clockwise") << -80.0 << 270 << 10.0;
    QTest::newRow("inverted landscape, held level") << 90.0 << 90 << 0.0;
    QTest::newRow("inverted portrait") << 170.0 << 180 << -10.0;
    QTest::newRow("inverted portrait, held level") << 180.0 << 180 << 0.0;
}

void TestAccelerometerInfo::rollOnScreen()
{
    QFETCH(qreal, roll);
    QFETCH(int, screenRotation);
    QFETCH(qreal, onScreen);
    // QCOMPARE compares doubles relative to their size, so a result one rounding error away from 0
    // would fail against 0. Shifted by 1000, both sides only have to agree within about 1e-9.
    QCOMPARE(AccelerometerInfo::rollOnScreen(roll, screenRotation) + 1000, onScreen + 1000);
}

#include "tst_accelerometerinfo.moc"
