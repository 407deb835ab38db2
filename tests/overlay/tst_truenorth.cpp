/*
 * Checks that the camera draws a pin over its landmark with the true north correction on and off,
 * and which heading, compass azimuth and declination it reports. The simulated device is turned by
 * true heading, while its compass reads the magnetic azimuth, lower by the declination. Each test
 * sets up the device first, then makes the camera and waits for the readings to arrive. Expected
 * values come from MagneticModel for today's date, so they move with the calendar.
 */
#include "probedcamera.h"

#include <magneticmodel.h>
#include <simulateddevice.h>
#include <skyglasscameraitem.h>
#include <skyglasscameramodel.h>

#include <QDateTime>
#include <QSignalSpy>
#include <QTest>

namespace {

// Where the simulated camera sees true azimuth a: 4 pixels per degree right of the heading at x = 320.
qreal sceneColumn(qreal azimuth, qreal trueHeading)
{
    // The remainder takes the shorter way round, between -180 and 180. Azimuth 5 seen from heading
    // 355 is -350, which becomes 10 and gives column 360.
    return 320 + 4 * std::remainder(azimuth - trueHeading, 360.0);
}

// The tests compare this with the camera's own declination, so place, altitude 0 and UTC date have
// to match what the camera works with.
qreal todaysDeclination(const QGeoCoordinate &at)
{
    return MagneticModel::declination(at.latitude(), at.longitude(), 0,
                                      MagneticModel::decimalYear(QDateTime::currentDateTimeUtc().date()));
}

} // namespace

class TestTrueNorth : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void pinsStandOnTheirLandmarks_data();
    void pinsStandOnTheirLandmarks();
    void trueNorthProperty();
    void noDeclinationBeforeAFix();

private:
    // The middle of the box the latest paint drew, in item pixels; NaN where none is.
    qreal boxColumn();

    std::unique_ptr<ProbedCamera> camera;
    std::unique_ptr<SkyglassCameraModel> model;
};

void TestTrueNorth::init()
{
    SimulatedDevice::instance()->reset();
}

void TestTrueNorth::cleanup()
{
    // The camera points to the model, so it goes first.
    camera.reset();
    model.reset();
}

// Paints, then asks pinAt() in every column and every fourth row, and keeps the first and last
// column that answer. It does not tell pins apart, so the model should hold just one.
qreal TestTrueNorth::boxColumn()
{
    camera->painted();
    int left = -1;
    int right = -1;
    for (int x = 0; x < 640; ++x) {
        for (int y = 0; y < 480; y += 4) {
            if (camera->pinAt(x, y)) {
                left = left < 0 ? x : left;
                right = x;
                break;
            }
        }
    }
    // The last column belongs to the box, hence the + 1: columns 300 to 339 have their middle at
    // 320. NaN makes the caller's comparison false, so a box not yet drawn is waited for.
    return left < 0 ? qQNaN() : (left + right + 1) / 2.0;
}

void TestTrueNorth::pinsStandOnTheirLandmarks_data()
{
    QTest::addColumn<QGeoCoordinate>("observer");
    QTest::addColumn<qreal>("heading"); // the device's, from true north
    QTest::addColumn<bool>("trueNorth");
    const QList<QPair<const char *, QGeoCoordinate>> cities = {
        {"Seattle", QGeoCoordinate(47.6205, -122.3493)},
        {"Cape Town", QGeoCoordinate(-33.9249, 18.4241)},
        {"Paris", QGeoCoordinate(48.8584, 2.2945)},
    };
    // Declination is easterly in Seattle and westerly in Cape Town, so the uncorrected pin is
    // checked on both sides of its landmark.
    for (const auto &city : cities) {
        QTest::addRow("%s, true north", city.first) << city.second << 30.0 << true;
        QTest::addRow("%s, magnetic north", city.first) << city.second << 30.0 << false;
    }
}

void TestTrueNorth::pinsStandOnTheirLandmarks()
{
    QFETCH(QGeoCoordinate, observer);
    QFETCH(qreal, heading);
    QFETCH(bool, trueNorth);
    SimulatedDevice *device = SimulatedDevice::instance();
    device->setPosition(observer);
    device->setHeading(heading);
    camera = std::make_unique<ProbedCamera>();
    model = std::make_unique<SkyglassCameraModel>();
    camera->setModel(model.get());
    camera->setTrueNorth(trueNorth);
    // A landmark 5 km away, 10 degrees right of the heading.
    const qreal azimuth = heading + 10;
    const QGeoCoordinate landmark = observer.atDistanceAndAzimuth(5000, azimuth);
    auto *pin = new SkyglassCameraItem;
    // A float near 122 degrees is exact to less than a metre on the ground, which at 5 km is far
    // less than the one pixel allowed below.
    pin->setLatitude(float(landmark.latitude()));
    pin->setLongitude(float(landmark.longitude()));
    model->appendRow(pin);

    const qreal declination = todaysDeclination(observer);
    // The declination needs a position, so the box is not measured until the camera has it.
    QTRY_COMPARE(camera->magneticDeclination(), declination);
    // Without the correction the pin is seen from the magnetic heading, the declination to the left.
    const qreal expected = sceneColumn(azimuth, heading) + (trueNorth ? 0 : 4 * declination);
    QTRY_VERIFY2(qAbs(boxColumn() - expected) <= 1,
                 qPrintable(QStringLiteral("box at %1, the landmark at %2").arg(boxColumn()).arg(expected)));
}

void TestTrueNorth::trueNorthProperty()
{
    const QGeoCoordinate seattle(47.6205, -122.3493);
    SimulatedDevice *device = SimulatedDevice::instance();
    device->setPosition(seattle);
    device->setHeading(100);
    camera = std::make_unique<ProbedCamera>();
    QVERIFY(camera->trueNorth());
    const qreal declination = todaysDeclination(seattle);
    QTRY_COMPARE(camera->SkyglassCamera::heading(), float(100));
    // The spies start once the heading has settled, so they count what the switch causes and not
    // the first readings.
    QSignalSpy trueNorthChanged(camera.get(), &SkyglassCamera::trueNorthChanged);
    QSignalSpy headingChanged(camera.get(), &SkyglassCamera::headingChanged);
    camera->setTrueNorth(false);
    // Compared without waiting: both signals have to be sent before setTrueNorth() returns.
    QCOMPARE(trueNorthChanged.count(), 1);
    QCOMPARE(headingChanged.count(), 1);
    QCOMPARE(camera->SkyglassCamera::heading(), float(100 - declination));
    // The compass's own azimuth is the reading's either way.
    QCOMPARE(camera->compassAzimuth(), 100 - declination);
    // Setting the value it already has must not signal again.
    camera->setTrueNorth(false);
    QCOMPARE(trueNorthChanged.count(), 1);
}

void TestTrueNorth::noDeclinationBeforeAFix()
{
    SimulatedDevice *device = SimulatedDevice::instance();
    // An invalid coordinate stands for a device without a fix. The declination of 20 set next
    // makes the compass read 100 - 20 = 80.
    device->setPosition(QGeoCoordinate());
    device->setDeclination(20);
    device->setHeading(100);
    camera = std::make_unique<ProbedCamera>();
    QSignalSpy declinationChanged(camera.get(), &SkyglassCamera::magneticDeclinationChanged);
    // The compass reads the magnetic azimuth, and without a fix that is the heading.
    QTRY_COMPARE(camera->compassAzimuth(), 80.0);
    QVERIFY(qIsNaN(camera->magneticDeclination()));
    QCOMPARE(camera->SkyglassCamera::heading(), float(80));
    device->setPosition(QGeoCoordinate(47.6205, -122.3493));
    QTRY_COMPARE(declinationChanged.count(), 1);
    // With a fix the declination comes from the model at that place, not from the 20 set on the
    // device.
    QCOMPARE(camera->magneticDeclination(), todaysDeclination(QGeoCoordinate(47.6205, -122.3493)));
}

QTEST_MAIN(TestTrueNorth)
#include "tst_truenorth.moc"
