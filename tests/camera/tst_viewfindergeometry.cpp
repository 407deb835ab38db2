/*
 * Tabulates the rectangle ViewfinderGeometry::paintedRect() must return and compares it with the
 * result, row by row. The first rows run through the fill modes with frames for which the mode
 * makes no difference; the rest take one mode after another through smaller, larger, odd and
 * fractional sizes. Rectangles are in the item's coordinates, so a negative left or top means that
 * the picture begins outside the item.
 */
#include <viewfindergeometry_p.h>

#include <QMetaEnum>
#include <QTest>

// Where the viewfinder picture is painted, from the item's size, the frame's
// size and the fill mode alone.
class TestViewfinderGeometry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void paintedRect_data();
    void paintedRect();
};

void TestViewfinderGeometry::paintedRect_data()
{
    QTest::addColumn<QSizeF>("item");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QNativeCamera::FillMode>("mode");
    QTest::addColumn<QRectF>("painted");

    const QSizeF vga(640, 480);
    const QSize wide(1280, 720);

    for (const QNativeCamera::FillMode mode : { QNativeCamera::Unscaled, QNativeCamera::Stretch,
                                                QNativeCamera::PreserveAspectFit, QNativeCamera::PreserveAspectCrop }) {
        const QByteArray name = QMetaEnum::fromType<QNativeCamera::FillMode>().valueToKey(mode);
        // QSize() is -1 by -1 and invalid, while the 0 by 480 of the next row is valid but empty.
        // A check for validity alone would tell them apart, yet both must give the item's own
        // rectangle.
        QTest::addRow("%s without a frame is the whole item", name.constData())
            << vga << QSize() << mode << QRectF(0, 0, 640, 480);
        QTest::addRow("%s of a frame with no pixels is the whole item", name.constData())
            << vga << QSize(0, 480) << mode << QRectF(0, 0, 640, 480);
        QTest::addRow("%s of a frame as large as the item is the item", name.constData())
            << vga << QSize(640, 480) << mode << QRectF(0, 0, 640, 480);
    }

    QTest::newRow("unscaled smaller frame is centred")
        << QSizeF(100, 80) << QSize(50, 40) << QNativeCamera::Unscaled << QRectF(25, 20, 50, 40);
    // The item's centre is at 50.5; less half the frame, 25, that leaves 25.5, and the fraction is
    // dropped.
    QTest::newRow("unscaled odd item: left 25.5 is drawn at 25")
        << QSizeF(101, 60) << QSize(50, 60) << QNativeCamera::Unscaled << QRectF(25, 0, 50, 60);
    // 51 / 2 is 25 in integers, so left is 50 - 25 = 25, and top is 30 - 15 = 15. Halving the
    // difference instead, (100 - 51) / 2 = 24.5, would end at 24.
    QTest::newRow("unscaled odd frame: its integer half counts")
        << QSizeF(100, 60) << QSize(51, 31) << QNativeCamera::Unscaled << QRectF(25, 15, 51, 31);
    QTest::newRow("unscaled larger frame reaches past every edge")
        << QSizeF(100, 50) << QSize(120, 70) << QNativeCamera::Unscaled << QRectF(-10, -10, 120, 70);
    // 50.5 - 60 = -9.5 becomes -9 and 30.5 - 35 = -4.5 becomes -4; rounding down would give -10
    // and -5.
    QTest::newRow("unscaled larger frame: negative halves truncate toward zero")
        << QSizeF(101, 61) << QSize(120, 70) << QNativeCamera::Unscaled << QRectF(-9, -4, 120, 70);
    QTest::newRow("unscaled fractional item size: whole pixels")
        << QSizeF(100.8, 60.4) << QSize(50, 40) << QNativeCamera::Unscaled << QRectF(25, 10, 50, 40);
    QTest::newRow("unscaled empty item: the frame centred on its corner")
        << QSizeF(0, 0) << QSize(50, 40) << QNativeCamera::Unscaled << QRectF(-25, -20, 50, 40);

    QTest::newRow("stretch fills the item whatever the frame")
        << vga << wide << QNativeCamera::Stretch << QRectF(0, 0, 640, 480);
    QTest::newRow("stretch of a fractional item is the item")
        << QSizeF(100.5, 50.25) << QSize(40, 40) << QNativeCamera::Stretch << QRectF(0, 0, 100.5, 50.25);

    QTest::newRow("fit wide item: bars left and right")
        << QSizeF(100, 50) << QSize(40, 40) << QNativeCamera::PreserveAspectFit << QRectF(25, 0, 50, 50);
    QTest::newRow("fit tall item: bars above and below")
        << QSizeF(50, 100) << QSize(40, 40) << QNativeCamera::PreserveAspectFit << QRectF(0, 25, 50, 50);
    // The smaller scale decides: 640 / 1280 = 0.5 against 480 / 720 = 0.67. The picture is 640 by
    // 360, which leaves (480 - 360) / 2 = 60 above it.
    QTest::newRow("fit 16:9 frame in a 4:3 item: bars above and below")
        << vga << wide << QNativeCamera::PreserveAspectFit << QRectF(0, 60, 640, 360);
    QTest::newRow("fit shrinks a larger frame")
        << QSizeF(32, 24) << QSize(64, 32) << QNativeCamera::PreserveAspectFit << QRectF(0, 4, 32, 16);
    // Unlike in Unscaled, the half pixel stays: (101 - 50) / 2 = 25.5.
    QTest::newRow("fit keeps fractional places")
        << QSizeF(101, 50) << QSize(40, 40) << QNativeCamera::PreserveAspectFit << QRectF(25.5, 0, 50, 50);

    QTest::newRow("crop wide item: cut above and below")
        << QSizeF(100, 50) << QSize(40, 40) << QNativeCamera::PreserveAspectCrop << QRectF(0, -25, 100, 100);
    QTest::newRow("crop tall item: cut left and right")
        << QSizeF(50, 100) << QSize(40, 40) << QNativeCamera::PreserveAspectCrop << QRectF(-25, 0, 100, 100);
    // Here the larger scale decides: 480 / 720 = 2/3 makes the picture 853.33 wide, so left is
    // (640 - 853.33) / 2 = -106.67. The expressions below keep the thirds that a decimal literal
    // would round.
    QTest::newRow("crop 16:9 frame in a 4:3 item: cut left and right")
        << vga << wide << QNativeCamera::PreserveAspectCrop
        << QRectF(-320 * 4.0 / 3 + 320, 0, 480 * 16.0 / 9, 480);
}

void TestViewfinderGeometry::paintedRect()
{
    QFETCH(QSizeF, item);
    QFETCH(QSize, frame);
    QFETCH(QNativeCamera::FillMode, mode);
    QFETCH(QRectF, painted);

    // QRectF compares approximately, so the thirds in the last crop row need not match to the last
    // bit.
    QCOMPARE(ViewfinderGeometry::paintedRect(item, frame, mode), painted);
}

QTEST_APPLESS_MAIN(TestViewfinderGeometry)
#include "tst_viewfindergeometry.moc"
