// A host application that links nothing of the simulator and steers it only
// through the environment (set by CTest, see CMakeLists.txt).
#include "framesink.h"

#include <QAccelerometer>
#include <QCamera>
#include <QCompass>
#include <QGeoPositionInfoSource>
#include <QSignalSpy>
#include <QtMath>
#include <QtTest>

#include <cmath>

#include <memory>

class tst_SimulatedEnvironment : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void malformedValueIsIgnored();
    void compassReadsTheHeadingLessTheDeclination();
    void accelerometerReadsThePitchAndRoll();
    void sourceDeliversThePosition();
    void cameraStreamsTheFrameSizeAndRate();
};

void tst_SimulatedEnvironment::malformedValueIsIgnored()
{
    // The first reading creates the device, which reads the environment.
    QTest::ignoreMessage(QtWarningMsg, "SimulatedDevice: ignoring SKYGLASS_SIM_SWEEP = fast");
    QCompass compass;
    QVERIFY(compass.start());
    // A timestamp above 0 tells a delivered reading from the initial empty one.
    QTRY_VERIFY(compass.reading() && compass.reading()->timestamp() > 0);
}

void tst_SimulatedEnvironment::compassReadsTheHeadingLessTheDeclination()
{
    QCompass compass;
    QVERIFY(compass.start());
    QTRY_VERIFY(compass.reading() && compass.reading()->timestamp() > 0);
    QCOMPARE(compass.reading()->azimuth(), qreal(125));
}

void tst_SimulatedEnvironment::accelerometerReadsThePitchAndRoll()
{
    QAccelerometer accelerometer;
    QVERIFY(accelerometer.start());
    QTRY_VERIFY(accelerometer.reading() && accelerometer.reading()->timestamp() > 0);
    // Held still, pitched up by 10 degrees and turned 20 anticlockwise: 1 g away from the ground.
    const qreal g = 9.80665;
    // With pitch 10 and roll -20 the expected reading is about x = 3.303, y = 9.075 and z =
    // -1.703.
    const qreal pitch = qDegreesToRadians(10.0);
    const qreal roll = qDegreesToRadians(-20.0);
    // The values are compared as floats, because the simulated reading has only single precision.
    QCOMPARE(float(accelerometer.reading()->x()), float(-g * std::sin(roll) * std::cos(pitch)));
    QCOMPARE(float(accelerometer.reading()->y()), float(g * std::cos(roll) * std::cos(pitch)));
    QCOMPARE(float(accelerometer.reading()->z()), float(-g * std::sin(pitch)));
}

void tst_SimulatedEnvironment::sourceDeliversThePosition()
{
    std::unique_ptr<QGeoPositionInfoSource> source(QGeoPositionInfoSource::createDefaultSource(nullptr));
    QVERIFY(source);
    QSignalSpy updated(source.get(), &QGeoPositionInfoSource::positionUpdated);
    source->requestUpdate(1000);
    QVERIFY(updated.wait());
    // Off by the noise, which the fix reports as its accuracy; six standard deviations is never reached.
    const QGeoPositionInfo fix = updated.at(0).at(0).value<QGeoPositionInfo>();
    QVERIFY2(fix.coordinate().distanceTo(QGeoCoordinate(51.5007, -0.1246)) < 6 * 4,
             qPrintable(fix.coordinate().toString()));
    QCOMPARE(fix.coordinate().altitude(), 20.0);
    QCOMPARE(fix.attribute(QGeoPositionInfo::HorizontalAccuracy), 4.0);
}

void tst_SimulatedEnvironment::cameraStreamsTheFrameSizeAndRate()
{
    FrameSink sink;
    // Without a name QCamera opens the default camera, so no simulator device has to be named
    // here.
    QCamera camera;
    camera.setViewfinder(&sink);
    camera.start();
    QTRY_VERIFY(sink.frameCount > 0);
    QCOMPARE(sink.startedFormats.constFirst().frameSize(), QSize(320, 240));
    // The configured rate is read from the format the surface was started with, not measured from
    // the frames.
    QCOMPARE(sink.startedFormats.constFirst().frameRate(), qreal(12));
    QCOMPARE(sink.lastImage.size(), QSize(320, 240));
}

QTEST_MAIN(tst_SimulatedEnvironment)
#include "tst_simulatedenvironment.moc"
