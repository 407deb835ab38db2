// A host application that links nothing of the simulator and steers it only
// through the environment (set by CTest, see CMakeLists.txt).
#include "framesink.h"

#include <QAccelerometer>
#include <QCamera>
#include <QCompass>
#include <QGeoPositionInfoSource>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

class tst_SimulatedEnvironment : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void malformedValueIsIgnored();
    void compassReadsTheHeading();
    void accelerometerReadsTheGravity();
    void sourceDeliversThePosition();
    void cameraStreamsTheFrameSizeAndRate();
};

void tst_SimulatedEnvironment::malformedValueIsIgnored()
{
    // The first reading creates the device, which reads the environment.
    QTest::ignoreMessage(QtWarningMsg, "SimulatedDevice: ignoring SKYGLASS_SIM_SWEEP = fast");
    QCompass compass;
    QVERIFY(compass.start());
    QTRY_VERIFY(compass.reading() && compass.reading()->timestamp() > 0);
}

void tst_SimulatedEnvironment::compassReadsTheHeading()
{
    QCompass compass;
    QVERIFY(compass.start());
    QTRY_VERIFY(compass.reading() && compass.reading()->timestamp() > 0);
    QCOMPARE(compass.reading()->azimuth(), qreal(123.5));
}

void tst_SimulatedEnvironment::accelerometerReadsTheGravity()
{
    QAccelerometer accelerometer;
    QVERIFY(accelerometer.start());
    QTRY_VERIFY(accelerometer.reading() && accelerometer.reading()->timestamp() > 0);
    QCOMPARE(accelerometer.reading()->x(), qreal(0.5));
    QCOMPARE(accelerometer.reading()->y(), qreal(9.5));
    QCOMPARE(accelerometer.reading()->z(), qreal(-1.25));
}

void tst_SimulatedEnvironment::sourceDeliversThePosition()
{
    std::unique_ptr<QGeoPositionInfoSource> source(QGeoPositionInfoSource::createDefaultSource(nullptr));
    QVERIFY(source);
    QSignalSpy updated(source.get(), &QGeoPositionInfoSource::positionUpdated);
    source->requestUpdate(1000);
    QVERIFY(updated.wait());
    QCOMPARE(updated.at(0).at(0).value<QGeoPositionInfo>().coordinate(),
             QGeoCoordinate(51.5007, -0.1246, 20));
}

void tst_SimulatedEnvironment::cameraStreamsTheFrameSizeAndRate()
{
    FrameSink sink;
    QCamera camera;
    camera.setViewfinder(&sink);
    camera.start();
    QTRY_VERIFY(sink.frameCount > 0);
    QCOMPARE(sink.startedFormats.constFirst().frameSize(), QSize(320, 240));
    QCOMPARE(sink.startedFormats.constFirst().frameRate(), qreal(12));
    QCOMPARE(sink.lastImage.size(), QSize(320, 240));
}

QTEST_MAIN(tst_SimulatedEnvironment)
#include "tst_simulatedenvironment.moc"
