/*
 * Checks the compass and accelerometer backends through the public Qt Sensors classes, against the
 * settings of a simulated device. A test sets heading, declination, noise or gravity on the
 * SimulatedDevice singleton, starts a sensor with a recording filter on it, and lets the event
 * loop run until enough readings have arrived to compare. The singleton is the state the tests
 * share, so init() resets it before each test and each data row. Filters go on before start(),
 * which makes the first recorded reading the first one delivered.
 */
#include <QAccelerometer>
#include <QCompass>
#include <QtTest>

#include <skyglassqt_p.h>

#include <magneticmodel.h>
#include <simulateddevice.h>

namespace {

// Keeps the readings in order of arrival. Returning true passes a reading on, so compass.reading()
// shows it too; false would drop it there.
class CompassRecorder : public QCompassFilter
{
public:
    bool filter(QCompassReading *reading) override
    {
        // The values are copied out because the sensor updates its reading object in place.
        azimuths.append(reading->azimuth());
        calibrationLevels.append(reading->calibrationLevel());
        return true;
    }

    QList<qreal> azimuths;
    QList<qreal> calibrationLevels;
};

class AccelerometerRecorder : public QAccelerometerFilter
{
public:
    bool filter(QAccelerometerReading *reading) override
    {
        // Narrowed to float, the precision of the QVector3D the tests compare with.
        readings.append(QVector3D(float(reading->x()), float(reading->y()), float(reading->z())));
        return true;
    }

    QList<QVector3D> readings;
};

} // namespace

class tst_SimulatedSensors : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void simulatorBackendsAreTheDefault_data();
    void simulatorBackendsAreTheDefault();
    void compassReadsTheMagneticHeading_data();
    void compassReadsTheMagneticHeading();
    void sweepTurnsTheCompass();
    void accelerometerReadsGravity_data();
    void accelerometerReadsGravity();
    void pitchAndRollSetTheGravity_data();
    void pitchAndRollSetTheGravity();
    void compassNoiseRepeatsWithItsSeed();
};

// Qt Test calls this before every row as well as every test. The "upright by default" row sets
// nothing itself and would otherwise see whatever an earlier test left behind.
void tst_SimulatedSensors::init()
{
    SimulatedDevice::instance()->reset();
}

void tst_SimulatedSensors::simulatorBackendsAreTheDefault_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("identifier");
    QTest::newRow("compass") << QByteArray(SkyglassQt::sensorType<QCompass>()) << QByteArray("skyglass.simulator.compass");
    QTest::newRow("accelerometer") << QByteArray(SkyglassQt::sensorType<QAccelerometer>())
                                   << QByteArray("skyglass.simulator.accelerometer");
}

void tst_SimulatedSensors::simulatorBackendsAreTheDefault()
{
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, identifier);
    QCOMPARE(QSensor::defaultSensorForType(type), identifier);
    // Built from the type alone, so start() has to pick the default backend and fill in the
    // identifier compared below.
    QSensor sensor(type);
    QVERIFY(sensor.start());
    QCOMPARE(sensor.identifier(), identifier);
    QVERIFY(sensor.isActive());
    // A reading object can exist before the first sample, with its timestamp still 0, so both
    // conditions are awaited.
    QTRY_VERIFY(sensor.reading() && sensor.reading()->timestamp() > 0);
    sensor.stop();
    QVERIFY(!sensor.isActive());
}

// The expected azimuth is heading minus declination, east positive, wrapped into 0..360: 123.5 -
// 15.25 = 108.25, and 359.75 + 27 = 386.75, which wraps to 26.75.
void tst_SimulatedSensors::compassReadsTheMagneticHeading_data()
{
    QTest::addColumn<qreal>("heading");
    QTest::addColumn<qreal>("declination");
    QTest::addColumn<qreal>("azimuth");
    QTest::newRow("north") << qreal(0) << qreal(0) << qreal(0);
    QTest::newRow("south-east") << qreal(123.5) << qreal(0) << qreal(123.5);
    QTest::newRow("just west of north") << qreal(359.75) << qreal(0) << qreal(359.75);
    QTest::newRow("negative wraps") << qreal(-90) << qreal(0) << qreal(270);
    QTest::newRow("declination east") << qreal(123.5) << qreal(15.25) << qreal(108.25);
    QTest::newRow("declination west, across north") << qreal(359.75) << qreal(-27) << qreal(26.75);
    // Paris, the default position, on today's date.
    QTest::newRow("the model's declination") << qreal(123.5) << qQNaN()
        << qreal(123.5) - MagneticModel::declination(48.8584, 2.2945, 0, MagneticModel::decimalYear(QDateTime::currentDateTimeUtc().date()));
}

void tst_SimulatedSensors::compassReadsTheMagneticHeading()
{
    QFETCH(qreal, heading);
    QFETCH(qreal, declination);
    QFETCH(qreal, azimuth);
    SimulatedDevice::instance()->setHeading(heading);
    // NaN is accepted too: it hands the declination back to the magnetic model, as the last row
    // expects.
    QVERIFY(SimulatedDevice::instance()->setDeclination(declination));
    QCompass compass;
    CompassRecorder recorder;
    compass.addFilter(&recorder);
    QVERIFY(compass.start());

    // Two readings with an unchanged heading show that the backend keeps delivering.
    QTRY_VERIFY(recorder.azimuths.size() >= 2);
    QCOMPARE(recorder.azimuths.first(), azimuth);
    QCOMPARE(recorder.calibrationLevels.first(), qreal(1));
    QCOMPARE(compass.reading()->azimuth(), azimuth);
}

void tst_SimulatedSensors::sweepTurnsTheCompass()
{
    // At 90 degrees a second the heading passes north after about 0.11 s. While it is still
    // between 350 and 360 the wait below goes on, so the recorded list includes the wrap.
    SimulatedDevice::instance()->setHeading(350);
    SimulatedDevice::instance()->setHeadingSweep(90);
    QCompass compass;
    compass.setDataRate(50);
    CompassRecorder recorder;
    compass.addFilter(&recorder);
    QVERIFY(compass.start());

    // Clockwise through north: each reading is a little further round.
    QTRY_VERIFY(recorder.azimuths.size() >= 5 && recorder.azimuths.last() < 90);
    for (int i = 1; i < recorder.azimuths.size(); ++i) {
        // remainder() gives the shortest signed turn: from 359 to 0.8 the difference is -358.2,
        // which becomes +1.8, the step expected at 50 readings a second. The limit of 45 leaves
        // room for half a second's delay.
        const qreal step = std::remainder(recorder.azimuths[i] - recorder.azimuths[i - 1], 360.0);
        QVERIFY2(step >= 0 && step < 45, qPrintable(QString::number(step)));
    }
}

void tst_SimulatedSensors::accelerometerReadsGravity_data()
{
    QTest::addColumn<bool>("useDefault");
    QTest::addColumn<QVector3D>("gravity");
    QTest::newRow("upright by default") << true << QVector3D(0, 9.80665f, 0);
    QTest::newRow("lying on its back") << false << QVector3D(0, 0, 9.80665f);
    // 9.80665 times cos 30 is 8.4928 and times sin 30 is 4.9033, so the vector keeps the length of
    // 1 g.
    QTest::newRow("tilted back 30 degrees") << false << QVector3D(0, 8.4928f, 4.9033f);
}

void tst_SimulatedSensors::accelerometerReadsGravity()
{
    QFETCH(bool, useDefault);
    QFETCH(QVector3D, gravity);
    if (!useDefault)
        SimulatedDevice::instance()->setGravity(gravity);
    QAccelerometer accelerometer;
    AccelerometerRecorder recorder;
    accelerometer.addFilter(&recorder);
    QVERIFY(accelerometer.start());

    QTRY_VERIFY(!recorder.readings.isEmpty());
    // A float survives the way through qreal and back, so the vector needs no tolerance.
    QCOMPARE(recorder.readings.first(), gravity);
}

// With g = 9.80665, pitch p gives y = g cos p and z = -g sin p; roll r gives x = -g sin r and y =
// g cos r. Each row turns about one axis at most.
void tst_SimulatedSensors::pitchAndRollSetTheGravity_data()
{
    QTest::addColumn<qreal>("pitch");
    QTest::addColumn<qreal>("roll");
    QTest::addColumn<QVector3D>("gravity");
    QTest::newRow("level") << 0.0 << 0.0 << QVector3D(0, 9.80665f, 0);
    // The screen faces up a little: z, out of the screen, reads its share of 1 g downwards.
    QTest::newRow("looking 30 degrees up") << 30.0 << 0.0 << QVector3D(0, 8.4928f, -4.9033f);
    QTest::newRow("looking 30 degrees down") << -30.0 << 0.0 << QVector3D(0, 8.4928f, 4.9033f);
    // Turned clockwise, the device's x axis points down to the right.
    QTest::newRow("turned 30 degrees clockwise") << 0.0 << 30.0 << QVector3D(-4.9033f, 8.4928f, 0);
    QTest::newRow("on its left side") << 0.0 << -90.0 << QVector3D(9.80665f, 0, 0);
}

void tst_SimulatedSensors::pitchAndRollSetTheGravity()
{
    QFETCH(qreal, pitch);
    QFETCH(qreal, roll);
    QFETCH(QVector3D, gravity);
    SimulatedDevice *device = SimulatedDevice::instance();
    // Both angles are read back after both calls, so setting the roll must leave the pitch alone.
    QVERIFY(device->setPitch(pitch));
    QVERIFY(device->setRoll(roll));
    // The reading is single precision.
    QVERIFY(qAbs(device->pitch() - pitch) < 1e-4);
    QVERIFY(qAbs(device->roll() - roll) < 1e-4);
    QAccelerometer accelerometer;
    AccelerometerRecorder recorder;
    accelerometer.addFilter(&recorder);
    QVERIFY(accelerometer.start());
    QTRY_VERIFY(!recorder.readings.isEmpty());
    const QVector3D read = recorder.readings.first();
    // The table is rounded to four decimals, hence a tolerance on the length of the difference.
    QVERIFY2((read - gravity).length() < 1e-3f, qPrintable(QString("%1,%2,%3").arg(read.x()).arg(read.y()).arg(read.z())));

    // Refused values must leave the attitude unchanged, which the last check confirms for the
    // pitch.
    QVERIFY(!device->setPitch(90));
    QVERIFY(!device->setRoll(-181));
    QVERIFY(!device->setPitch(qQNaN()));
    QVERIFY(qAbs(device->pitch() - pitch) < 1e-4);
}

void tst_SimulatedSensors::compassNoiseRepeatsWithItsSeed()
{
    SimulatedDevice *device = SimulatedDevice::instance();
    device->setHeading(0);
    // Without this the model's declination would shift the readings away from north, and the mean
    // below with them.
    device->setDeclination(0);
    QVERIFY(device->setHeadingNoise(3));
    QVERIFY(!device->setHeadingNoise(-1));
    // The list goes out through a pointer because QVERIFY and QTRY_VERIFY return without a value
    // on failure, which requires a void function.
    const auto read = [](QList<qreal> *azimuths) {
        QCompass compass;
        compass.setDataRate(100);
        CompassRecorder recorder;
        compass.addFilter(&recorder);
        QVERIFY(compass.start());
        // At 100 readings a second this takes about 2 s, within the 5 s that QTRY_VERIFY waits.
        QTRY_VERIFY(recorder.azimuths.size() >= 200);
        *azimuths = recorder.azimuths.mid(0, 200);
    };
    QList<qreal> first;
    QList<qreal> again;
    device->setSeed(42);
    read(&first);
    // The same seed again has to restart the noise sequence for a newly created compass.
    device->setSeed(42);
    read(&again);
    QCOMPARE(again, first);

    // Around north, 3 degrees either way; never a reading outside 0..360.
    qreal sum = 0;
    qreal squares = 0;
    for (const qreal azimuth : first) {
        QVERIFY(azimuth >= 0 && azimuth < 360);
        // Centred on north, 358 counts as -2; averaging the raw azimuths would give a mean near
        // 180.
        const qreal offset = std::remainder(azimuth, 360.0);
        sum += offset;
        squares += offset * offset;
    }
    const qreal mean = sum / first.size();
    const qreal spread = std::sqrt(squares / first.size() - mean * mean);
    // For independent normal noise of 3 degrees, 200 readings put the mean within about 0.2 of
    // zero and the spread within about 0.15 of 3, one standard error each. The limits lie at least
    // four of these away.
    QVERIFY2(qAbs(mean) < 1 && spread > 2.4 && spread < 3.6, qPrintable(QString("%1 %2").arg(mean).arg(spread)));
}

QTEST_GUILESS_MAIN(tst_SimulatedSensors)
#include "tst_simulatedsensors.moc"
