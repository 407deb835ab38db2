/*
 * Checks that CompassInfo takes over the azimuth of a compass reading unsmoothed and keeps the
 * reading from the sensor's own listeners. One test hands it readings directly, another lets the
 * simulated device feed the sensor it owns, and the last checks that this sensor dies with it.
 */
#include <compassinfo.h>
#include <simulateddevice.h>

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

class TestCompassInfo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void latestReadingWins();
    void followsTheSimulatedDevice();
    void deletingTheFilterDeletesItsSensor();
};

void TestCompassInfo::init()
{
    SimulatedDevice::instance()->reset();
}

void TestCompassInfo::latestReadingWins()
{
    CompassInfo info;
    QSignalSpy changed(&info, &CompassInfo::azimuthChanged);
    QCompassReading reading;
    // The two azimuths lie on either side of north: averaged as plain numbers they would give 180,
    // so the latest has to replace the one before.
    reading.setAzimuth(359.5);
    QVERIFY(!info.filter(&reading));
    QCOMPARE(info.azimuth(), 359.5);
    reading.setAzimuth(0.5);
    QVERIFY(!info.filter(&reading));
    QCOMPARE(info.azimuth(), 0.5);
    QCOMPARE(changed.count(), 2);
    // The same azimuth again changes nothing.
    QVERIFY(!info.filter(&reading));
    QCOMPARE(changed.count(), 2);
}

void TestCompassInfo::followsTheSimulatedDevice()
{
    SimulatedDevice::instance()->setHeading(123.25);
    CompassInfo info;
    QCOMPARE(info.azimuth(), 0.0);
    QVERIFY(info.sensor()->isActive());
    QSignalSpy readings(info.sensor(), &QSensor::readingChanged);

    // The simulated compass reads from magnetic north.
    QTRY_COMPARE(info.azimuth(), SimulatedDevice::instance()->magneticAzimuth(123.25));
    SimulatedDevice::instance()->setHeading(7.5);
    QTRY_COMPARE(info.azimuth(), SimulatedDevice::instance()->magneticAzimuth(7.5));
    QCOMPARE(readings.count(), 0);
}

void TestCompassInfo::deletingTheFilterDeletesItsSensor()
{
    auto *info = new CompassInfo;
    const QPointer<QCompass> sensor = info->sensor();
    delete info;
    QVERIFY(!sensor);
}

QTEST_MAIN(TestCompassInfo)
#include "tst_compassinfo.moc"
