/*
 * Checks the radar's drawing and hit-testing against geometry worked out here, independently of
 * the radar. Before each test init() puts the simulated device at Observer and joins a fresh
 * model, camera and radar. A test then adds pins to the shared model, changes the camera and
 * either paints straight into an image, to compare pixels at onDisc() points, or shows a counting
 * radar in a window. Device readings arrive through the event loop, so tests wait for them before
 * they paint.
 */
#include "probedcamera.h"
#include "renderprobe.h"

#include <simulateddevice.h>
#include <skyglasscameraitem.h>
#include <skyglasscameramodel.h>
#include <skyglassradar.h>

#include <QPainter>
#include <QQuickWindow>
#include <QTest>
#include <QtMath>

#include <atomic>
#include <cmath>
#include <memory>

namespace {

const QGeoCoordinate Observer(0, 0);
const QSize RadarSize(200, 200);
// The disc's centre and the radius of its rim in a 200 x 200 radar.
const QPointF Centre(100, 100);
// A dot centred at full reach still fits: its outer edge is Rim + DotRadius = 100 pixels from the
// centre, the edge of the item.
const qreal Rim = 100 - SkyglassRadar::DotRadius;
const QColor Background(Qt::magenta);

// The bearing is in degrees clockwise from north, as seen from Observer. The colour's name goes
// into the pin's fields, and the tests look for that colour in the painted dot. Reading the last
// row back relies on append() adding at the end.
SkyglassCameraItem *pinAt(SkyglassCameraModel &model, qreal metres, qreal bearing, const QString &colour)
{
    const QGeoCoordinate where = Observer.atDistanceAndAzimuth(metres, bearing);
    model.append({{"latitude", where.latitude()}, {"longitude", where.longitude()}, {"message", colour},
                  {"infoBox", colour}});
    return model.at(model.rowCount() - 1);
}

// `reach` of the rim's radius from the centre, `angle` degrees clockwise from straight up.
QPoint onDisc(qreal reach, qreal angle)
{
    const qreal radians = qDegreesToRadians(angle);
    // The cosine is subtracted because y grows downwards in an image. At angle 90 and reach 0.5
    // the point is half of Rim to the right of the centre, at y = 100.
    return (Centre + QPointF(reach * Rim * std::sin(radians), -reach * Rim * std::cos(radians))).toPoint();
}

// Calls paint() directly, with no window or scene graph, so the result is there on return and
// shows the camera and model as they are now. The fill gives pixels the radar leaves untouched a
// known colour.
QImage painted(SkyglassRadar &radar)
{
    QImage canvas(radar.size().toSize(), QImage::Format_RGB32);
    canvas.fill(Background);
    QPainter painter(&canvas);
    radar.paint(&painter);
    return canvas;
}

class CountingRadar : public SkyglassRadar
{
public:
    void paint(QPainter *painter) override
    {
        // Counted after the base class has painted, so a count the test sees stands for a finished
        // paint.
        SkyglassRadar::paint(painter);
        ++paints;
    }

    // Atomic because the scene graph may call paint() on its render thread while the test reads
    // the count on the main thread.
    std::atomic<int> paints{0};
};

} // namespace

class TestRadar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void dotsAtTheirBearingAndDistance_data();
    void dotsAtTheirBearingAndDistance();
    void onlyPinsWithinTheDistance();
    void noCameraNoPins();
    void wedgeSpansTheFieldOfView_data();
    void wedgeSpansTheFieldOfView();
    void eachChangeRepaintsOnce_data();
    void eachChangeRepaintsOnce();

private:
    std::unique_ptr<SkyglassCameraModel> model;
    std::unique_ptr<ProbedCamera> camera;
    std::unique_ptr<SkyglassRadar> radar;
};

void TestRadar::init()
{
    // The device is shared by all tests, so it is reset before a camera is made that could pick up
    // the last test's heading or position.
    SimulatedDevice::instance()->reset();
    SimulatedDevice::instance()->setPosition(Observer);
    model = std::make_unique<SkyglassCameraModel>();
    camera = std::make_unique<ProbedCamera>();
    camera->setModel(model.get());
    // The position comes in through the event loop. Without this wait a test could paint before
    // the camera knows where the observer is.
    QTRY_COMPARE(camera->coordinate(), Observer);
    radar = std::make_unique<SkyglassRadar>();
    radar->setSize(RadarSize);
    radar->setCamera(camera.get());
}

void TestRadar::cleanup()
{
    // Users go before what they point to: the radar refers to the camera, and the camera to the
    // model.
    radar.reset();
    camera.reset();
    model.reset();
}

void TestRadar::dotsAtTheirBearingAndDistance_data()
{
    // The expected reach is metres / distance and the expected angle is bearing - heading. For the
    // south-west row that is 800 / 1000 = 0.8 and 225 - 350 = -125, which is 235. With distance -1
    // the farthest pin sets the scale, so 3000 / 3000 gives 1.
    QTest::addColumn<qreal>("heading");
    QTest::addColumn<int>("distance");
    QTest::addColumn<qreal>("metres");
    QTest::addColumn<qreal>("bearing");
    QTest::addColumn<qreal>("reach"); // of the rim's radius
    QTest::addColumn<qreal>("angle"); // from straight up
    QTest::newRow("north, heading north") << 0.0 << 1000 << 500.0 << 0.0 << 0.5 << 0.0;
    QTest::newRow("east, heading north") << 0.0 << 1000 << 500.0 << 90.0 << 0.5 << 90.0;
    QTest::newRow("north, heading east") << 90.0 << 1000 << 500.0 << 0.0 << 0.5 << -90.0;
    QTest::newRow("south-west, heading 350") << 350.0 << 1000 << 800.0 << 225.0 << 0.8 << 235.0;
    QTest::newRow("every pin: the farthest on the rim") << 0.0 << -1 << 3000.0 << 180.0 << 1.0 << 180.0;
}

void TestRadar::dotsAtTheirBearingAndDistance()
{
    QFETCH(qreal, heading);
    QFETCH(int, distance);
    QFETCH(qreal, metres);
    QFETCH(qreal, bearing);
    QFETCH(qreal, reach);
    QFETCH(qreal, angle);
    QVERIFY(SimulatedDevice::instance()->setHeading(heading));
    // Painting before the camera has taken the heading would put the dots at the old angle.
    QTRY_COMPARE(camera->heading(), heading);
    camera->setDistance(distance);
    SkyglassCameraItem *red = pinAt(*model, metres, bearing, QStringLiteral("red"));
    // A second pin at half the distance, in blue, the other way.
    SkyglassCameraItem *blue = pinAt(*model, metres / 2, bearing + 180, QStringLiteral("blue"));

    const QImage picture = painted(*radar);
    const QPoint redDot = onDisc(reach, angle);
    const QPoint blueDot = onDisc(reach / 2, angle + 180);
    QCOMPARE(QColor(picture.pixel(redDot)), QColor(Qt::red));
    QCOMPARE(QColor(picture.pixel(blueDot)), QColor(Qt::blue));
    QCOMPARE(radar->pinAt(redDot.x(), redDot.y()), red);
    // Three pixels off both ways, about 4.2 from the dot's centre, must still find the pin: a tap
    // need not be exact.
    QCOMPARE(radar->pinAt(blueDot.x() + 3, blueDot.y() - 3), blue);
    // As far out as the blue dot but a quarter turn away from the line through both dots, so
    // nothing may be found here.
    const QPoint beside = onDisc(reach / 2, angle + 90);
    QCOMPARE(radar->pinAt(beside.x(), beside.y()), nullptr);
}

void TestRadar::onlyPinsWithinTheDistance()
{
    camera->setDistance(1000);
    // Just beyond, as the pin's float degrees keep it.
    pinAt(*model, 1010, 0, QStringLiteral("red"));
    const QImage picture = painted(*radar);
    // A null image has no pixels, and the loops below would then pass without checking one.
    QVERIFY(!picture.isNull());
    // Searches the whole picture, so a dot that was moved in to the rim instead of being left out
    // is caught too.
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            QVERIFY(QColor(picture.pixel(x, y)) != QColor(Qt::red));
    }
    QCOMPARE(radar->pinAt(Centre.x(), Centre.y() - Rim), nullptr);
}

void TestRadar::noCameraNoPins()
{
    camera->setDistance(1000);
    pinAt(*model, 500, 0, QStringLiteral("red"));
    const QPoint dot = onDisc(0.5, 0);
    // Shows that the dot is there first; otherwise its absence without a camera would prove
    // nothing.
    QCOMPARE(QColor(painted(*radar).pixel(dot)), QColor(Qt::red));
    radar->setCamera(nullptr);
    QVERIFY(QColor(painted(*radar).pixel(dot)) != QColor(Qt::red));
    QCOMPARE(radar->pinAt(dot.x(), dot.y()), nullptr);
}

void TestRadar::wedgeSpansTheFieldOfView_data()
{
    QTest::addColumn<qreal>("fieldOfView");
    QTest::addColumn<qreal>("halfSpan");
    // The half span is what lies to each side of straight up: 60 degrees give 30. A field of view
    // of 0 selects the fixed layout, 80 to each side.
    QTest::newRow("60 degrees") << 60.0 << 30.0;
    QTest::newRow("the fixed layout") << 0.0 << 80.0;
}

void TestRadar::wedgeSpansTheFieldOfView()
{
    QFETCH(qreal, fieldOfView);
    QFETCH(qreal, halfSpan);
    camera->setFieldOfView(fieldOfView);
    const QImage picture = painted(*radar);
    const QRgb ahead = picture.pixel(onDisc(0.6, 0));
    const QRgb behind = picture.pixel(onDisc(0.6, 180));
    // Without this a radar that draws no wedge would pass, as every sample below would have the
    // same colour.
    QVERIFY(ahead != behind);
    for (const qreal side : {-1.0, 1.0}) {
        // Samples 4 degrees inside and outside each edge, at 26 and 34 for 60 degrees, so that
        // rounding to whole pixels does not decide the result. The model has no pins here, so no
        // dot can cover a sample.
        QCOMPARE(picture.pixel(onDisc(0.6, side * (halfSpan - 4))), ahead);
        QCOMPARE(picture.pixel(onDisc(0.6, side * (halfSpan + 4))), behind);
    }
}

void TestRadar::eachChangeRepaintsOnce_data()
{
    QTest::addColumn<QByteArray>("kind");
    // Each name is also the key that eachChangeRepaintsOnce() compares. One without a branch there
    // would change nothing, and the test would time out waiting for a paint.
    for (const char *kind : {"heading", "position", "distance", "field of view", "rows", "pin", "model", "size", "camera"})
        QTest::newRow(kind) << QByteArray(kind);
}

// In a window, where the scene graph paints what was asked for.
void TestRadar::eachChangeRepaintsOnce()
{
    QFETCH(QByteArray, kind);
    SkyglassCameraItem *pin = pinAt(*model, 500, 0, QStringLiteral("red"));
    QQuickWindow window;
    window.resize(RadarSize);
    RenderProbe probe(&window);
    CountingRadar counting;
    counting.setSize(RadarSize);
    counting.setCamera(camera.get());
    counting.setParentItem(window.contentItem());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const auto renderFrame = [&probe] {
        const int frame = probe.askForFrame();
        QTRY_VERIFY(probe.hasRendered(frame));
    };
    renderFrame();
    // The baseline is taken after a rendered frame, so the paints that come with showing the
    // window are not counted as a change.
    const int paints = counting.paints;
    // The simulated source repeats its position and the compass its heading.
    renderFrame();
    QCOMPARE(counting.paints.load(), paints);

    SkyglassCameraModel other;
    ProbedCamera otherCamera;
    if (kind == "heading")
        QVERIFY(SimulatedDevice::instance()->setHeading(10));
    else if (kind == "position")
        SimulatedDevice::instance()->setPosition(QGeoCoordinate(0.001, 0));
    else if (kind == "distance")
        camera->setDistance(800);
    else if (kind == "field of view")
        camera->setFieldOfView(60);
    else if (kind == "rows")
        pinAt(*model, 300, 90, QStringLiteral("blue"));
    else if (kind == "pin")
        pin->setInfoBox(QStringLiteral("blue"));
    else if (kind == "model")
        camera->setModel(&other);
    else if (kind == "size")
        counting.setSize(QSizeF(150, 150));
    else if (kind == "camera")
        counting.setCamera(&otherCamera);
    // This wait ends as soon as the count is one higher, so it cannot see a second paint that
    // comes later. The extra frame after it gives such a paint the chance to show.
    QTRY_COMPARE(counting.paints.load(), paints + 1);
    renderFrame();
    QCOMPARE(counting.paints.load(), paints + 1);
    counting.setParentItem(nullptr);
}

QTEST_MAIN(TestRadar)

#include "tst_radar.moc"
