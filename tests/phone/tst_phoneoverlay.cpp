// SkyglassCamera on a phone's own backends: heading from iio-sensor-proxy,
// position from GeoClue, and no accelerometer backend (Qt 5's linuxsys offers
// none without its file, Qt 6 only its dummy).
#include "phonestack.h"
#include "../camera/debuglines.h"
#include "../common/testpictures.h"
#include "../overlay/probedcamera.h"

#include <skyglasscameraitem.h>
#include <skyglasscameramodel.h>

#include <QGeoPositionInfoSource>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

const QGeoCoordinate Observer(0, 0);
// Due east of the observer, and due west of Beyond.
const QGeoCoordinate East(0, 0.01);
const QGeoCoordinate Beyond(0, 0.02);
constexpr double Heading = 55; // the pin 35 degrees to the right

const char NoAccelerometer[] = "no accelerometer: tilt unknown";
// Time for the item to find out that the position is gone, and back: the
// source is asked after five quiet seconds.
constexpr int PositionTimeout = 30000;

class PhoneCamera : public ProbedCamera
{
public:
    // The mocked compass's heading stands for the true one here: the stack
    // is what is tested, true north on the simulated device.
    PhoneCamera() { setTrueNorth(false); }
    const AccelerometerInfo &tilt() const { return *accelerometer(); }
    qreal smoothedHeading() const { return SkyglassCamera::heading(); }
};

// The horizontal place of row 0's red pin, 100 pixels right of its square's
// left edge; -1 when it is not drawn.
int pinX(const QImage &image)
{
    const int y = 77 + 23;
    for (int x = 0; x < image.width(); ++x) {
        const QRgb pixel = image.pixel(x, y);
        if (qRed(pixel) > 250 && qGreen(pixel) < 5 && qBlue(pixel) < 5)
            return x + 100;
    }
    return -1;
}

} // namespace

class TestPhoneOverlay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void followsHeadingAndPosition();
    void positionGoingAway_data();
    void positionGoingAway();
    void noAccelerometer();
    void smoothingSettlesOnACompassThatReportsChanges();

private:
    std::unique_ptr<PhoneCamera> newCamera();

    PhoneStack phone;
    SkyglassCameraModel model;
    std::unique_ptr<PhoneCamera> camera;
};

void TestPhoneOverlay::initTestCase()
{
    const QString unavailable = phone.unavailable();
    if (!unavailable.isEmpty())
        QSKIP(qPrintable("no private D-Bus for the phone stack: " + unavailable));
    QVERIFY(phone.join());
    // What SkyglassCamera gets: Qt's serialnmea plugin declines without a
    // GPS receiver, and the geoclue2 plugin serves.
    const std::unique_ptr<QGeoPositionInfoSource> source(QGeoPositionInfoSource::createDefaultSource(nullptr));
    QVERIFY(source);
    QCOMPARE(source->sourceName(), QStringLiteral("geoclue2"));

    auto *pin = new SkyglassCameraItem;
    pin->setLatitude(float(East.latitude()));
    pin->setLongitude(float(East.longitude()));
    pin->setInfoBox(QStringLiteral("red"));
    pin->setMessage(QStringLiteral("East"));
    model.appendRow(pin);
}

void TestPhoneOverlay::init()
{
    QVERIFY(phone.reset());
    QVERIFY(phone.setHeading(Heading));
    QVERIFY(phone.setPosition(Observer));
    QTest::ignoreMessage(QtDebugMsg, NoAccelerometer);
    camera = newCamera();
    QTRY_COMPARE_WITH_TIMEOUT(camera->observer().coordinate(), Observer, PositionTimeout);
    QTRY_COMPARE(camera->heading(), Heading);
}

void TestPhoneOverlay::cleanup()
{
    camera.reset();
}

std::unique_ptr<PhoneCamera> TestPhoneOverlay::newCamera()
{
    auto made = std::make_unique<PhoneCamera>();
    made->setModel(&model);
    return made;
}

void TestPhoneOverlay::followsHeadingAndPosition()
{
    QCOMPARE(pinX(camera->painted()), 460);
    QCOMPARE(camera->pinsDrawn(), 1);

    // Facing the pin.
    QVERIFY(phone.setHeading(90));
    QTRY_COMPARE(pinX(camera->painted()), 320);

    // Past the pin, which now lies behind.
    // GeoClue reports the move once, with its accuracy: the filter holds it
    // back until the fix the item asks for after five quiet seconds confirms it.
    QVERIFY(phone.setPosition(Beyond));
    QTRY_COMPARE_WITH_TIMEOUT(camera->observer().coordinate(), Beyond, PositionTimeout);
    QCOMPARE(pinX(camera->painted()), -1);
    QCOMPARE(camera->pinsDrawn(), 0);
}

void TestPhoneOverlay::positionGoingAway_data()
{
    QTest::addColumn<QString>("how");

    QTest::newRow("GeoClue stops the client") << "stop-client";
    QTest::newRow("GeoClue leaves the bus") << "kill";
}

void TestPhoneOverlay::positionGoingAway()
{
    QFETCH(QString, how);

    QCOMPARE(pinX(camera->painted()), 460);
    QVERIFY(how == QLatin1String("kill") ? phone.removePositionService() : phone.stopClient());
    QTRY_VERIFY_WITH_TIMEOUT(!camera->observer().isValid(), PositionTimeout);
    QVERIFY(isBlack(camera->painted()));
    QCOMPARE(camera->pinsDrawn(), 0);

    // The item keeps asking, and draws again once GeoClue is back.
    QVERIFY(phone.reset());
    QVERIFY(phone.setHeading(Heading));
    QVERIFY(phone.setPosition(Observer));
    QTRY_COMPARE_WITH_TIMEOUT(pinX(camera->painted()), 460, PositionTimeout);
}

void TestPhoneOverlay::noAccelerometer()
{
    QVERIFY(!camera->tilt().sensor()->isActive());
    QCOMPARE(camera->tilt().tiltX(), 0.0);
    QCOMPARE(camera->tilt().tiltY(), 0.0);
    QCOMPARE(camera->tilt().tiltZ(), 0.0);
    QCOMPARE(pinX(camera->painted()), 460);

    // One line for each item, and nothing else said about it.
    DebugLines lines;
    const std::unique_ptr<PhoneCamera> another = newCamera();
    QTRY_COMPARE_WITH_TIMEOUT(another->observer().coordinate(), Observer, PositionTimeout);
    QCOMPARE(lines.count(NoAccelerometer), 1);
    QCOMPARE(lines.lines.filter(QStringLiteral("accelerometer")).size(), 1);
    QCOMPARE(pinX(another->painted()), 460);
}

// iio-sensor-proxy reports a heading once, when it changes: the smoothed
// heading must still arrive there, the short way across north.
void TestPhoneOverlay::smoothingSettlesOnACompassThatReportsChanges()
{
    camera->setSmoothing(0.3);
    QVERIFY(phone.setHeading(350));
    QTRY_COMPARE(camera->heading(), 350.0);
    QTRY_VERIFY(std::abs(std::remainder(camera->smoothedHeading() - 350, 360.0)) < 0.01);

    QVector<qreal> seen;
    connect(camera.get(), &SkyglassCamera::headingChanged, this, [&] { seen.append(camera->smoothedHeading()); });
    QVERIFY(phone.setHeading(50));
    QTRY_COMPARE(camera->heading(), 50.0);
    QTRY_VERIFY(std::abs(std::remainder(camera->smoothedHeading() - 50, 360.0)) < 0.01);
    QVERIFY(seen.size() > 2);
    for (const qreal heading : qAsConst(seen)) {
        const qreal along = std::remainder(heading - 350, 360.0);
        QVERIFY2(along >= 0 && along <= 60, qPrintable(QString::number(heading)));
    }
    // The pin 40 degrees right, 4 pixels a degree; its box clear of the edge.
    QCOMPARE(pinX(camera->painted()), 480);
}

QTEST_MAIN(TestPhoneOverlay)
#include "tst_phoneoverlay.moc"
