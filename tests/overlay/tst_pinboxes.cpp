// The boxes as drawn: found again at a point (pinAt), counted where the item
// shows them, and as large as their labels.
#include "probedcamera.h"
#include "../common/testpictures.h"

#include <simulateddevice.h>
#include <skyglasscameraitem.h>
#include <skyglasscameramodel.h>

#include <QFont>
#include <QSignalSpy>
#include <QTest>
#include <QtMath>

#include <cmath>
#include <memory>

namespace {

const QGeoCoordinate Observer(0, 0);
const QSize Vga(640, 480);

// The overlay with what its accelerometer last read.
class TiltedCamera : public ProbedCamera
{
public:
    QVector3D gravity() const { return accelerometer()->gravity(); }
};

SkyglassCameraItem *pinTowards(qreal azimuth, qreal metres, const QString &message)
{
    const QGeoCoordinate where = Observer.atDistanceAndAzimuth(metres, azimuth);
    auto *pin = new SkyglassCameraItem;
    pin->setLatitude(float(where.latitude()));
    pin->setLongitude(float(where.longitude()));
    pin->setMessage(message);
    return pin;
}

QVideoFrame blackFrame(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::black);
    return frameOf(image);
}

// Where a point of the level pin layer is drawn with the layer turned by -roll about `pivot`.
QPointF turned(const QPointF &point, const QPointF &pivot, qreal roll)
{
    QTransform layer;
    layer.translate(pivot.x(), pivot.y());
    layer.rotate(-roll);
    layer.translate(-pivot.x(), -pivot.y());
    return layer.map(point);
}

bool isWhite(QRgb pixel)
{
    return qRed(pixel) > 128 && qGreen(pixel) > 128 && qBlue(pixel) > 128;
}

bool isBox(QRgb pixel)
{
    return qAbs(qRed(pixel) - 35) <= 2 && qAbs(qGreen(pixel) - 35) <= 2 && qAbs(qBlue(pixel) - 35) <= 2;
}

// The smallest rectangle holding every pixel that `matches` picks.
template<typename Match>
QRect extent(const QImage &image, Match matches)
{
    QRect found;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (matches(image.pixel(x, y)))
                found |= QRect(x, y, 1, 1);
        }
    }
    return found;
}

// The label as it reads unclipped, white on black, in `font`.
QRect labelExtent(const QString &label, const QFont &font)
{
    QImage image(1000, 300, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(10, 10, 980, 280), Qt::AlignLeft | Qt::AlignTop, label);
    painter.end();
    return extent(image, isWhite);
}

} // namespace

class TestPinBoxes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void pinAt_data();
    void pinAt();
    void pinAtFollowsTheLatestPaint();
    void countsBoxesInsideTheItem_data();
    void countsBoxesInsideTheItem();
    void labelFontProperty();
    void boxesHoldTheirLabels_data();
    void boxesHoldTheirLabels();
    void keptBoxesFollowTheirCauses_data();
    void keptBoxesFollowTheirCauses();
    void longLabelsAreCut();

private:
    void show(const QSize &item, const QSize &frame, QNativeCamera::FillMode mode, qreal fieldOfView);

    std::unique_ptr<TiltedCamera> camera;
    std::unique_ptr<SkyglassCameraModel> model;
};

void TestPinBoxes::init()
{
    SimulatedDevice::instance()->reset();
    SimulatedDevice::instance()->setPosition(Observer);
    SimulatedDevice::instance()->setHeading(90);
    camera = std::make_unique<TiltedCamera>();
    model = std::make_unique<SkyglassCameraModel>();
    camera->setModel(model.get());
    QTRY_COMPARE(camera->observer().coordinate(), Observer);
    QTRY_COMPARE(camera->heading(), 90.0);
}

void TestPinBoxes::cleanup()
{
    camera.reset();
    model.reset();
    SimulatedDevice::instance()->reset();
}

void TestPinBoxes::show(const QSize &item, const QSize &frame, QNativeCamera::FillMode mode, qreal fieldOfView)
{
    camera->setSize(item);
    camera->setFillMode(mode);
    camera->setFieldOfView(fieldOfView);
    if (!frame.isEmpty())
        QVERIFY(camera->updateFrame(blackFrame(frame)));
}

void TestPinBoxes::pinAt_data()
{
    QTest::addColumn<QSize>("item");
    QTest::addColumn<QSize>("frame"); // empty: none yet
    QTest::addColumn<QNativeCamera::FillMode>("mode");
    QTest::addColumn<qreal>("fieldOfView");
    QTest::addColumn<qreal>("roll");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QString>("pin"); // its message; empty: none

    // Two pins straight ahead, "near" in row 0 and "far" in row 1. Without a
    // field of view their boxes are [220, 420) across, from 75 and from 95
    // down, the later row over the earlier; with one, stacked from 75 and
    // 127 down, 50 high.
    const auto unscaled = QNativeCamera::Unscaled;
    QTest::newRow("fixed: on the first box") << Vga << QSize() << unscaled << 0.0 << 0.0 << QPointF(300, 80) << "near";
    QTest::newRow("fixed: the later row lies on top")
        << Vga << QSize() << unscaled << 0.0 << 0.0 << QPointF(300, 110) << "far";
    QTest::newRow("fixed: the box's left edge") << Vga << QSize() << unscaled << 0.0 << 0.0 << QPointF(220, 80) << "near";
    QTest::newRow("fixed: left of it") << Vga << QSize() << unscaled << 0.0 << 0.0 << QPointF(219.5, 80) << "";
    QTest::newRow("fixed: below both") << Vga << QSize() << unscaled << 0.0 << 0.0 << QPointF(300, 146) << "";
    QTest::newRow("fixed: off the item") << Vga << QSize() << unscaled << 0.0 << 0.0 << QPointF(300, -1) << "";
    QTest::newRow("lens: first row") << Vga << Vga << unscaled << 60.0 << 0.0 << QPointF(300, 100) << "near";
    QTest::newRow("lens: between the rows") << Vga << Vga << unscaled << 60.0 << 0.0 << QPointF(300, 126) << "";
    QTest::newRow("lens: second row") << Vga << Vga << unscaled << 60.0 << 0.0 << QPointF(300, 150) << "far";
    // 480 x 360 from y = 140: the rows start there, the boxes about x = 240.
    QTest::newRow("fitted: in the picture") << QSize(480, 640) << Vga << QNativeCamera::PreserveAspectFit << 60.0
                                            << 0.0 << QPointF(150, 240) << "near";
    QTest::newRow("fitted: not in the bar above") << QSize(480, 640) << Vga << QNativeCamera::PreserveAspectFit
                                                  << 60.0 << 0.0 << QPointF(240, 100) << "";
    QTest::newRow("fitted, fixed layout: in the picture")
        << QSize(480, 640) << Vga << QNativeCamera::PreserveAspectFit << 0.0 << 0.0 << QPointF(300, 220) << "near";
    QTest::newRow("cropped") << QSize(480, 640) << Vga << QNativeCamera::PreserveAspectCrop << 60.0 << 0.0
                             << QPointF(330, 100) << "near";
    QTest::newRow("stretched") << QSize(1280, 720) << Vga << QNativeCamera::Stretch << 60.0 << 0.0
                               << QPointF(735, 170) << "far";
    QTest::newRow("stretched: beside the boxes") << QSize(1280, 720) << Vga << QNativeCamera::Stretch << 60.0 << 0.0
                                                 << QPointF(530, 100) << "";
    // Turned by -30 degrees about the picture's centre (320, 240).
    QTest::newRow("turned: on the first box") << Vga << Vga << unscaled << 60.0 << 30.0
                                              << turned(QPointF(320, 100), QPointF(320, 240), 30) << "near";
    QTest::newRow("turned: on the second box") << Vga << Vga << unscaled << 60.0 << 30.0
                                               << turned(QPointF(410, 170), QPointF(320, 240), 30) << "far";
    QTest::newRow("turned: a corner of the level box is off it")
        << Vga << Vga << unscaled << 60.0 << 30.0 << QPointF(415, 77) << "";
}

void TestPinBoxes::pinAt()
{
    QFETCH(QSize, item);
    QFETCH(QSize, frame);
    QFETCH(QNativeCamera::FillMode, mode);
    QFETCH(qreal, fieldOfView);
    QFETCH(qreal, roll);
    QFETCH(QPointF, point);
    QFETCH(QString, pin);

    model->appendRows({pinTowards(90, 1000, QStringLiteral("near")), pinTowards(90, 2000, QStringLiteral("far"))});
    show(item, frame, mode, fieldOfView);
    if (roll != 0) {
        camera->setFollowTilt(true);
        QVERIFY(SimulatedDevice::instance()->setRoll(roll));
        QTRY_COMPARE(camera->gravity(), SimulatedDevice::instance()->gravity());
    }
    QCOMPARE(camera->pinAt(point.x(), point.y()), nullptr); // nothing painted yet
    camera->painted(item);
    const SkyglassCameraItem *found = camera->pinAt(point.x(), point.y());
    QCOMPARE(found ? found->message() : QString(), pin);
}

void TestPinBoxes::pinAtFollowsTheLatestPaint()
{
    auto *pin = pinTowards(90, 1000, QStringLiteral("near"));
    model->appendRow(pin);
    camera->painted();
    QCOMPARE(camera->pinAt(300, 80), pin);
    // Turned away: still where the latest paint drew it, until the next one.
    SimulatedDevice::instance()->setHeading(0);
    QTRY_COMPARE(camera->heading(), 0.0);
    QCOMPARE(camera->pinAt(300, 80), pin);
    camera->painted();
    QCOMPARE(camera->pinAt(300, 80), nullptr);
    // A pin destroyed after the paint is not handed out.
    SimulatedDevice::instance()->setHeading(90);
    QTRY_COMPARE(camera->heading(), 90.0);
    camera->painted();
    QCOMPARE(camera->pinAt(300, 80), pin);
    delete pin;
    QCOMPARE(camera->pinAt(300, 80), nullptr);
}

void TestPinBoxes::countsBoxesInsideTheItem_data()
{
    QTest::addColumn<QSize>("item");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QNativeCamera::FillMode>("mode");
    QTest::addColumn<qreal>("fieldOfView");
    QTest::addColumn<QList<qreal>>("offsets"); // degrees right of the heading, one pin each, 1 km farther each
    QTest::addColumn<int>("drawn");

    const QList<qreal> thirtyAhead = QVector<qreal>(30, 0.0).toList();
    // Row lines 77 + 20 r: row 20's box starts at 475, row 21's at 495.
    QTest::newRow("fixed: rows below the item are not counted")
        << Vga << QSize() << QNativeCamera::Unscaled << 0.0 << thirtyAhead << 21;
    QTest::newRow("fixed: all rows of a taller item")
        << QSize(640, 700) << QSize() << QNativeCamera::Unscaled << 0.0 << thirtyAhead << 30;
    // The picture is 853 wide about x = 100: a box shifted in at its left
    // edge, -326, ends at -126, left of the item.
    QTest::newRow("cropped: a box left of the item is not counted")
        << QSize(200, 640) << Vga << QNativeCamera::PreserveAspectCrop << 60.0 << QList<qreal>{-28, 0} << 1;
    QTest::newRow("cropped: a box partly inside is counted")
        << QSize(200, 640) << Vga << QNativeCamera::PreserveAspectCrop << 60.0 << QList<qreal>{-10, 0} << 2;
}

void TestPinBoxes::countsBoxesInsideTheItem()
{
    QFETCH(QSize, item);
    QFETCH(QSize, frame);
    QFETCH(QNativeCamera::FillMode, mode);
    QFETCH(qreal, fieldOfView);
    QFETCH(QList<qreal>, offsets);
    QFETCH(int, drawn);

    for (int i = 0; i < offsets.size(); ++i)
        model->appendRow(pinTowards(90 + offsets.at(i), 1000.0 * (i + 1), QStringLiteral("Pin %1").arg(i)));
    show(item, frame, mode, fieldOfView);
    camera->painted(item);
    QTRY_COMPARE(camera->pinsDrawn(), drawn);
}

void TestPinBoxes::labelFontProperty()
{
    QCOMPARE(camera->labelFont(), QFont(QStringLiteral("Arial"), 5));
    QSignalSpy changed(camera.get(), &SkyglassCamera::labelFontChanged);
    QFont large(QStringLiteral("DejaVu Sans"), 20);
    QVERIFY(camera->setProperty("labelFont", large));
    QCOMPARE(camera->labelFont(), large);
    camera->setLabelFont(large);
    QCOMPARE(changed.count(), 1);
}

void TestPinBoxes::boxesHoldTheirLabels_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QString>("message");
    QTest::addColumn<qreal>("offset");
    QTest::addColumn<QString>("label");

    const QFont large(QStringLiteral("DejaVu Sans"), 18);
    QTest::newRow("a long title") << large << "Cathédrale Notre-Dame de Paris" << 0.0
                                  << "Cathédrale Notre-Dame de Paris\n1.2 km";
    QTest::newRow("shifted in at the right edge") << large << "Sacré-Cœur" << 70.0 << "Sacré-Cœur\n1.2 km";
    QTest::newRow("three lines") << large << "Tour\nEiffel" << -40.0 << "Tour\nEiffel\n1.2 km";
    QTest::newRow("huge") << QFont(QStringLiteral("DejaVu Sans"), 40) << "Louvre" << 0.0 << "Louvre\n1.2 km";
}

// The box grows to hold the label whole, inside the item.
void TestPinBoxes::boxesHoldTheirLabels()
{
    QFETCH(QFont, font);
    QFETCH(QString, message);
    QFETCH(qreal, offset);
    QFETCH(QString, label);

    model->appendRow(pinTowards(90 + offset, 1250, message));
    camera->setLabelFont(font);
    const QImage image = camera->painted();
    // The grey of the box shows right of its colour square, 50 wide.
    const QRect box = extent(image, isBox).adjusted(-50, 0, 0, 0);
    QVERIFY2(box.width() > 200 || box.height() > 50,
             qPrintable(QStringLiteral("%1 x %2").arg(box.width()).arg(box.height())));
    QVERIFY(QRect(0, 0, 640, 480).contains(box));
    const QRect text = extent(image, isWhite);
    QVERIFY2(box.contains(text), qPrintable(QStringLiteral("text %1,%2 %3 x %4").arg(text.x()).arg(text.y())
                                                .arg(text.width()).arg(text.height())));
    // All of it: as large as it reads unclipped, to the pixel that antialiasing may add or take.
    const QSize whole = labelExtent(label, font).size();
    QVERIFY2(qAbs(text.width() - whole.width()) <= 1 && qAbs(text.height() - whole.height()) <= 1,
             qPrintable(QStringLiteral("%1 x %2 of %3 x %4").arg(text.width()).arg(text.height())
                            .arg(whole.width()).arg(whole.height())));
}

// What changes a box's size between two paints.
enum class Change { Label, Font, WalkAway };
Q_DECLARE_METATYPE(Change)

void TestPinBoxes::keptBoxesFollowTheirCauses_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("pointSize"); // in the box's smallest width before the change

    QTest::newRow("an edited label") << Change::Label << "Pin" << 24;
    QTest::newRow("a new font") << Change::Font << "The pin" << 24;
    QTest::newRow("a distance text that grows as the device walks away") << Change::WalkAway << "Pin" << 48;
}

// The size a box keeps between paints is measured again once its cause
// changes: the box at the next paint is the one a first paint would draw.
void TestPinBoxes::keptBoxesFollowTheirCauses()
{
    QFETCH(Change, change);
    QFETCH(QString, message);
    QFETCH(int, pointSize);

    // Headings by the compass alone: the walk is shorter than the overlay
    // moves before it works the declination out again, so a fresh overlay
    // at the end of it would place the pin by another one.
    SimulatedDevice::instance()->setDeclination(0);
    camera->setTrueNorth(false);
    QTRY_COMPARE(camera->heading(), 90.0);

    SkyglassCameraItem *pin = pinTowards(90, 9, message);
    model->appendRow(pin);
    camera->setLabelFont(QFont(QStringLiteral("DejaVu Sans"), pointSize));
    const QRect before = extent(camera->painted(), isBox);
    QCOMPARE(extent(camera->painted(), isBox), before);

    switch (change) {
    case Change::Label:
        pin->setMessage(QStringLiteral("The pin with a long title"));
        break;
    case Change::Font:
        camera->setLabelFont(QFont(QStringLiteral("DejaVu Sans"), 40));
        break;
    case Change::WalkAway: {
        // From "9 m" to kilometres, the longest line of the label.
        const QGeoCoordinate away = Observer.atDistanceAndAzimuth(1500, 270);
        SimulatedDevice::instance()->setPosition(away);
        QTRY_COMPARE(camera->observer().coordinate(), away);
        break;
    }
    }
    const QRect after = extent(camera->painted(), isBox);
    QVERIFY2(after.width() > before.width(), qPrintable(QStringLiteral("%1 then %2").arg(before.width()).arg(after.width())));

    // As an overlay that never painted that pin draws it.
    TiltedCamera fresh;
    SkyglassCameraModel pins;
    pins.appendRow(pinTowards(90, 9, pin->message()));
    fresh.setModel(&pins);
    fresh.setTrueNorth(false);
    fresh.setLabelFont(camera->labelFont());
    QTRY_COMPARE(fresh.observer().coordinate(), camera->observer().coordinate());
    QTRY_COMPARE(fresh.heading(), 90.0);
    QCOMPARE(after, extent(fresh.painted(), isBox));
}

// A label is cut to 100 characters, the last an ellipsis, before it is
// measured or drawn: a megabyte of title is drawn as its cut.
void TestPinBoxes::longLabelsAreCut()
{
    const QString title = QStringLiteral("Title ").repeated(200000);
    SkyglassCameraItem *pin = pinTowards(90, 1250, title);
    model->appendRow(pin);
    const QImage whole = camera->painted();
    pin->setMessage(title.left(99) + QChar(0x2026));
    const QImage cut = camera->painted();
    QCOMPARE(whole, cut);
    QVERIFY2(extent(cut, isBox).width() < 590, qPrintable(QString::number(extent(cut, isBox).width())));
}

QTEST_MAIN(TestPinBoxes)
#include "tst_pinboxes.moc"
