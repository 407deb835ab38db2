/*
 * Checks where an overlay paints its pins by driving a simulated device and comparing pixels. init
 * puts the device on the equator and waits until the camera knows that position; a test then fills
 * the model, turns the device with turnTo, sets properties, and reads the image from painted() or
 * draws over its own picture with drawPins. With a field of view of 0 the pins stand in a fixed
 * layout, 4 pixels a degree and one line per model row. With a larger one they are projected
 * through a pinhole lens and stacked by distance. The helpers at the top hold the arithmetic of
 * both layouts.
 */
#include "probedcamera.h"
#include "../common/testpictures.h"

#include <simulateddevice.h>
#include <skyglasscameraitem.h>
#include <skyglasscameramodel.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGeoCoordinate>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtMath>

#include <cmath>
#include <limits>
#include <memory>

#include <sys/stat.h>

namespace {

// Given without an altitude. init places the device here, and the bearings and distances in the
// tests are worked out from this point.
const QGeoCoordinate Observer(0, 0);
// From the observer on the equator these lie at exact azimuths.
const QGeoCoordinate North(0.01, 0);
// 0.01 degrees of longitude on the equator is about 1112 m, so this pin reads in kilometres unless
// a test places its own.
const QGeoCoordinate East(0, 0.01);
const QGeoCoordinate West(0, -0.01);

// The square's colour when a pin's infoBox is empty or names no colour.
const QColor Green(30, 170, 30);
const QColor Box(35, 35, 35); // RGB 70 at opacity 0.5 over the black of no picture

// Line of a model row in the fixed layout. A box is 50 high and starts 2 above its line, so row 0
// covers y 75 to 124 and row 1 starts at 95: boxes of neighbouring rows overlap where their
// columns do. Null rows keep their line.
int rowLine(int row)
{
    return 77 + 20 * row;
}

// Row lines of boxes stacked with a field of view.
int stackedRowLine(int row)
{
    // The step of 52 is the box's 50 plus a gap of 2: row 0 covers y 75 to 124, row 1 covers 127
    // to 176. An item therefore needs 125 pixels of height for one row and 177 for two.
    return 77 + 52 * row;
}

// Box centre of a pin `offset` degrees right of the view, through a pinhole
// lens whose angle spans a picture `width` wide centred at `centre`.
int projected(qreal offset, qreal fieldOfView, qreal centre, qreal width)
{
    // Half the width belongs to the tangent of half the angle, so a pin at exactly half the field
    // of view lands on the picture's edge. For 29 degrees at 60 over 640 pixels: 320 + 320 x 0.554
    // / 0.577 = 627.
    return qRound(centre + width / 2 * std::tan(qDegreesToRadians(offset)) / std::tan(qDegreesToRadians(fieldOfView / 2)));
}

// The centre of a box at column x, shifted inside a picture `width` wide
// centred at `centre`.
int shiftedIn(int x, qreal centre, qreal width)
{
    // A box reaches 100 pixels either side of its centre, so the centre stays 100 inside the
    // edges: in a picture 640 wide at 320 it runs from 100 to 540, and 627 becomes 540. Rounding
    // the left edge up and the right edge down keeps the box inside when the edges fall between
    // pixels. The picture has to be at least 200 wide, or the bounds would cross.
    return qBound(int(std::ceil(centre - width / 2)) + 100, x, int(std::floor(centre + width / 2)) - 100);
}

// A viewfinder picture of that size, black.
QVideoFrame blackFrame(const QSize &size)
{
    // Black, so that a pixel of another colour in the painted item can only come from the pins.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::black);
    return frameOf(image);
}

// Compares channel by channel and ignores alpha. The default tolerance lets the half transparent
// grey of a box come out between 33 and 37 instead of exactly 35.
bool near(QRgb pixel, const QColor &colour, int tolerance = 2)
{
    return qAbs(qRed(pixel) - colour.red()) <= tolerance && qAbs(qGreen(pixel) - colour.green()) <= tolerance
        && qAbs(qBlue(pixel) - colour.blue()) <= tolerance;
}

// A pin due east of the observer whose distance, as the pin computes it in
// single precision, is as near to `metres` as a longitude in single precision
// allows: exactly `metres` where one fits, or null with `exact`.
std::unique_ptr<SkyglassCameraItem> pinEastAt(float metres, bool exact = false)
{
    auto pin = std::make_unique<SkyglassCameraItem>();
    // Arc length over the earth's mean radius gives radians, then degrees: 500 m is about 0.0045
    // degrees. The result is rounded to single precision, so the true best longitude may lie a few
    // steps to either side.
    const float estimate = float(metres / 6371007.2 * 180 / M_PI);
    float best = estimate;
    float bestError = std::numeric_limits<float>::max();
    float longitude = estimate;
    // Walks 64 neighbouring floats from the estimate upward and mirrors each step below it, so
    // both directions are searched. At step 0 the two candidates are the same.
    for (int step = 0; step < 64; ++step, longitude = std::nextafter(longitude, 1.f)) {
        for (const float candidate : {longitude, estimate - (longitude - estimate)}) {
            pin->setLongitude(candidate);
            const float error = qAbs(pin->relativePosition(Observer, 90).distance - metres);
            // Strictly smaller, so of several longitudes with the same error the first one tried
            // is kept.
            if (error < bestError) {
                bestError = error;
                best = candidate;
            }
        }
    }
    // With `exact` a near miss is no use: the caller needs a distance that equals a whole number
    // of metres to the last bit.
    if (exact && bestError != 0)
        return nullptr;
    // The search left the pin at the last candidate it tried, not at the best one, so the
    // longitude has to be set again.
    pin->setLongitude(best);
    return pin;
}

// Returns a plain pointer that nobody owns yet; the tests hand it to the model at once. Without an
// infoBox the square is green. The coordinate is narrowed to single precision, as the pin takes
// it.
SkyglassCameraItem *pinAt(const QGeoCoordinate &where, const QString &infoBox = QString(),
                          const QString &message = QStringLiteral("Pin"))
{
    auto *pin = new SkyglassCameraItem;
    pin->setLatitude(float(where.latitude()));
    pin->setLongitude(float(where.longitude()));
    pin->setMessage(message);
    pin->setInfoBox(infoBox);
    return pin;
}

} // namespace

// Each function ending in _data builds the table for the test of the same name. Qt Test runs init
// and cleanup around every row of such a table, so rows do not see each other's pins or settings.
class TestPinPass : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void placesPinsByBearing_data();
    void placesPinsByBearing();
    void rowLinesFollowRows();
    void distanceLimit_data();
    void distanceLimit();
    void pinAtTheLimitIsNotDrawn();
    void distanceLabel_data();
    void distanceLabel();
    void squareColour_data();
    void squareColour();
    void icons_data();
    void icons();
    void largeIconsAreKept_data();
    void largeIconsAreKept();
    void iconReplacedOnDisk();
    void undrawableValuesWarnOncePerPin();
    void nothingWithoutAFix();
    void invalidPinsAreSkipped();
    void destroyedModelCountsAsNone();
    void modelAndDistanceProperties();
    void drawPinsUsesItemPixelsOnAnyPicture();
    void paintWithoutAPicture();
    void countsThePinsDrawn();
    void onlyTheNearestPins_data();
    void onlyTheNearestPins();
    void maximumPinsProperty();
    void pointersToLandmarks_data();
    void pointersToLandmarks();
    void offscreenArrows_data();
    void offscreenArrows();
    void offscreenArrowsProperty();
    void fieldOfViewProperty();
    void projectsThroughTheFieldOfView_data();
    void projectsThroughTheFieldOfView();
    void stacksBoxes_data();
    void stacksBoxes();
    void fiveInOneDirection();
    void frontCameraLooksBack_data();
    void frontCameraLooksBack();

private:
    void turnTo(qreal heading);
    static void addShownRows(const char *setting);
    QImage drawn(bool composite);
    QImage labelReference(int x, int row, const QString &label) const;
    // Whether painted shows a box whose square has `colour`, centred at x on the row line.
    static QString boxMismatch(const QImage &painted, int x, int rowLine, const QColor &colour);

    // Made afresh by init. The camera is given the model as a plain pointer, and cleanup drops the
    // camera first. A test may reset either one itself, since resetting an empty pointer does
    // nothing.
    std::unique_ptr<ProbedCamera> camera;
    std::unique_ptr<SkyglassCameraModel> model;
};

void TestPinPass::init()
{
    // The simulated device is one instance shared by the whole program, so headings, positions and
    // settings of the test before have to be cleared before a camera starts reading them.
    SimulatedDevice::instance()->reset();
    SimulatedDevice::instance()->setPosition(Observer);
    camera = std::make_unique<ProbedCamera>();
    model = std::make_unique<SkyglassCameraModel>();
    camera->setModel(model.get());
    // The position arrives through the event loop. Without this wait a test could paint before the
    // camera has a fix and see black, as nothingWithoutAFix shows.
    QTRY_COMPARE(camera->observer().coordinate(), Observer);
}

void TestPinPass::cleanup()
{
    camera.reset();
    model.reset();
}

// Turns the device and waits until the camera has read the new heading. It has to come before
// painting, or the pins would be laid out for the old one.
void TestPinPass::turnTo(qreal heading)
{
    SimulatedDevice::instance()->setHeading(heading);
    // Compared with what the device reports instead of the argument, so the wait does not hang on
    // how the device holds a value such as 90.1.
    QTRY_COMPARE(camera->heading(), SimulatedDevice::instance()->heading());
}

// The fixed layout spans 160 degrees over 640 pixels. An offset in the row names is the heading
// minus the pin's bearing, and the pin's column is 4 x (80 - offset), truncated. At heading 80 a
// pin at 90 has offset -10, column 360 and its box's left edge at 260.
void TestPinPass::placesPinsByBearing_data()
{
    QTest::addColumn<qreal>("heading");
    QTest::addColumn<QGeoCoordinate>("where");
    QTest::addColumn<int>("left"); // of the box, 100 left of the pin's column; -1: not drawn

    QTest::newRow("straight ahead") << 90.0 << East << 220;
    QTest::newRow("10 degrees right") << 80.0 << East << 260;
    // 4 x 79.9 = 319.6 becomes column 319, and 4 x 80.1 = 320.4 in the next row becomes 320: the
    // column is cut off, not rounded.
    QTest::newRow("offset 0.1 truncates to 319") << 90.1 << East << 219;
    QTest::newRow("offset -0.1 truncates to 320") << 89.9 << East << 220;
    // Column 4 x 0.1 = 0.4 becomes 0, whose box would start at -100 and is moved to 0. At the
    // other edge column 639 would start its box at 539, which is moved back to 440 so that it ends
    // at 639.
    QTest::newRow("offset 79.9 is at 0, its box shifted in") << 169.9 << East << 0;
    QTest::newRow("offset 80 is not drawn") << 170.0 << East << -1;
    QTest::newRow("offset -79.9 is at 639, its box shifted in") << 10.1 << East << 440;
    QTest::newRow("offset -80 is not drawn") << 10.0 << East << -1;
    // The difference of 350 degrees has to be taken as -10, the short way round: 4 x 90 = 360,
    // less 100.
    QTest::newRow("across north, pin right of heading 350") << 350.0 << North << 260;
    QTest::newRow("across north, pin left of heading 10") << 10.0 << North << 180;
    // 75 degrees left is column 4 x 5 = 20, and the box that would start at -80 is moved to 0.
    QTest::newRow("across north, 75 degrees left, shifted in") << 345.0 << West << 0;
    QTest::newRow("across north, 80 degrees left") << 350.0 << West << -1;
    QTest::newRow("behind") << 270.0 << East << -1;
}

void TestPinPass::placesPinsByBearing()
{
    QFETCH(qreal, heading);
    QFETCH(QGeoCoordinate, where);
    QFETCH(int, left);

    model->appendRow(pinAt(where, QStringLiteral("blue")));
    turnTo(heading);
    const QImage image = camera->painted();
    if (left < 0) {
        QVERIFY(isBlack(image));
        return;
    }
    const int y = rowLine(0);
    // The square fills the box's first 50 columns, `left` to `left` + 49, and y + 23 is its middle
    // line.
    QVERIFY2(near(image.pixel(left, y + 23), Qt::blue), "left edge of the square");
    QVERIFY2(near(image.pixel(left + 49, y + 23), Qt::blue), "right edge of the square");
    // The label is centred vertically and starts 60 right of the box's left edge, so these two
    // points at y + 45 meet the bare grey instead of text.
    QVERIFY2(near(image.pixel(left + 51, y + 45), Box), "box right of the square");
    QVERIFY2(near(image.pixel(left + 199, y + 45), Box), "right end of the box");
    // A box at the item's left edge has no columns beside it to check.
    if (left > 0)
        QVERIFY(isBlack(image.copy(left - 10, y - 2, 10, 50)));
    // For a box that ends at the right edge this strip lies outside the image, where QImage::copy
    // fills in zero pixels.
    QVERIFY(isBlack(image.copy(left + 200, y - 2, 10, 50)));
}

void TestPinPass::rowLinesFollowRows()
{
    // The null in the middle draws nothing but takes row 1, so the blue pin stands on row 2's
    // line, 117, and not on 97.
    model->appendRows({pinAt(East, QStringLiteral("red")), nullptr, pinAt(East, QStringLiteral("blue"))});
    turnTo(90);
    const QImage image = camera->painted();
    // The later row's box lies over the earlier one where they overlap.
    QVERIFY(near(image.pixel(245, rowLine(0) + 10), Qt::red));
    // Row 2's box starts at 115, so 115 is blue while 114 still belongs to the red square, which
    // reaches down to 124.
    QVERIFY(near(image.pixel(245, rowLine(2) - 2), Qt::blue));
    QVERIFY(near(image.pixel(245, rowLine(2) - 3), Qt::red));
    QVERIFY(isBlack(image.copy(0, 0, 640, rowLine(0) - 2)));
    // The lower box ends at 164, 47 below its line; from 165 down the item has to be black.
    QVERIFY(isBlack(image.copy(0, rowLine(2) + 48, 640, 480 - rowLine(2) - 48)));
}

// Only -1 lifts the limit. Another negative number is stored as it is and lets nothing through,
// since no distance is below it; 0 does the same.
void TestPinPass::distanceLimit_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<float>("metres");
    QTest::addColumn<bool>("drawn");

    QTest::newRow("no limit, far away") << -1 << 2.0e6f << true;
    QTest::newRow("just inside the limit") << 500 << 499.9f << true;
    QTest::newRow("beyond the limit") << 500 << 800.f << false;
    QTest::newRow("limit 0") << 0 << 0.5f << false;
    QTest::newRow("other negative limit") << -2 << 10.f << false;
}

void TestPinPass::distanceLimit()
{
    QFETCH(int, limit);
    QFETCH(float, metres);
    QFETCH(bool, drawn);

    model->appendRow(pinEastAt(metres).release());
    turnTo(90);
    camera->setDistance(limit);
    QCOMPARE(camera->distance(), limit);
    QCOMPARE(!isBlack(camera->painted()), drawn);
}

void TestPinPass::pinAtTheLimitIsNotDrawn()
{
    // Distances are single precision: find a whole number of metres that a
    // pin's distance can be exactly.
    std::unique_ptr<SkyglassCameraItem> pin;
    int metres = 500;
    // The step runs once more after the pin is found, so `metres` ends one past its distance: a
    // pin at 503 m leaves 504. That is why the limit below takes 1 off.
    for (; !pin && metres < 600; ++metres)
        pin = pinEastAt(float(metres), true);
    QVERIFY(pin);
    const int limit = metres - 1;
    model->appendRow(pin.release());
    turnTo(90);
    // A limit equal to the distance hides the pin and one metre more shows it, so the limit itself
    // is outside. This needs a distance with no rounding error, or the comparison would not fall
    // on the boundary.
    camera->setDistance(limit);
    QVERIFY(isBlack(camera->painted()));
    camera->setDistance(limit + 1);
    QVERIFY(!isBlack(camera->painted()));
}

// Paints the label the way the overlay is expected to and returns its rectangle alone, so the
// square need not be drawn. Callers compare it with QCOMPARE, which for images looks at the format
// as well as at the pixels: format, antialiasing, font, pen and rectangle here must match the
// overlay's to the last pixel.
QImage TestPinPass::labelReference(int x, int row, const QString &label) const
{
    // The box, then the label in white over it, as a reader expects to see them.
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(0.5);
    // Painted at half opacity over black, which turns the grey of 70 into 35. The opacity goes
    // back to 1 before the text, or the white would come out grey too.
    painter.fillRect(x - 100, rowLine(row) - 2, 200, 50, QColor(70, 70, 70));
    painter.setOpacity(1);
    painter.setFont(QFont(QStringLiteral("Arial"), 5));
    painter.setPen(Qt::white);
    // Starts 60 right of the box's left edge, 10 past the square. For a pin at column 320 it runs
    // from 280 to 429, while the box ends at 419.
    const QRect text(x - 40, rowLine(row), 150, 46);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, label);
    return image.copy(text);
}

void TestPinPass::distanceLabel_data()
{
    QTest::addColumn<float>("metres");
    QTest::addColumn<QString>("label");

    QTest::newRow("under a metre") << 0.4f << "Pin\n0 m";
    QTest::newRow("metres are rounded down") << 499.4f << "Pin\n499 m";
    QTest::newRow("metres are rounded up") << 499.6f << "Pin\n500 m";
    QTest::newRow("last metres") << 999.4f << "Pin\n999 m";
    // 999.6 rounds to 1000 m, which is written in kilometres, and a tenth of zero is left out.
    // 999.4 in the row above rounds to 999 and stays in metres.
    QTest::newRow("rounded up to a kilometre") << 999.6f << "Pin\n1 km";
    QTest::newRow("one kilometre, no tenth") << 1000.f << "Pin\n1 km";
    QTest::newRow("a tenth rounded up") << 1060.f << "Pin\n1.1 km";
    QTest::newRow("one decimal") << 1600.f << "Pin\n1.6 km";
    QTest::newRow("the tenth rounded up to a whole") << 1999.9f << "Pin\n2 km";
    QTest::newRow("last decimal") << 9940.f << "Pin\n9.9 km";
    // To one decimal 9.96 is 10.0, and from 10 km on the label has no decimals. 9.94 in the row
    // above still rounds to 9.9.
    QTest::newRow("rounded up to whole kilometres") << 9960.f << "Pin\n10 km";
    QTest::newRow("whole kilometres are rounded") << 25600.f << "Pin\n26 km";
}

void TestPinPass::distanceLabel()
{
    QFETCH(float, metres);
    QFETCH(QString, label);

    std::unique_ptr<SkyglassCameraItem> pin = pinEastAt(metres);
    pin->setMessage(QStringLiteral("Pin"));
    model->appendRow(pin.release());
    turnTo(90);
    const QImage image = camera->painted();
    // The box of a pin straight ahead is centred on 320, so its label starts at 280.
    QCOMPARE(image.copy(280, rowLine(0), 150, 46), labelReference(320, 0, label));
}

void TestPinPass::squareColour_data()
{
    QTest::addColumn<QString>("infoBox");
    QTest::addColumn<QColor>("colour");

    QTest::newRow("named") << "red" << QColor(Qt::red);
    QTest::newRow("hex") << "#3060c0" << QColor(0x30, 0x60, 0xc0);
    QTest::newRow("meaningless") << "sparkly" << Green;
    QTest::newRow("empty") << "" << Green;
    QTest::newRow("absurdly long") << QString(10000, QLatin1Char('x')) << Green;
}

void TestPinPass::squareColour()
{
    QFETCH(QString, infoBox);
    QFETCH(QColor, colour);

    model->appendRow(pinAt(East, infoBox));
    turnTo(90);
    // Straight ahead the square covers x 220 to 269 and y 75 to 124; this is its middle, the point
    // many tests here use to tell which colour a pin shows.
    QVERIFY(near(camera->painted().pixel(245, rowLine(0) + 23), colour));
}

void TestPinPass::icons_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("shown");

    QTest::newRow("present") << "present" << true;
    QTest::newRow("missing") << "missing" << false;
    QTest::newRow("corrupt") << "corrupt" << false;
    QTest::newRow("truncated") << "truncated" << false;
    QTest::newRow("oversized header") << "oversized" << false;
    QTest::newRow("not an image") << "text" << false;
    QTest::newRow("a folder") << "folder" << false;
    QTest::newRow("a FIFO without a writer") << "fifo" << false;
    QTest::newRow("a device") << "device" << false;
    QTest::newRow("a picture in a file over 16 MB") << "long" << false;
    QTest::newRow("a Qt resource") << "resource" << true;
    QTest::newRow("a qrc: URL") << "qrc" << true;
    QTest::newRow("a file: URL") << "file url" << true;
    QTest::newRow("a file: URL of a missing file") << "missing url" << false;
    QTest::newRow("resolved by a document") << "resolved" << true;
}

namespace {

// A pin declared in a document in `folder`, whose icon is named as a
// document names a file beside it.
SkyglassCameraItem *documentPin(const QString &folder, const QString &icon)
{
    // Static, so the type is registered on the first call and not again for later pins.
    static const int registered = qmlRegisterType<SkyglassCameraItem>("Pins", 1, 0, "Pin");
    Q_UNUSED(registered)
    QQmlEngine engine;
    QQmlComponent component(&engine);
    // The document's own address is what Qt.resolvedUrl resolves against: with pins.qml in the
    // folder, "resolved.png" becomes the file URL of that name beside it. pins.qml itself is not
    // written to disk.
    component.setData(QStringLiteral("import Pins 1.0\nPin { source: Qt.resolvedUrl(\"%1\") }").arg(icon).toUtf8(),
                      QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("pins.qml"))));
    auto *pin = qobject_cast<SkyglassCameraItem *>(component.create());
    // The engine is local and goes away when this function returns, so the pin is marked as
    // belonging to C++. The caller hands it to the model.
    if (pin)
        QQmlEngine::setObjectOwnership(pin, QQmlEngine::CppOwnership);
    return pin;
}

} // namespace

// Each kind first through paint, which never waits for a file, then through
// drawPins, which reads what it has not read yet; paint then shows the same.
void TestPinPass::icons()
{
    QFETCH(QString, kind);
    QFETCH(bool, shown);

    QTemporaryDir dir;
    QString fileName = dir.filePath(kind + QStringLiteral(".png"));
    QImage icon(10, 10, QImage::Format_RGB32);
    icon.fill(Qt::yellow);
    QByteArray png = encoded(icon, "PNG");
    QFile file(fileName);
    if (kind == QLatin1String("present")) {
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(png);
    } else if (kind == QLatin1String("corrupt")) {
        // The first byte of the compressed pixels, right after the chunk's name. Inverting eight
        // bytes from there ruins the stream, while the signature and the size in front of it stay
        // readable, so the failure comes in decoding and not in recognising the format.
        const int pixels = png.indexOf("IDAT") + 4;
        for (int i = pixels; i < pixels + 8; ++i)
            png[i] = char(~png[i]);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(png);
    } else if (kind == QLatin1String("truncated")) {
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(png.left(png.size() / 2));
    } else if (kind == QLatin1String("oversized")) {
        // One bit a pixel and a single colour make a small file that announces 25 million pixels.
        // A 4096 x 4096 icon is still shown, as largeIconsAreKept checks.
        QImage huge(5000, 5000, QImage::Format_Mono);
        huge.fill(0);
        QVERIFY(huge.save(fileName, "PNG"));
    } else if (kind == QLatin1String("text")) {
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a picture at all\n");
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir(dir.path()).mkdir(QFileInfo(fileName).fileName()));
    } else if (kind == QLatin1String("fifo")) {
        // Opening a FIFO for reading blocks until somebody writes to it, so code that simply
        // opened the icon would hang the test here.
        QCOMPARE(::mkfifo(QFile::encodeName(fileName).constData(), 0600), 0);
    } else if (kind == QLatin1String("device")) {
        // Reading /dev/zero never reaches an end, so code that read the icon to its end would not
        // come back.
        fileName = QStringLiteral("/dev/zero");
    } else if (kind == QLatin1String("resource")) {
        fileName = QStringLiteral(":/icons/yellow.png");
    } else if (kind == QLatin1String("qrc")) {
        fileName = QStringLiteral("qrc:/icons/yellow.png");
    } else if (kind.endsWith(QLatin1String("url")) || kind == QLatin1String("resolved")) {
        // The three kinds named by URL share this branch, and only "missing url" leaves the file
        // unwritten.
        if (kind != QLatin1String("missing url")) {
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(png);
        }
        // For "resolved" this is the text that the pin's source has to equal once the document has
        // resolved the bare file name.
        fileName = QUrl::fromLocalFile(fileName).toString();
    } else if (kind == QLatin1String("long")) {
        // A decoder reads the picture and ignores what follows it.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(png);
        // One byte over 16 MiB. The picture at the front is whole, so the file's size is what has
        // to keep the icon from being shown.
        QVERIFY(file.resize(16 * 1024 * 1024 + 1));
    }
    // Flushes what was written before the pin looks at the file. For the kinds that did not open
    // it this does nothing.
    file.close();

    // Told once, as soon as the icon has been looked at after it was set, or when drawn.
    if (!shown) {
        // Has to stand before the source is set, as the warning may come soon after. Qt Test also
        // fails the test if the message does not arrive. The name in it is empty because these
        // pins have no message.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
            "^SkyglassCamera: pin \"\" has an icon that cannot be read: \".+\"$")));
    }
    SkyglassCameraItem *pin = kind == QLatin1String("resolved")
        ? documentPin(dir.path(), QFileInfo(file).fileName())
        : new SkyglassCameraItem;
    QVERIFY(pin);
    if (kind == QLatin1String("resolved"))
        QCOMPARE(pin->source(), fileName);
    else
        pin->setSource(fileName);
    pin->setLatitude(float(East.latitude()));
    pin->setLongitude(float(East.longitude()));
    pin->setInfoBox(QStringLiteral("blue"));
    model->appendRow(pin);
    turnTo(90);
    const auto iconShown = [](const QImage &image) {
        // The icon is stretched over the whole square.
        const bool corners = near(image.pixel(221, rowLine(0) - 1), Qt::yellow)
            && near(image.pixel(268, rowLine(0) + 46), Qt::yellow);
        return corners && !near(image.pixel(245, rowLine(0) + 23), Qt::blue);
    };
    const auto squareShown = [](const QImage &image) { return near(image.pixel(245, rowLine(0) + 23), Qt::blue); };
    // The first paint shows the coloured square even for a good icon, because the file has not
    // been read yet.
    const QImage unread = camera->painted();
    QVERIFY(squareShown(unread));
    QVERIFY(!iconShown(unread));

    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    // Reads the icon before it returns, so the picture can be checked right after it without
    // waiting.
    camera->drawPins(&painter);
    painter.end();
    QCOMPARE(iconShown(picture), shown);
    QCOMPARE(squareShown(picture), !shown);
    // No wait here either: paint now finds the icon, or the failure to read it, already known and
    // has to give the same pixels as the composite.
    QCOMPARE(camera->painted(), picture);
}

// Icons are kept at the size they are drawn at: a large one is decoded once,
// and hundreds of them fit, so each still shows right after its file is gone
// (until the file is looked at again a second later).
void TestPinPass::largeIconsAreKept_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("count");

    QTest::newRow("one of 4096 x 4096") << 4096 << 1;
    // Decoded at 4 bytes a pixel, 300 icons of 512 x 512 would take 300 MiB. At the 50 x 50 of the
    // square they come to about 3 MB.
    QTest::newRow("300 of 512 x 512") << 512 << 300;
}

void TestPinPass::largeIconsAreKept()
{
    QFETCH(int, side);
    QFETCH(int, count);

    QTemporaryDir dir;
    QImage icon(side, side, QImage::Format_RGB32);
    icon.fill(Qt::yellow);
    const QByteArray png = encoded(icon, "PNG");
    QStringList fileNames;
    for (int row = 0; row < count; ++row) {
        // A file for each row, so that each icon has to be kept for itself instead of one being
        // shared by the pins.
        fileNames << dir.filePath(QStringLiteral("icon%1.png").arg(row));
        QFile file(fileNames.last());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(png);
        SkyglassCameraItem *pin = pinAt(East, QStringLiteral("blue"));
        pin->setSource(fileNames.last());
        model->appendRow(pin);
    }
    turnTo(90);
    const auto iconsShown = [count, this] {
        // High enough for the last row: 300 rows need 77 + 20 x 300 = 6077 lines, far more than
        // the item has. The fixed layout goes on below the item's edge.
        QImage picture(640, rowLine(count), QImage::Format_RGB32);
        picture.fill(Qt::black);
        QPainter painter(&picture);
        camera->drawPins(&painter);
        painter.end();
        for (int row = 0; row < count; ++row) {
            // The squares lie over one another 20 lines apart, so a point just under a square's
            // top edge is one that no later row covers.
            if (!near(picture.pixel(221, rowLine(row) - 1), Qt::yellow))
                return false;
        }
        return true;
    };
    // The first call reads the files. The second, after they are removed, can show the icons only
    // from what was kept.
    QVERIFY(iconsShown());
    for (const QString &fileName : qAsConst(fileNames))
        QVERIFY(QFile::remove(fileName));
    QVERIFY(iconsShown());
}

void TestPinPass::iconReplacedOnDisk()
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("icon.png"));
    QImage icon(10, 10, QImage::Format_RGB32);
    icon.fill(Qt::yellow);
    QVERIFY(icon.save(fileName, "PNG"));

    SkyglassCameraItem *pin = pinAt(East, QStringLiteral("blue"));
    pin->setSource(fileName);
    model->appendRow(pin);
    turnTo(90);
    // The colour square until the icon is read, off the paint path.
    QVERIFY(near(camera->painted().pixel(245, rowLine(0) + 23), Qt::blue));
    // The condition paints anew each time it is tried, so the loop both lets the icon be read and
    // looks at the result.
    QTRY_VERIFY(near(camera->painted().pixel(245, rowLine(0) + 23), Qt::yellow));

    // Decoded icons are kept between paints, but a changed file shows up.
    icon.fill(Qt::cyan);
    QVERIFY(icon.save(fileName, "PNG"));
    QTRY_VERIFY(near(camera->painted().pixel(245, rowLine(0) + 23), Qt::cyan));
    QVERIFY(QFile::remove(fileName));
    // Once the file is gone the kept icon is dropped as well, and the pin falls back to its
    // colour.
    QTRY_VERIFY(near(camera->painted().pixel(245, rowLine(0) + 23), Qt::blue));
}

namespace {

// At file level because a Qt message handler is a plain function and cannot carry state of its
// own. The test clears the list before it installs the handler.
QStringList pinWarnings;
QtMessageHandler nextHandler = nullptr;

void notePinWarning(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // The category keeps out warnings from Qt and from other parts, which would upset the exact
    // comparison of the list.
    if (type == QtWarningMsg && qstrcmp(context.category, "skyglass.pins") == 0)
        pinWarnings << message;
    // Passes every message on, noted or not, so that Qt Test's own handler still sees it.
    nextHandler(type, context, message);
}

} // namespace

// Each pin with a value that cannot be drawn is told about once, as it is
// set, and not again however often it is drawn, each pin for itself: two
// pins of one name sharing a missing icon, one with a colour name that means
// nothing.
void TestPinPass::undrawableValuesWarnOncePerPin()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.png"));
    pinWarnings.clear();
    // The handler that was in place is kept to forward to, and is put back at the end of the test.
    nextHandler = qInstallMessageHandler(notePinWarning);
    for (int copy = 0; copy < 2; ++copy) {
        SkyglassCameraItem *pin = pinAt(East, QStringLiteral("blue"), QStringLiteral("Lost"));
        pin->setSource(missing);
        model->appendRow(pin);
    }
    model->appendRow(pinAt(East, QStringLiteral("reed"), QStringLiteral("Odd")));
    model->appendRow(pinAt(East, QStringLiteral("red"), QStringLiteral("Fine")));
    // Expected first although its pin is the third row: a colour name can be judged as it is set,
    // while an icon's file has to be looked at before its warning comes.
    const QString oddColour = QStringLiteral("SkyglassCamera: pin \"Odd\" has no colour named \"reed\"");
    const QString unread = QStringLiteral("SkyglassCamera: pin \"Lost\" has an icon that cannot be read: \"%1\"").arg(missing);
    // Before any paint.
    QTRY_COMPARE(pinWarnings, (QStringList{oddColour, unread, unread}));

    turnTo(90);
    // Three composites and then a paint. The list compared afterwards must be the same three
    // warnings, with nothing added. What the pictures show does not matter, so they are not even
    // cleared.
    for (int pass = 0; pass < 3; ++pass) {
        QImage picture(640, 480, QImage::Format_RGB32);
        QPainter painter(&picture);
        camera->drawPins(&painter);
    }
    camera->painted();
    qInstallMessageHandler(nextHandler);
    QCOMPARE(pinWarnings, (QStringList{oddColour, unread, unread}));
}

void TestPinPass::nothingWithoutAFix()
{
    model->appendRow(pinAt(East));
    turnTo(90);
    // Shows that the pin is drawn with a fix, so that the black image below can only come from
    // losing it.
    QVERIFY(!isBlack(camera->painted()));

    // The simulated source now delivers updates without a coordinate.
    SimulatedDevice::instance()->setPosition(QGeoCoordinate());
    QTRY_VERIFY_WITH_TIMEOUT(!camera->observer().isValid(), 10000);
    QVERIFY(isBlack(camera->painted()));
}

void TestPinPass::invalidPinsAreSkipped()
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Not a number in either coordinate, then a latitude beyond 90 and a longitude beyond 180. The
    // first pair spells out its type and the other braces take it over.
    for (const auto &[latitude, longitude] : {std::pair{nan, 0.01f}, {0.f, nan}, {91.f, 0.01f}, {0.f, 181.f}}) {
        auto *pin = new SkyglassCameraItem;
        pin->setLatitude(latitude);
        pin->setLongitude(longitude);
        model->appendRow(pin);
    }
    turnTo(90);
    QVERIFY(isBlack(camera->painted()));
}

void TestPinPass::destroyedModelCountsAsNone()
{
    model->appendRow(pinAt(East));
    turnTo(90);
    QVERIFY(!isBlack(camera->painted()));
    // The camera is not told: it has to notice by itself that its model is gone, and read null
    // instead of a dangling pointer.
    model.reset();
    QCOMPARE(camera->getModel(), nullptr);
    QVERIFY(isBlack(camera->painted()));
}

void TestPinPass::modelAndDistanceProperties()
{
    ProbedCamera fresh;
    QCOMPARE(fresh.getModel(), nullptr);
    QCOMPARE(fresh.distance(), -1);
    QSignalSpy modelChanged(&fresh, &SkyglassCamera::modelChanged);
    fresh.setModel(model.get());
    fresh.setModel(model.get());
    // Setting the same model again signals again, unlike maximumPins, fieldOfView and
    // offscreenArrows, which stay silent for an unchanged value.
    QCOMPARE(modelChanged.count(), 2);
    fresh.setModel(nullptr);
    QCOMPARE(modelChanged.count(), 3);
    QVERIFY(fresh.setProperty("distance", 250));
    QCOMPARE(fresh.distance(), 250);
}

void TestPinPass::drawPinsUsesItemPixelsOnAnyPicture()
{
    model->appendRow(pinAt(East, QStringLiteral("red")));
    turnTo(90);
    // Far larger than the item. The pins still land at the item's coordinates at the painter's
    // origin and are not scaled to the picture, which leaves any scaling to the caller.
    QImage picture(4000, 3000, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    camera->drawPins(&painter);
    painter.end();
    QVERIFY(near(picture.pixel(245, rowLine(0) + 23), Qt::red));
    QVERIFY(near(picture.pixel(415, rowLine(0) + 45), Box));
    QVERIFY(isBlack(picture.copy(640, 0, 3360, 3000)));
}

void TestPinPass::countsThePinsDrawn()
{
    model->appendRows({pinAt(East), pinAt(North), pinAt(West), nullptr});
    // Looking north-east, the pins in the east and north are 45 degrees to either side and inside
    // the layout's 80. The west is 135 away and the null row counts for nothing, which makes two.
    turnTo(45);
    QCOMPARE(camera->pinsDrawn(), 0);
    QSignalSpy changed(camera.get(), &SkyglassCamera::pinsDrawnChanged);

    camera->painted();
    QCOMPARE(changed.count(), 0); // announced from the event loop
    QTRY_COMPARE(changed.count(), 1);
    QCOMPARE(camera->pinsDrawn(), 2);
    camera->painted();
    // Gives a second announcement the chance to arrive; an unchanged count must not signal.
    QCoreApplication::processEvents();
    QCOMPARE(changed.count(), 1);

    // A composite does not count: only what the viewfinder shows.
    QImage picture(640, 480, QImage::Format_RGB32);
    QPainter painter(&picture);
    // Looking west, one pin is in view: north is 90 degrees to the right and east is behind. The
    // composite draws that one, yet the count stays at the 2 of the last paint until the item
    // itself is painted.
    turnTo(270);
    camera->drawPins(&painter);
    QCoreApplication::processEvents();
    QCOMPARE(camera->pinsDrawn(), 2);
    camera->painted();
    QTRY_COMPARE(changed.count(), 2);
    QCOMPARE(camera->pinsDrawn(), 1);
}

void TestPinPass::onlyTheNearestPins_data()
{
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QStringList>("drawn");

    // In row order, not by distance. The fifth pin, 50 m away, lies behind the viewer; it is
    // missing here but still takes a place among the nearest, so a maximum of 2 leaves just the
    // one at 100 m.
    const QStringList inView{"300 m", "100 m", "200 m", "400 m"};
    QTest::newRow("all, by default") << -1 << -1 << inView;
    QTest::newRow("more than there are") << 10 << -1 << inView;
    QTest::newRow("none") << 0 << -1 << QStringList();
    QTest::newRow("the nearest two, one of them behind") << 2 << -1 << QStringList{"100 m"};
    QTest::newRow("the nearest three") << 3 << -1 << QStringList{"100 m", "200 m"};
    QTest::newRow("the nearest three within 150 m") << 3 << 150 << QStringList{"100 m"};
    QTest::newRow("the nearest four") << 4 << -1 << QStringList{"300 m", "100 m", "200 m"};
}

// Only the nearest pins within the distance are drawn and counted, those
// outside the view among them.
void TestPinPass::onlyTheNearestPins()
{
    QFETCH(int, maximum);
    QFETCH(int, limit);
    QFETCH(QStringList, drawn);

    // In row order: metres, then azimuth, looking east: x = 320 + 4 (azimuth - 90).
    const QVector<QPair<qreal, qreal>> pins{{300, 30}, {100, 70}, {200, 110}, {400, 150}, {50, 270}};
    for (const auto &pin : pins) {
        const QGeoCoordinate where = Observer.atDistanceAndAzimuth(pin.first, pin.second);
        model->appendRow(pinAt(where, QString(), QStringLiteral("%1 m").arg(pin.first)));
    }
    turnTo(90);
    camera->setDistance(limit);
    camera->setMaximumPins(maximum);
    QCOMPARE(camera->maximumPins(), maximum);
    // Lays the pins out for the new settings; the count and the look-up by position below refer to
    // this paint.
    camera->painted();
    QTRY_COMPARE(camera->pinsDrawn(), drawn.size());
    QStringList found;
    for (int row = 0; row < pins.size(); ++row) {
        // The columns are 80, 240, 400 and 560, and no neighbour's box reaches them, so a point
        // meets its own pin or none. The pin behind works out to column 1040, outside the item.
        const SkyglassCameraItem *pin = camera->pinAt(320 + 4 * (pins.at(row).second - 90), rowLine(row) + 20);
        if (pin)
            found << pin->message();
    }
    QCOMPARE(found, drawn);
}

void TestPinPass::maximumPinsProperty()
{
    QCOMPARE(camera->property("maximumPins").toInt(), -1);
    QSignalSpy changed(camera.get(), &SkyglassCamera::maximumPinsChanged);
    QVERIFY(camera->setProperty("maximumPins", 5));
    QCOMPARE(camera->maximumPins(), 5);
    camera->setMaximumPins(5);
    QCOMPARE(changed.count(), 1);
    QTest::ignoreMessage(QtWarningMsg, "SkyglassCamera: maximumPins must be -1 (all) or more, not -2");
    // Refused with a warning: the value stays at 5 and nothing is signalled.
    camera->setMaximumPins(-2);
    QCOMPARE(camera->maximumPins(), 5);
    QCOMPARE(changed.count(), 1);
}

// Rows for a setting that is off by default, and when set drawn in the view and in a composite.
void TestPinPass::addShownRows(const char *setting)
{
    // The column is named after the setting, and the calling test fetches it under that same name.
    QTest::addColumn<bool>(setting);
    QTest::addColumn<bool>("composite");

    QTest::newRow("none by default") << false << false;
    QTest::newRow("in the view") << true << false;
    QTest::newRow("in a composite") << true << true;
}

// What the item paints, or draws into a composite of its size.
QImage TestPinPass::drawn(bool composite)
{
    if (!composite)
        return camera->painted();
    // drawPins takes no size, so the item itself has to have the size of the picture for the
    // layout to match what painted() shows.
    camera->setSize(QSizeF(640, 480));
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    camera->drawPins(&painter);
    return picture;
}

void TestPinPass::pointersToLandmarks_data()
{
    addShownRows("pointers");
}

// A box shifted in from the picture's edge points down to its landmark, on
// the horizon across the middle of the picture, in its square's colour.
void TestPinPass::pointersToLandmarks()
{
    QFETCH(bool, pointers);
    QFETCH(bool, composite);

    model->appendRow(pinAt(East, QStringLiteral("red")));
    // The pin is 29 degrees right in a half angle of 30, which puts it at column 627. Its box
    // would run past the edge, so it is moved in to centre 540 and no longer stands over the
    // landmark.
    turnTo(90 - 29);
    camera->setFieldOfView(60);
    QCOMPARE(camera->pointers(), false);
    if (pointers)
        QVERIFY(camera->setProperty("pointers", true));
    const QImage picture = drawn(composite);
    const int x = projected(29, 60, 320, 640);
    QVERIFY(x > 540); // the box, 200 wide, is shifted in
    // The box ends at y 124 and the horizon is at 240. The points at 137, 180 and 238 lie on the
    // pointer between the two, and 260 below shows that it stops at the landmark.
    for (const int y : {stackedRowLine(0) + 60, 180, 238})
        QCOMPARE(near(picture.pixel(x, y), Qt::red), pointers);
    QVERIFY(!near(picture.pixel(x, 260), Qt::red));
}

void TestPinPass::offscreenArrows_data()
{
    addShownRows("arrows");
}

// A pin 90 degrees left, outside the fixed layout: an arrow at the left edge,
// at the middle of its row's box, in its square's colour, with its count on
// the boxes' grey.
void TestPinPass::offscreenArrows()
{
    QFETCH(bool, arrows);
    QFETCH(bool, composite);

    model->appendRow(pinAt(North, QStringLiteral("red")));
    turnTo(90);
    camera->setOffscreenArrows(arrows);
    const QImage picture = drawn(composite);
    if (!arrows) {
        QVERIFY(isBlack(picture));
        return;
    }
    // Half the box's height, as for the square: 77 + 23 = 100.
    const int middle = rowLine(0) + 23;
    // The arrow narrows towards the edge it points at: 15 lines above the middle it still covers
    // column 18 but not column 12, while on the middle line column 12 is inside.
    QVERIFY(near(picture.pixel(12, middle), Qt::red));
    QVERIFY(near(picture.pixel(18, middle - 15), Qt::red));
    QVERIFY(!near(picture.pixel(12, middle - 15), Qt::red));
    QVERIFY(near(picture.pixel(24, middle - 13), Box));
    QVERIFY(isBlack(picture.copy(60, 0, 580, 480)));
    QCOMPARE(camera->pinsDrawn(), 0);
}

void TestPinPass::offscreenArrowsProperty()
{
    QCOMPARE(camera->property("offscreenArrows").toBool(), false);
    QSignalSpy changed(camera.get(), &SkyglassCamera::offscreenArrowsChanged);
    QVERIFY(camera->setProperty("offscreenArrows", true));
    QCOMPARE(camera->offscreenArrows(), true);
    camera->setOffscreenArrows(true);
    QCOMPARE(changed.count(), 1);
    camera->setOffscreenArrows(false);
    QCOMPARE(changed.count(), 2);
}

void TestPinPass::paintWithoutAPicture()
{
    // Without a picture the item is black, with the pins over it.
    QVERIFY(isBlack(camera->painted(QSize(800, 600))));

    // The count is announced from the event loop; it must not crash or warn
    // once the item is gone.
    model->appendRow(pinAt(North));
    // Drawn without a turnTo: after its reset the device has to head within 80 degrees of north
    // for this pin to show.
    QVERIFY(!isBlack(camera->painted()));
    camera.reset();
    QCoreApplication::processEvents();
}

// Returns an empty string when the box is where it should be, otherwise a text naming the first
// wrong pixel, so a caller's comparison with QString() prints it. `x` is the box's centre and
// `line` its row line: centre 540 means columns 440 to 639.
QString TestPinPass::boxMismatch(const QImage &image, int x, int line, const QColor &colour)
{
    // Two pixels in from each edge: the projection rounds to whole pixels.
    const QRect box(x - 100, line - 2, 200, 50);
    const QRect square(box.topLeft(), QSize(50, 50));
    // The four corners of the square in its colour, then the grey part's right corners and two
    // points just right of the square, clear of the label. Together they fix the box's place on
    // all sides.
    const QList<std::pair<QPoint, QColor>> expected{
        {square.topLeft() + QPoint(2, 2), colour},    {square.bottomLeft() + QPoint(2, -2), colour},
        {square.topRight() + QPoint(-2, 2), colour},  {square.bottomRight() + QPoint(-2, -2), colour},
        {box.topRight() + QPoint(-2, 2), Box},        {box.bottomRight() + QPoint(-2, -2), Box},
        {box.topLeft() + QPoint(60, 2), Box},         {box.bottomLeft() + QPoint(60, -1), Box},
    };
    for (const auto &[point, wanted] : expected) {
        // Points outside the image are passed over, because a picture wider than the item may
        // carry a box partly off it. In the unscaled portrait case the centre is 91 and the box
        // starts at -9.
        if (image.rect().contains(point) && !near(image.pixel(point), wanted))
            return QStringLiteral("pixel %1,%2 is %3, expected %4")
                .arg(point.x()).arg(point.y()).arg(image.pixel(point) & 0xffffff, 6, 16).arg(wanted.name());
    }
    return {};
}

void TestPinPass::fieldOfViewProperty()
{
    QCOMPARE(camera->fieldOfView(), 0.0);
    QSignalSpy changed(camera.get(), &SkyglassCamera::fieldOfViewChanged);
    QVERIFY(camera->setProperty("fieldOfView", 62.5));
    QCOMPARE(camera->fieldOfView(), 62.5);
    camera->setFieldOfView(62.5);
    QCOMPARE(changed.count(), 1);
    // At 180 degrees the tangent of the half angle has no finite value, so 180 and above are
    // refused, as are negative values and a value that is not a number.
    for (const qreal refused : {-1.0, 180.0, 400.0, qQNaN()}) {
        QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral(
            "SkyglassCamera: fieldOfView must be at least 0 and below 180: %1").arg(refused)));
        camera->setFieldOfView(refused);
    }
    QCOMPARE(camera->fieldOfView(), 62.5);
    // 0 is accepted and brings the fixed layout back, so it signals like any other change.
    camera->setFieldOfView(0);
    QCOMPARE(changed.count(), 2);
}

// The angle spans the painted picture and not the item, so `centre` and `width` describe where
// each fill mode puts the picture.
void TestPinPass::projectsThroughTheFieldOfView_data()
{
    QTest::addColumn<QSize>("itemSize");
    QTest::addColumn<QSize>("frameSize"); // empty: no frame yet
    QTest::addColumn<QNativeCamera::FillMode>("mode");
    QTest::addColumn<qreal>("centre");    // of the painted picture, item pixels
    QTest::addColumn<qreal>("width");
    QTest::addColumn<qreal>("fieldOfView");
    QTest::addColumn<qreal>("heading");
    QTest::addColumn<QGeoCoordinate>("where");
    QTest::addColumn<qreal>("offset");    // degrees right of the heading; NaN: not drawn
    QTest::addColumn<int>("top");         // where the rows start

    const QSize vga(640, 480);
    const auto unscaled = QNativeCamera::Unscaled;
    const qreal hidden = qQNaN();
    QTest::newRow("straight ahead") << vga << vga << unscaled << 320.0 << 640.0 << 60.0 << 90.0 << East << 0.0 << 0;
    QTest::newRow("20 right") << vga << vga << unscaled << 320.0 << 640.0 << 60.0 << 70.0 << East << 20.0 << 0;
    QTest::newRow("20 left") << vga << vga << unscaled << 320.0 << 640.0 << 60.0 << 110.0 << East << -20.0 << 0;
    QTest::newRow("right across north") << vga << vga << unscaled << 320.0 << 640.0 << 60.0 << 350.0 << North << 10.0 << 0;
    QTest::newRow("left across north") << vga << vga << unscaled << 320.0 << 640.0 << 60.0 << 20.0 << North << -20.0 << 0;
    // 29.9 of 30 degrees is still drawn, with its box moved in. The rows that follow show that a
    // pin exactly on either edge is not.
    QTest::newRow("just inside the right edge") << vga << vga << unscaled << 320.0 << 640.0 << 60.0 << 60.1 << East << 29.9 << 0;
    QTest::newRow("right edge is outside") << vga << vga << unscaled << 320.0 << 640.0 << 60.0 << 60.0 << East << hidden << 0;
    QTest::newRow("left edge is outside") << vga << vga << unscaled << 320.0 << 640.0 << 60.0 << 120.0 << East << hidden << 0;
    QTest::newRow("just inside the left edge") << vga << vga << unscaled << 320.0 << 640.0 << 60.0 << 119.9 << East << -29.9 << 0;
    QTest::newRow("across north, outside") << vga << vga << unscaled << 320.0 << 640.0 << 60.0 << 325.0 << North << hidden << 0;
    QTest::newRow("behind") << vga << vga << unscaled << 320.0 << 640.0 << 60.0 << 270.0 << East << hidden << 0;
    QTest::newRow("wide lens") << vga << vga << unscaled << 320.0 << 640.0 << 120.0 << 40.0 << East << 50.0 << 0;
    // Unscaled pictures as high as the item: the rows above and below are not painted.
    QTest::newRow("unscaled in a wide item") << QSize(1280, 480) << vga << unscaled << 640.0 << 640.0 << 60.0 << 70.0
                                             << East << 20.0 << 0;
    QTest::newRow("stretched over a wide item") << QSize(1280, 720) << vga << QNativeCamera::Stretch << 640.0 << 1280.0
                                                << 60.0 << 70.0 << East << 20.0 << 0;
    // A 4:3 picture fitted to a width of 480 is 360 high, which leaves (640 - 360) / 2 = 140 black
    // lines above it. The rows start below those.
    QTest::newRow("fitted in a portrait item") << QSize(480, 640) << vga << QNativeCamera::PreserveAspectFit << 240.0
                                               << 480.0 << 60.0 << 105.0 << East << -15.0 << 140;
    // Filling the height of 640 takes a scale of 640 / 480, so the picture is 853.3 wide and
    // reaches past the item on both sides. The angle spans that whole width and not the visible
    // 480.
    QTest::newRow("cropped in a portrait item")
        << QSize(480, 640) << vga << QNativeCamera::PreserveAspectCrop << 240.0 << 640.0 * 4 / 3 << 60.0 << 80.0
        << East << 10.0 << 0;
    QTest::newRow("unscaled in a portrait item") << QSize(480, 640) << QSize(640, 640) << unscaled << 240.0 << 640.0 << 60.0
                                                 << 105.0 << East << -15.0 << 0;
    // (641 - 320) / 2 is 160.5, and the half pixel is dropped: the picture starts at 160 and its
    // centre is 320, not 320.5.
    QTest::newRow("picture off centre: odd item") << QSize(641, 240) << QSize(320, 240) << unscaled << 320.0 << 320.0
                                                  << 40.0 << 80.0 << East << 10.0 << 0;
    // Before the first frame the whole item stands in for the picture, so the angle spans its full
    // width.
    QTest::newRow("no frame: the item is the picture") << QSize(800, 600) << QSize() << unscaled << 400.0 << 800.0
                                                       << 60.0 << 65.0 << East << 25.0 << 0;
}

void TestPinPass::projectsThroughTheFieldOfView()
{
    QFETCH(QSize, itemSize);
    QFETCH(QSize, frameSize);
    QFETCH(QNativeCamera::FillMode, mode);
    QFETCH(qreal, centre);
    QFETCH(qreal, width);
    QFETCH(qreal, fieldOfView);
    QFETCH(qreal, heading);
    QFETCH(QGeoCoordinate, where);
    QFETCH(qreal, offset);
    QFETCH(int, top);

    model->appendRow(pinAt(where, QStringLiteral("blue")));
    camera->setSize(itemSize);
    camera->setFillMode(mode);
    camera->setFieldOfView(fieldOfView);
    if (!frameSize.isEmpty())
        QVERIFY(camera->updateFrame(blackFrame(frameSize)));
    turnTo(heading);
    const QImage image = camera->painted(itemSize);
    QTRY_COMPARE(camera->pinsDrawn(), qIsNaN(offset) ? 0 : 1);
    if (qIsNaN(offset)) {
        QVERIFY(isBlack(image));
        return;
    }
    // The pin is projected first and its box moved in after. The limits are the picture's edges,
    // which may lie outside the item.
    const int x = shiftedIn(projected(offset, fieldOfView, centre, width), centre, width);
    QCOMPARE(boxMismatch(image, x, top + stackedRowLine(0), Qt::blue), QString());
    // Nothing else: black left and right of the box.
    QVERIFY(isBlack(image.copy(0, 0, qMax(x - 103, 0), image.height())));
    // 103 is the box's half width plus 3 pixels for rounding. The copy reaches past the right
    // edge, where QImage::copy fills in zero pixels.
    QVERIFY(isBlack(image.copy(x + 103, 0, image.width(), image.height())));
}

// Pins are placed nearest first, each in the highest row where its box meets no other. The lists
// run in model order, so a later entry may be placed before an earlier one.
void TestPinPass::stacksBoxes_data()
{
    QTest::addColumn<int>("itemHeight");
    QTest::addColumn<QList<qreal>>("offsets");   // degrees right of north, in model rows
    QTest::addColumn<QList<qreal>>("distances"); // metres
    QTest::addColumn<QList<int>>("rows");        // where each lands; -1: not drawn

    // The centres come to 320, 540 and 100 once the outer boxes are moved in. Boxes 200 wide then
    // cover 220 to 419, 440 to 639 and 0 to 199 and do not touch.
    QTest::newRow("side by side in the first row")
        << 480 << QList<qreal>{0, 25, -25} << QList<qreal>{300, 200, 100} << QList<int>{0, 0, 0};
    QTest::newRow("overlapping: the nearer one stays on top")
        << 480 << QList<qreal>{0, 10} << QList<qreal>{300, 200} << QList<int>{1, 0};
    QTest::newRow("downward while boxes overlap")
        << 480 << QList<qreal>{0, 5, 10, 28} << QList<qreal>{100, 200, 300, 400} << QList<int>{0, 1, 2, 0};
    // The box at -10 degrees covers columns 122 to 321. It meets the nearest box in row 0 and, by
    // four pixels, the one at 10 degrees in row 1, so it goes to row 2. The farthest, from 422,
    // clears row 0's box, which ends at 419.
    QTest::newRow("a farther pin takes a higher row that is free")
        << 480 << QList<qreal>{0, 10, -10, 20} << QList<qreal>{100, 200, 300, 400} << QList<int>{0, 1, 2, 0};
    QTest::newRow("across north")
        << 480 << QList<qreal>{-5, 5} << QList<qreal>{100, 200} << QList<int>{0, 1};
    // A third row would cover y 179 to 228 and needs 229 lines, one more than there are. The
    // farthest pin is left out.
    QTest::newRow("no row above the bottom edge: two rows in 228")
        << 228 << QList<qreal>{0, 1, 2} << QList<qreal>{100, 200, 300} << QList<int>{0, 1, -1};
    QTest::newRow("the second row just fits in 177")
        << 177 << QList<qreal>{0, 1, 2} << QList<qreal>{300, 100, 200} << QList<int>{-1, 0, 1};
    // The first row needs 125 lines, so at 124 not even one box fits.
    QTest::newRow("no row at all") << 124 << QList<qreal>{0} << QList<qreal>{100} << QList<int>{-1};
    // 40 degrees is outside the half angle of 30. Although it is the nearest, the pin must not
    // hold row 0 against the one behind it.
    QTest::newRow("outside the view, no row taken")
        << 480 << QList<qreal>{40, 0} << QList<qreal>{100, 200} << QList<int>{-1, 0};
}

void TestPinPass::stacksBoxes()
{
    QFETCH(int, itemHeight);
    QFETCH(QList<qreal>, offsets);
    QFETCH(QList<qreal>, distances);
    QFETCH(QList<int>, rows);

    const QList<QColor> colours{Qt::red, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta};
    for (int i = 0; i < offsets.size(); ++i) {
        const QGeoCoordinate where = Observer.atDistanceAndAzimuth(distances.at(i), offsets.at(i));
        model->appendRow(pinAt(where, colours.at(i).name()));
    }
    const QSize size(640, itemHeight);
    camera->setSize(size);
    camera->setFieldOfView(60);
    turnTo(0);
    const QImage image = camera->painted(size);
    for (int i = 0; i < offsets.size(); ++i) {
        if (rows.at(i) < 0)
            continue;
        const int x = shiftedIn(projected(offsets.at(i), 60, 320, 640), 320, 640);
        QCOMPARE(boxMismatch(image, x, stackedRowLine(rows.at(i)), colours.at(i)), QString());
    }
    // Pins expected to be left out were skipped above, so this count is what shows that they were
    // not drawn.
    QTRY_COMPARE(camera->pinsDrawn(), int(std::count_if(rows.cbegin(), rows.cend(), [](int row) { return row >= 0; })));
}

void TestPinPass::fiveInOneDirection()
{
    // Row order is not distance order: the nearest pin comes last.
    const QList<QColor> colours{Qt::red, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta};
    // The distances fall from 5500 m in the first row to 1500 m in the last, so the stack comes
    // out in reverse: the pin of row i lands in row 4 - i.
    for (int i = 0; i < colours.size(); ++i)
        model->appendRow(pinAt(Observer.atDistanceAndAzimuth(1000.0 * (colours.size() - i) + 500, 90), colours.at(i).name(),
                               QStringLiteral("Pin %1").arg(i)));
    camera->setFieldOfView(62);
    turnTo(90);
    const QImage image = camera->painted();
    for (int i = 0; i < colours.size(); ++i) {
        const int row = colours.size() - 1 - i;
        QCOMPARE(boxMismatch(image, 320, stackedRowLine(row), colours.at(i)), QString());
        // The whole label is readable: nothing lies over it.
        const QString label = QStringLiteral("Pin %1\n%2.5 km").arg(i).arg(colours.size() - i);
        // The reference is painted at the fixed layout's first line and compared with the stacked
        // row. Only the place inside the box matters, and that is the same in both.
        QImage reference = labelReference(320, 0, label);
        QCOMPARE(image.copy(280, stackedRowLine(row), 150, 46), reference);
    }
    QTRY_COMPARE(camera->pinsDrawn(), 5);
}

void TestPinPass::frontCameraLooksBack_data()
{
    QTest::addColumn<qreal>("fieldOfView");
    QTest::addColumn<bool>("front");
    QTest::addColumn<bool>("open"); // or stopped again
    QTest::addColumn<qreal>("heading");
    QTest::addColumn<QGeoCoordinate>("where");
    QTest::addColumn<qreal>("offset"); // degrees right of where the camera looks; NaN: not drawn

    const qreal hidden = qQNaN();
    QTest::newRow("fixed layout, back camera sees west") << 0.0 << false << true << 270.0 << West << 0.0;
    QTest::newRow("fixed layout, back camera, east is behind") << 0.0 << false << true << 270.0 << East << hidden;
    QTest::newRow("fixed layout, front camera sees east") << 0.0 << true << true << 270.0 << East << 0.0;
    // Held at 280, the front camera looks at 100, so the east at 90 lies 10 degrees to its left.
    QTest::newRow("fixed layout, front camera, left of east") << 0.0 << true << true << 280.0 << East << -10.0;
    QTest::newRow("fixed layout, front camera, west is behind") << 0.0 << true << true << 270.0 << West << hidden;
    QTest::newRow("field of view, back camera sees west") << 60.0 << false << true << 270.0 << West << 0.0;
    QTest::newRow("field of view, front camera, left of east") << 60.0 << true << true << 280.0 << East << -10.0;
    QTest::newRow("field of view, front camera, west is behind") << 60.0 << true << true << 270.0 << West << hidden;
    // A stopped camera no longer turns the view round: the pins are laid out by the plain heading
    // again, even with the front camera chosen.
    QTest::newRow("front camera stopped: west again") << 0.0 << true << false << 270.0 << West << 0.0;
    QTest::newRow("front camera stopped: east behind again") << 0.0 << true << false << 270.0 << East << hidden;
}

void TestPinPass::frontCameraLooksBack()
{
    QFETCH(qreal, fieldOfView);
    QFETCH(bool, front);
    QFETCH(bool, open);
    QFETCH(qreal, heading);
    QFETCH(QGeoCoordinate, where);
    QFETCH(qreal, offset);

    model->appendRow(pinAt(where, QStringLiteral("blue")));
    camera->setFieldOfView(fieldOfView);
    turnTo(heading);
    // Set up after turnTo, so it counts the changes that come from starting and stopping the
    // camera and not the turn itself.
    QSignalSpy headingChanges(camera.get(), &SkyglassCamera::headingChanged);
    // Painted before the camera's own start, a second later: no frame yet.
    camera->start(camera->availableDevices().value(front ? 1 : 0));
    if (!open)
        camera->stop();
    // Tells which camera was chosen, open or not; whether the view is turned round depends on its
    // being open as well.
    QCOMPARE(camera->frontCamera(), front);
    // The heading reads as the pins are drawn from it, and says when that changes.
    const bool lookingBack = front && open;
    // The qualified call asks for the heading that the pins are drawn from, while the plain one
    // used by turnTo follows the device. At 280 the front camera gives 460 less 360, which is 100.
    QCOMPARE(camera->SkyglassCamera::heading(), float(lookingBack ? std::fmod(heading + 180, 360) : heading));
    // Opening the front camera changes the heading once and stopping it changes it back, which
    // makes two. The back camera leaves it as it is.
    QCOMPARE(headingChanges.count(), front ? (open ? 1 : 2) : 0);
    const QImage image = camera->painted();
    if (qIsNaN(offset)) {
        QVERIFY(isBlack(image));
        return;
    }
    // 10 degrees left is column 320 - 40 = 280 in the fixed layout and 222 through a field of view
    // of 60. The first line is 77 in both layouts, so rowLine(0) below serves either.
    const int x = fieldOfView > 0 ? projected(offset, fieldOfView, 320, 640) : int(320 + 4 * offset);
    QCOMPARE(boxMismatch(image, x, rowLine(0), Qt::blue), QString());
}

QTEST_MAIN(TestPinPass)
#include "tst_pinpass.moc"
