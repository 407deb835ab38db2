// The overlay in a moving hand, on the simulated device through QCompass,
// QAccelerometer and QCamera: the heading smoothed against compass noise and
// across north, and pins that stay on their landmarks at pitch and roll.
#include "probedcamera.h"
#include "accelerometerinfo_p.h"
#include "../common/testpictures.h"

#include <simulateddevice.h>
#include <skyglasscameraitem.h>
#include <skyglasscameramodel.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtMath>

#include <cmath>
#include <limits>
#include <memory>

namespace {

const QGeoCoordinate Observer(0, 0, 0);

// The overlay with what its sensors last read.
class HeldCamera : public ProbedCamera
{
public:
    qreal smoothedHeading() const { return SkyglassCamera::heading(); }
    QVector3D gravity() const { return accelerometer()->gravity(); }
    CompassInfo *compassInfo() { return compass(); }
    // What the accelerometer reads until its next reading.
    void holdGravity(const QVector3D &gravity) { AccelerometerInfoPrivate::get(accelerometer())->gravity = gravity; }
    // Readings at `hz` from now on.
    void readCompassAt(int hz)
    {
        compass()->sensor()->stop();
        compass()->sensor()->setDataRate(hz);
        compass()->sensor()->start();
    }
};

qreal degreesFrom(qreal heading, qreal from)
{
    return std::remainder(heading - from, 360.0);
}

// Mean and standard deviation of angles around `centre`.
std::pair<qreal, qreal> spread(const QVector<qreal> &headings, qreal centre)
{
    qreal sum = 0;
    qreal squares = 0;
    for (const qreal heading : headings) {
        const qreal offset = degreesFrom(heading, centre);
        sum += offset;
        squares += offset * offset;
    }
    const qreal mean = sum / headings.size();
    return {mean, std::sqrt(qMax<qreal>(0, squares / headings.size() - mean * mean))};
}

// The centre of the pixels that `matches` picks, or a null point.
template<typename Match>
QPointF centroid(const QImage &image, Match matches)
{
    QPointF sum;
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (matches(image.pixel(x, y))) {
                sum += QPointF(x + 0.5, y + 0.5);
                ++count;
            }
        }
    }
    return count ? sum / count : QPointF();
}

// The red "N" of the simulated scene's compass scale stands over north.
bool isNorthLabel(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) < 140 && qBlue(pixel) < 130 && qRed(pixel) - qGreen(pixel) > 100;
}

bool isMagenta(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) > 200;
}

bool isBlue(QRgb pixel)
{
    return qRed(pixel) < 60 && qGreen(pixel) < 60 && qBlue(pixel) > 200;
}

// Turns a point of the painted picture back into the level pin layer.
QPointF unturned(const QPointF &point, const QPointF &pivot, qreal roll)
{
    QTransform back;
    back.translate(pivot.x(), pivot.y());
    back.rotate(roll);
    back.translate(-pivot.x(), -pivot.y());
    return back.map(point);
}

} // namespace

class TestPinMotion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void smoothingProperty();
    void followTiltProperty();
    void smoothingCalmsANoisyCompass();
    void smoothingTurnsTheShortWay_data();
    void smoothingTurnsTheShortWay();
    void smoothingLagsASteadyTurn_data();
    void smoothingLagsASteadyTurn();
    void pinsStandOnTheirLandmarks_data();
    void pinsStandOnTheirLandmarks();
    void tiltIsIgnoredByDefault();
    void unknownHeightStandsOnTheHorizon_data();
    void unknownHeightStandsOnTheHorizon();
    void compositeKeepsTheTiltOfItsRequest();

private:
    QImage frameWithPins();

    std::unique_ptr<HeldCamera> camera;
    std::unique_ptr<SkyglassCameraModel> model;
};

void TestPinMotion::init()
{
    SimulatedDevice::instance()->reset();
    SimulatedDevice::instance()->setPosition(Observer);
    camera = std::make_unique<HeldCamera>();
    model = std::make_unique<SkyglassCameraModel>();
    camera->setModel(model.get());
    QTRY_COMPARE(camera->observer().coordinate(), Observer);
}

void TestPinMotion::cleanup()
{
    camera.reset();
    model.reset();
    SimulatedDevice::instance()->reset();
}

void TestPinMotion::smoothingProperty()
{
    QCOMPARE(camera->smoothing(), 0.0);
    QSignalSpy changed(camera.get(), &SkyglassCamera::smoothingChanged);
    QVERIFY(camera->setProperty("smoothing", 0.5));
    QCOMPARE(camera->smoothing(), 0.5);
    camera->setSmoothing(0.5);
    QCOMPARE(changed.count(), 1);
    for (const qreal refused : {-0.1, qQNaN(), qInf()}) {
        QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral(
            "SkyglassCamera: smoothing must be a number of seconds, at least 0: %1").arg(refused)));
        camera->setSmoothing(refused);
    }
    QCOMPARE(camera->smoothing(), 0.5);
    QCOMPARE(changed.count(), 1);
}

void TestPinMotion::followTiltProperty()
{
    QCOMPARE(camera->followTilt(), false);
    QSignalSpy changed(camera.get(), &SkyglassCamera::followTiltChanged);
    QVERIFY(camera->setProperty("followTilt", true));
    camera->setFollowTilt(true);
    QCOMPARE(camera->followTilt(), true);
    QCOMPARE(changed.count(), 1);
}

void TestPinMotion::smoothingCalmsANoisyCompass()
{
    SimulatedDevice *device = SimulatedDevice::instance();
    device->setSeed(23);
    QVERIFY(device->setHeadingNoise(3));
    camera->setSmoothing(0.5);
    camera->readCompassAt(100);
    QVector<qreal> raw;
    QVector<qreal> smoothed;
    // Each reading moves the smoothed heading; the first second lets it forget where it started.
    connect(camera->compassInfo(), &CompassInfo::readingTaken, this, [&] {
        raw.append(camera->heading());
        smoothed.append(camera->smoothedHeading());
    });
    QTRY_VERIFY_WITH_TIMEOUT(raw.size() >= 300, 20000);
    raw = raw.mid(100);
    smoothed = smoothed.mid(100);

    const auto [rawMean, rawSpread] = spread(raw, 0);
    const auto [mean, smoothedSpread] = spread(smoothed, 0);
    QVERIFY2(rawSpread > 2, qPrintable(QString::number(rawSpread)));
    QVERIFY2(smoothedSpread < rawSpread / 3, qPrintable(QString("%1 of %2").arg(smoothedSpread).arg(rawSpread)));
    for (const qreal heading : qAsConst(smoothed))
        QVERIFY2(qAbs(degreesFrom(heading, 0)) < 5, qPrintable(QString::number(heading)));
    Q_UNUSED(rawMean)
    Q_UNUSED(mean)
}

void TestPinMotion::smoothingTurnsTheShortWay_data()
{
    QTest::addColumn<int>("hz");
    QTest::newRow("10 readings a second") << 10;
    QTest::newRow("100 readings a second") << 100;
}

// A turn of 30 degrees across north, 350 to 20, with 0.3 s, the same at any
// rate of readings.
void TestPinMotion::smoothingTurnsTheShortWay()
{
    QFETCH(int, hz);
    SimulatedDevice *device = SimulatedDevice::instance();
    device->setHeading(350);
    camera->setSmoothing(0.3);
    camera->readCompassAt(hz);
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(degreesFrom(camera->smoothedHeading(), 350)) < 0.01, 10000);

    struct Seen {
        qint64 time; // milliseconds
        qreal raw;
        qreal heading;
    };
    QVector<Seen> seen;
    QElapsedTimer clock;
    clock.start();
    connect(camera->compassInfo(), &CompassInfo::readingTaken, this,
            [&] { seen.append({clock.elapsed(), camera->heading(), camera->smoothedHeading()}); });
    device->setHeading(20);
    QTRY_VERIFY_WITH_TIMEOUT(!seen.isEmpty() && seen.last().time - seen.constFirst().time > 1500
                                 && seen.last().raw == 20,
                             10000);

    const auto turned = std::find_if(seen.cbegin(), seen.cend(), [](const Seen &s) { return s.raw == 20; });
    QVERIFY(turned != seen.cend());
    const qint64 start = turned->time;
    const auto at = [&](qint64 ms) {
        return std::find_if(turned, seen.cend(), [&](const Seen &s) { return s.time >= start + ms; });
    };
    qreal before = 0;
    for (auto s = turned; s != seen.cend(); ++s) {
        const qreal along = degreesFrom(s->heading, 350);
        QVERIFY2(along >= before && along <= 30, qPrintable(QString::number(s->heading)));
        before = along;
    }
    const qreal soon = degreesFrom(at(50)->heading, 350);
    QVERIFY2(soon > 0 && soon < 28.5, qPrintable(QString::number(soon)));
    QVERIFY2(qAbs(degreesFrom(at(1200)->heading, 20)) <= 1.5, qPrintable(QString::number(at(1200)->heading)));
}

QImage TestPinMotion::frameWithPins()
{
    const QSize size(640, 480);
    camera->setSize(size);
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    camera->paint(&painter);
    return image;
}

void TestPinMotion::smoothingLagsASteadyTurn_data()
{
    QTest::addColumn<qreal>("smoothing");
    QTest::newRow("0.5 s") << 0.5;
    QTest::newRow("2 s") << 2.0;
}

// Turning at 4 degrees a second, the smoothed heading settles 4 x smoothing
// degrees behind the compass, less half a reading's turn.
void TestPinMotion::smoothingLagsASteadyTurn()
{
    QFETCH(qreal, smoothing);
    const qreal rate = 4;
    const int hz = 100;
    camera->setSmoothing(smoothing);
    camera->readCompassAt(hz);
    QVERIFY(SimulatedDevice::instance()->setHeadingSweep(rate));
    QVector<qreal> lags;
    QElapsedTimer clock;
    clock.start();
    // Settled after six time constants.
    connect(camera->compassInfo(), &CompassInfo::readingTaken, this, [&] {
        if (clock.elapsed() > 6000 * smoothing)
            lags.append(degreesFrom(camera->heading(), camera->smoothedHeading()));
    });
    QTRY_VERIFY_WITH_TIMEOUT(lags.size() >= 50, int(20000 * smoothing));
    const auto [lag, lagSpread] = spread(lags, 0);
    const qreal expected = rate * (smoothing - 0.5 / hz);
    QVERIFY2(qAbs(lag - expected) < 0.05 * expected, qPrintable(QString("%1 for %2").arg(lag).arg(expected)));
    Q_UNUSED(lagSpread)
}

void TestPinMotion::pinsStandOnTheirLandmarks_data()
{
    QTest::addColumn<bool>("front");
    QTest::addColumn<qreal>("pitch");
    QTest::addColumn<qreal>("roll");
    QTest::newRow("level") << false << 0.0 << 0.0;
    QTest::newRow("looking up") << false << 15.0 << 0.0;
    // Looking down moves the boxes up; the first row stays on the item down to a few degrees.
    QTest::newRow("looking down") << false << -4.0 << 0.0;
    QTest::newRow("turned clockwise") << false << 0.0 << 20.0;
    QTest::newRow("up and anticlockwise") << false << 12.0 << -15.0;
    QTest::newRow("down and anticlockwise") << false << -3.0 << -10.0;
    // The front camera looks down while the back one looks up.
    QTest::newRow("front camera, the hand down and clockwise") << true << -12.0 << 15.0;
}

// North lies 20 degrees right of the heading; a pin stands due north, as high
// as the scene's "N" above the horizon, and must stand on the N's column
// in the pin layer, whatever the hand does.
void TestPinMotion::pinsStandOnTheirLandmarks()
{
    QFETCH(bool, front);
    QFETCH(qreal, pitch);
    QFETCH(qreal, roll);
    SimulatedDevice *device = SimulatedDevice::instance();
    constexpr qreal FieldOfView = 60;
    // The camera looks at 340 either way.
    device->setHeading(front ? 160 : 340);
    QVERIFY(device->setFieldOfView(FieldOfView));
    camera->setFieldOfView(FieldOfView);
    camera->setFollowTilt(true);
    // The picture is measured in the item's pixels: frames of the item's
    // size, which on Qt 6 the capture resolution chooses (a camera format).
    camera->setResolution(QSize(640, 480));
    camera->start(camera->availableDevices().value(front ? 1 : 0));
    QTRY_COMPARE(camera->heading(), front ? 160.0 : 340.0);
    const qreal f = 320 / std::tan(qDegreesToRadians(FieldOfView / 2));

    // Level first: how far above the horizon the N stands.
    QTRY_VERIFY_WITH_TIMEOUT(!centroid(frameWithPins(), isNorthLabel).isNull(), 10000);
    const qreal northAbove = 240 - centroid(frameWithPins(), isNorthLabel).y();
    QVERIFY2(northAbove > 5 && northAbove < 100, qPrintable(QString::number(northAbove)));
    const qreal distance = 1000;
    auto *pin = new SkyglassCameraItem;
    const QGeoCoordinate north = Observer.atDistanceAndAzimuth(distance, 0);
    pin->setLatitude(float(north.latitude()));
    pin->setLongitude(float(north.longitude()));
    pin->setAltitude(float(distance * northAbove / f));
    pin->setInfoBox(QStringLiteral("magenta"));
    model->appendRow(pin);

    QVERIFY(device->setPitch(pitch));
    QVERIFY(device->setRoll(roll));
    const QVector3D held = device->gravity();
    QTRY_COMPARE(camera->gravity(), held);
    // A frame of the new view, with the N and the pin in it: the N has moved
    // unless the hand is level.
    const QPointF levelNorth(320 + f * std::tan(qDegreesToRadians(20.0)), 240 - northAbove);
    QImage image;
    const auto showsTheNewView = [&] {
        image = frameWithPins();
        const QPointF seenNorth = centroid(image, isNorthLabel);
        return !seenNorth.isNull() && !centroid(image, isMagenta).isNull()
            && ((pitch == 0 && roll == 0) || (seenNorth - levelNorth).manhattanLength() > 10);
    };
    QTRY_VERIFY_WITH_TIMEOUT(showsTheNewView(), 10000);
    const QPointF pivot(320, 240);
    // The turn as the camera sees it.
    const qreal seen = front ? -roll : roll;
    const QPointF landmark = unturned(centroid(image, isNorthLabel), pivot, seen);
    const QPointF square = unturned(centroid(image, isMagenta), pivot, seen);
    QVERIFY(!square.isNull());
    // The square's centre lies 75 pixels left of the pin's centre.
    const qreal pinColumn = square.x() + 75;
    qInfo("pitch %g, roll %g: pin column %.1f, landmark column %.1f", pitch, roll, pinColumn, landmark.x());
    QVERIFY2(qAbs(pinColumn - landmark.x()) <= 3,
             qPrintable(QString("pin at %1, landmark at %2").arg(pinColumn).arg(landmark.x())));
    // Looking up moves everything down: the pin stays above its landmark.
    QVERIFY2(square.y() < landmark.y(), qPrintable(QString("%1 %2").arg(square.y()).arg(landmark.y())));
}

void TestPinMotion::tiltIsIgnoredByDefault()
{
    SimulatedDevice *device = SimulatedDevice::instance();
    QVERIFY(device->setPitch(20));
    QVERIFY(device->setRoll(30));
    auto *pin = new SkyglassCameraItem;
    pin->setLatitude(0.01f);
    pin->setInfoBox(QStringLiteral("magenta"));
    model->appendRow(pin);
    camera->setFieldOfView(60);
    QTRY_COMPARE(camera->gravity(), device->gravity());
    const QImage image = camera->painted();
    // Straight ahead, square centre at 320 - 75, row line 77: as the level layout has it.
    QCOMPARE(centroid(image, isMagenta), QPointF(245, 77 + 23));
}

// The hand turns while the picture is on its way: the pins go where they
// stood when the picture was asked for.
void TestPinMotion::unknownHeightStandsOnTheHorizon_data()
{
    QTest::addColumn<QGeoCoordinate>("device");
    QTest::addColumn<float>("altitude");
    QTest::newRow("a pin without altitude") << Observer << std::numeric_limits<float>::quiet_NaN();
    QTest::newRow("a device without altitude") << QGeoCoordinate(0, 0) << 300.f;
}

// Following the tilt, a pin whose height above the device is unknown stands
// on the horizon, as one at the device's own height does (altitude 0, for a
// device at 0 m).
void TestPinMotion::unknownHeightStandsOnTheHorizon()
{
    QFETCH(QGeoCoordinate, device);
    QFETCH(float, altitude);
    SimulatedDevice *simulated = SimulatedDevice::instance();
    simulated->setPosition(device);
    QTRY_COMPARE(camera->observer().coordinate(), device);
    QVERIFY(simulated->setPitch(10));
    QTRY_COMPARE(camera->gravity(), simulated->gravity());
    camera->setFieldOfView(60);
    camera->setFollowTilt(true);
    // 15 degrees either side of north, 1000 m away: their boxes do not meet.
    const auto add = [this](qreal azimuth, float metres, const char *colour) {
        auto *pin = new SkyglassCameraItem;
        const QGeoCoordinate where = Observer.atDistanceAndAzimuth(1000, azimuth);
        pin->setLatitude(float(where.latitude()));
        pin->setLongitude(float(where.longitude()));
        pin->setAltitude(metres);
        pin->setInfoBox(QLatin1String(colour));
        model->appendRow(pin);
    };
    add(345, altitude, "magenta");
    add(15, 0, "blue");
    QImage image;
    QTRY_VERIFY((image = camera->painted(), !centroid(image, isMagenta).isNull() && !centroid(image, isBlue).isNull()));
    const QPointF unknown = centroid(image, isMagenta);
    const QPointF level = centroid(image, isBlue);
    QVERIFY2(unknown.x() < level.x() - 200, qPrintable(QString::number(unknown.x())));
    QCOMPARE(unknown.y(), level.y());
    // Looking up moves the horizon down from the level layout's first row.
    QVERIFY2(level.y() > 77 + 23 + 50, qPrintable(QString::number(level.y())));
}

void TestPinMotion::compositeKeepsTheTiltOfItsRequest()
{
    SimulatedDevice *device = SimulatedDevice::instance();
    QTemporaryDir pictures;
    camera->setPicturesFolder(pictures.path());
    camera->setFieldOfView(60);
    camera->setFollowTilt(true);
    QVERIFY(device->setRoll(20));
    camera->start(camera->availableDevices().value(0));
    QTRY_COMPARE(camera->gravity(), device->gravity());
    // A frame of the camera's, which places the pins: the pin comes after it,
    // or its own box would make the picture look shown.
    QTRY_VERIFY_WITH_TIMEOUT(camera->cameraState() == QNativeCamera::ActiveState && !isBlack(frameWithPins()), 10000);
    auto *pin = new SkyglassCameraItem;
    pin->setLatitude(0.01f);
    pin->setInfoBox(QStringLiteral("magenta"));
    model->appendRow(pin);
    const QPointF asked = centroid(frameWithPins(), isMagenta);

    QSignalSpy saved(camera.get(), &QNativeCamera::imageSaved);
    camera->captureImage();
    QVERIFY(device->setRoll(-20));
    camera->holdGravity(device->gravity());
    const QPointF later = centroid(frameWithPins(), isMagenta);
    QVERIFY((later - asked).manhattanLength() > 20);
    QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 1, 10000);

    const QImage composite(saved.at(0).at(0).toString());
    QVERIFY(!composite.isNull());
    // The whole picture maps onto the painted viewfinder, which may reach
    // past the item (frames larger than the item, unscaled).
    const QRectF viewfinder = camera->viewfinderRect();
    const QPointF scale(viewfinder.width() / composite.width(), viewfinder.height() / composite.height());
    const QPointF drawn = centroid(composite, isMagenta);
    const QPointF inItem = viewfinder.topLeft() + QPointF(drawn.x() * scale.x(), drawn.y() * scale.y());
    QVERIFY2((inItem - asked).manhattanLength() < 4,
             qPrintable(QString("%1,%2 against %3,%4").arg(inItem.x()).arg(inItem.y()).arg(asked.x()).arg(asked.y())));
}

QTEST_MAIN(TestPinMotion)
#include "tst_pinmotion.moc"
