// CompassInfo and AccelerometerInfo on a phone's own backends: the compass
// from iio-sensor-proxy over the bus; on Qt 5 the accelerometer from a
// sysfs-style file read by Qt's linuxsys plugin. Qt 6 has no linuxsys plugin,
// and its iio-sensor-proxy plugin offers the proxy's accelerometer only as an
// orientation sensor (which edge of the device points up), so there the tilt
// is unknown.
#include "phonestack.h"

#include <accelerometerinfo.h>
#include <compassinfo.h>

#include <QOrientationSensor>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TestPhoneSensors : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void compassFollowsTheService_data();
    void compassFollowsTheService();
    void accelerometerSettlesOnTheFile_data();
    void accelerometerSettlesOnTheFile();
    void sensorProxyAccelerometerLeavesTiltUnknown();

private:
    // The file linuxsys reads for each accelerometer made from now on.
    bool setAccelerometerFile(const QByteArray &contents);

    PhoneStack phone;
    QTemporaryDir files;
    int fileCount = 0;
};

void TestPhoneSensors::initTestCase()
{
    const QString unavailable = phone.unavailable();
    if (!unavailable.isEmpty())
        QSKIP(qPrintable("no private D-Bus for the phone stack: " + unavailable));
    QVERIFY(phone.join());
    QVERIFY(files.isValid());
    // As a device's accelerometer in sysfs: "(x,y,z)" in hundredths of m/s²,
    // with the signs that linuxsys turns round.
    qputenv("QT_ACCEL_DATADIVISOR", "100");
    qputenv("QT_ACCEL_DELIMITER", ",");
    // linuxsys offers an accelerometer only when the variable is set as it loads.
    QVERIFY(setAccelerometerFile("(0,0,-981)"));
}

void TestPhoneSensors::init()
{
    QVERIFY(phone.reset());
}

bool TestPhoneSensors::setAccelerometerFile(const QByteArray &contents)
{
    // A new file each time: a running backend keeps reading the one it opened.
    const QString fileName = files.filePath(QStringLiteral("position-%1").arg(++fileCount));
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents + '\n') != contents.size() + 1)
        return false;
    qputenv("QT_ACCEL_FILEPATH", QFile::encodeName(fileName));
    return true;
}

void TestPhoneSensors::compassFollowsTheService_data()
{
    QTest::addColumn<QList<double>>("headings");

    QTest::newRow("turning") << QList<double>{ 123.25, 7.5 };
    QTest::newRow("across north, the latest wins") << QList<double>{ 359.5, 0.5 };
}

void TestPhoneSensors::compassFollowsTheService()
{
    QFETCH(QList<double>, headings);

    CompassInfo info;
    QCOMPARE(info.sensor()->identifier(), QByteArray("iio-sensor-proxy.compass"));
    QVERIFY(info.sensor()->isActive());
    QSignalSpy readings(info.sensor(), &QSensor::readingChanged);
    for (double heading : qAsConst(headings)) {
        QVERIFY(phone.setHeading(heading));
        QTRY_COMPARE(info.azimuth(), heading);
    }
    QCOMPARE(readings.count(), 0);
}

void TestPhoneSensors::accelerometerSettlesOnTheFile_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<double>("tiltX");
    QTest::addColumn<double>("tiltY");
    QTest::addColumn<double>("tiltZ");

    // x -1.5, y 2, z 9.81 m/s²
    QTest::newRow("tilted") << QByteArray("(150,-200,-981)") << 8.521 << -11.394 << -75.703;
    QTest::newRow("upright") << QByteArray("0,-981,0") << 0.0 << -90.0 << 0.0;
    QTest::newRow("lying flat, face up") << QByteArray("(0,0,-981)") << 0.0 << 0.0 << -90.0;
}

void TestPhoneSensors::accelerometerSettlesOnTheFile()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    QSKIP("Qt 6 has no linuxsys sensor plugin");
#endif
    QFETCH(QByteArray, contents);
    QFETCH(double, tiltX);
    QFETCH(double, tiltY);
    QFETCH(double, tiltZ);

    QVERIFY(setAccelerometerFile(contents));
    AccelerometerInfo info;
    QCOMPARE(info.sensor()->identifier(), QByteArray("linuxsys.accelerometer"));
    QVERIFY(info.sensor()->isActive());
    // Each reading moves the angles 5 % of the way; a few hundred settle them.
    const auto settled = [&] {
        return qAbs(info.tiltX() - tiltX) < 0.01 && qAbs(info.tiltY() - tiltY) < 0.01 && qAbs(info.tiltZ() - tiltZ) < 0.01;
    };
    QTRY_VERIFY_WITH_TIMEOUT(settled(), 30000);
}

void TestPhoneSensors::sensorProxyAccelerometerLeavesTiltUnknown()
{
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    QSKIP("Qt 5 reads the accelerometer through linuxsys");
#else
    // The phone's accelerometer is there and claimed: Qt 6 hears it turn...
    QOrientationSensor orientation;
    orientation.setIdentifier("iio-sensor-proxy.orientationsensor");
    QVERIFY(orientation.start());
    QVERIFY(phone.setOrientation(QStringLiteral("left-up")));
    QTRY_COMPARE(orientation.reading()->orientation(), QOrientationReading::LeftUp);

    // ...and has no accelerometer backend for it but its dummy, whose
    // made-up readings must not pass for a tilt.
    QTest::ignoreMessage(QtDebugMsg, "no accelerometer: tilt unknown");
    AccelerometerInfo info;
    QCOMPARE(info.sensor()->identifier(), QByteArray("dummy.accelerometer"));
    QVERIFY(!info.sensor()->isActive());
    QCOMPARE(info.tiltX(), 0.0);
    QCOMPARE(info.tiltY(), 0.0);
    QCOMPARE(info.tiltZ(), 0.0);
    QVERIFY(info.gravity().isNull());
#endif
}

QTEST_GUILESS_MAIN(TestPhoneSensors)
#include "tst_phonesensors.moc"
