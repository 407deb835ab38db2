#include <edgearrows_p.h>
#include <pinlayout_p.h>
#include <pinpainter_p.h>
#include <sightingcache_p.h>
#include <skyglasscameraitem.h>
#include <skyglasscameramodel.h>

#include <QGeoCoordinate>
#include <QTest>
#include <QtMath>

#include <cmath>

namespace {

using Sightings = QVector<PinLayout::Sighting>;
// Each arrow as (edge: -1 left, 1 right; y of its tip; count; nearest model row).
using Arrows = QVector<QVector<int>>;

const QSizeF Vga(640, 480);
const QRectF VgaPicture(0, 0, 640, 480);
const QGeoCoordinate Observer(0, 0);

// The middle of the arrow of band b: the first box's middle, 77 + 23, then 52 a band.
int band(int b)
{
    return 100 + 52 * b;
}

Arrows arrowsOf(const QVector<EdgeArrows::Arrow> &arrows)
{
    Arrows out;
    for (const EdgeArrows::Arrow &arrow : arrows)
        out.append({arrow.edge == EdgeArrows::Edge::Left ? -1 : 1, arrow.tip.y(), arrow.count, arrow.nearestRow});
    return out;
}

// Lens of 60 degrees over a VGA picture, following the tilt pitched by `pitch`.
PinLayout::View pitched(qreal pitch)
{
    PinLayout::View view{Vga, VgaPicture, 60};
    view.followTilt = true;
    view.pitch = pitch;
    return view;
}

} // namespace

Q_DECLARE_METATYPE(PinLayout::View)
Q_DECLARE_METATYPE(Sightings)
Q_DECLARE_METATYPE(Arrows)

class TestEdgeArrows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void arrows_data();
    void arrows();
    void tipsOnThePicturesEdges();
    void labelsInsideTheEdges();
    void fromThePinPass_data();
    void fromThePinPass();
};

void TestEdgeArrows::arrows_data()
{
    QTest::addColumn<PinLayout::View>("view");
    QTest::addColumn<Sightings>("sightings"); // in row order: row, offset, distance, elevation
    QTest::addColumn<Arrows>("arrows");

    const PinLayout::View fixed{Vga, VgaPicture, 0};
    const PinLayout::View lens{Vga, VgaPicture, 60};

    QTest::newRow("fixed: in view, no arrow") << fixed << Sightings{{0, 79.9f, 10}, {1, -79.9f, 10}} << Arrows{};
    QTest::newRow("fixed: right, at its row")
        << fixed << Sightings{{0, 80, 10}} << Arrows{{1, band(0), 1, 0}};
    QTest::newRow("fixed: left, at its row")
        << fixed << Sightings{{0, -80, 10}} << Arrows{{-1, band(0), 1, 0}};
    QTest::newRow("fixed: behind, a little right turns right")
        << fixed << Sightings{{0, 179, 10}} << Arrows{{1, band(0), 1, 0}};
    QTest::newRow("fixed: behind, a little left turns left")
        << fixed << Sightings{{0, -179, 10}} << Arrows{{-1, band(0), 1, 0}};
    QTest::newRow("fixed: straight behind turns right")
        << fixed << Sightings{{0, 180, 10}} << Arrows{{1, band(0), 1, 0}};
    QTest::newRow("fixed: rows 0 to 2 share a band, row 3 starts the next")
        << fixed << Sightings{{0, 90, 30}, {1, 100, 20}, {2, 120, 40}, {3, 90, 10}}
        << Arrows{{1, band(0), 3, 1}, {1, band(1), 1, 3}};
    QTest::newRow("fixed: each edge its own arrows, left first")
        << fixed << Sightings{{0, 90, 30}, {1, -100, 20}, {2, 120, 40}, {3, -90, 10}}
        << Arrows{{-1, band(0), 1, 1}, {-1, band(1), 1, 3}, {1, band(0), 2, 0}};
    QTest::newRow("fixed: of pins as near, the first row's colour")
        << fixed << Sightings{{0, 90, 30}, {1, 100, 30}} << Arrows{{1, band(0), 2, 0}};
    // Row 20's box starts at 475, inside; its arrow is brought up to the last band that fits.
    QTest::newRow("fixed: the lowest row that reaches the item")
        << fixed << Sightings{{20, 90, 10}} << Arrows{{1, band(6), 1, 20}};
    QTest::newRow("fixed: a row below the item is not counted") << fixed << Sightings{{21, 90, 10}} << Arrows{};
    QTest::newRow("fixed: not a number") << fixed << Sightings{{0, float(qQNaN()), 10}} << Arrows{};

    QTest::newRow("lens: inside the angle, no arrow") << lens << Sightings{{0, 29.9f, 10}} << Arrows{};
    QTest::newRow("lens: the edge of the angle is outside")
        << lens << Sightings{{0, 30, 10}, {1, -30, 10}} << Arrows{{-1, band(0), 1, 1}, {1, band(0), 1, 0}};
    QTest::newRow("lens: every row on the first band")
        << lens << Sightings{{0, 45, 10}, {7, 170, 5}, {30, 90, 20}} << Arrows{{1, band(0), 3, 7}};
    QTest::newRow("lens, level: elevation does not count")
        << lens << Sightings{{0, 45, 10, 20}} << Arrows{{1, band(0), 1, 0}};

    // Pitched up by 10 degrees the rows move down by f tan(10), 98 pixels: into band 1.
    QTest::newRow("tilt: pitched up, lower") << pitched(10) << Sightings{{0, 45, 10}} << Arrows{{1, band(1), 1, 0}};
    QTest::newRow("tilt: pitched up to a pin as high, level")
        << pitched(10) << Sightings{{0, 45, 10, 10}} << Arrows{{1, band(0), 1, 0}};
    // Pitched down by 30 degrees they move up 320 pixels: brought down to the top band inside.
    QTest::newRow("tilt: far above the item, at its top")
        << pitched(-30) << Sightings{{0, -45, 10}} << Arrows{{-1, band(-1), 1, 0}};
    QTest::newRow("tilt: far below the item, at its bottom")
        << pitched(40) << Sightings{{0, -45, 10}} << Arrows{{-1, band(6), 1, 0}};

    QTest::newRow("an item of no size has no edges")
        << PinLayout::View{QSizeF(), QRectF(), 0} << Sightings{{0, 90, 10}} << Arrows{};
}

void TestEdgeArrows::arrows()
{
    QFETCH(PinLayout::View, view);
    QFETCH(Sightings, sightings);
    QFETCH(Arrows, arrows);

    const PinLayout layout(view);
    EdgeArrows edges(layout, PinPainter::defaultLabelFont());
    for (const PinLayout::Sighting &sighting : qAsConst(sightings))
        edges.add(sighting);
    QCOMPARE(arrowsOf(edges.arrows()), arrows);
}

// Where the picture is fitted between bars, at its edges; where it is wider
// than the item, at the item's.
void TestEdgeArrows::tipsOnThePicturesEdges()
{
    for (const QRectF &picture : {QRectF(40.4, 0, 560, 480), QRectF(-100, -20, 840, 520)}) {
        const PinLayout layout({Vga, picture, 60});
        EdgeArrows edges(layout, PinPainter::defaultLabelFont());
        edges.add({0, -90, 10});
        edges.add({1, 90, 10});
        const QVector<EdgeArrows::Arrow> arrows = edges.arrows();
        QCOMPARE(arrows.size(), 2);
        QCOMPARE(arrows.at(0).tip.x(), qMax(int(std::ceil(picture.left())), 0));
        QCOMPARE(arrows.at(1).tip.x(), qMin(int(std::floor(picture.right())), 640));
    }
}

// The count beside each triangle, inside the view, on the arrow's line; as wide as it needs.
void TestEdgeArrows::labelsInsideTheEdges()
{
    const PinLayout layout({Vga, VgaPicture, 60});
    EdgeArrows edges(layout, QFont(QStringLiteral("Arial"), 40));
    for (int pin = 0; pin < 1000; ++pin)
        edges.add({pin, 90, 10});
    edges.add({0, -90, 10});
    const QVector<EdgeArrows::Arrow> arrows = edges.arrows();
    QCOMPARE(arrows.size(), 2);
    const QRect left = arrows.at(0).label;
    const QRect right = arrows.at(1).label;
    QVERIFY(left.left() > 0);
    QVERIFY(right.right() < 640);
    QCOMPARE(left.top() + left.height() / 2, band(0));
    QCOMPARE(right.top() + right.height() / 2, band(0));
    QVERIFY(right.width() > left.width());
}

void TestEdgeArrows::fromThePinPass_data()
{
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<Arrows>("arrows");

    // In row order, metres and azimuth, looking north through a lens of 60
    // degrees: rows 0 and 2 right, 1 and 3 left, 4 behind (right), 5 in view.
    QTest::newRow("off: none") << false << -1 << -1 << Arrows{};
    QTest::newRow("every pin outside the view")
        << true << -1 << -1 << Arrows{{-1, band(0), 2, 1}, {1, band(0), 3, 0}};
    QTest::newRow("beyond the distance: not counted")
        << true << 350 << -1 << Arrows{{-1, band(0), 1, 1}, {1, band(0), 2, 0}};
    QTest::newRow("only the nearest three, one of them in view")
        << true << -1 << 3 << Arrows{{-1, band(0), 1, 1}, {1, band(0), 1, 0}};
    QTest::newRow("none of the nearest") << true << -1 << 0 << Arrows{};
}

// The pins the pass counts: within the distance, among the nearest, outside the view.
void TestEdgeArrows::fromThePinPass()
{
    QFETCH(bool, shown);
    QFETCH(int, limit);
    QFETCH(int, maximum);
    QFETCH(Arrows, arrows);

    SkyglassCameraModel model;
    const QVector<QPair<qreal, qreal>> pins{{100, 90}, {200, 270}, {300, 100}, {400, 290}, {500, 175}, {50, 0}};
    const QStringList colours{"red", "blue", "", "", "", ""};
    for (int row = 0; row < pins.size(); ++row) {
        const QGeoCoordinate where = Observer.atDistanceAndAzimuth(pins.at(row).first, pins.at(row).second);
        model.append({{"latitude", where.latitude()}, {"longitude", where.longitude()},
                      {"infoBox", colours.at(row)}});
    }
    SightingCache cache;
    PinPainter painter(Observer, 0, limit, {Vga, VgaPicture, 60}, &cache);
    painter.setMaximumPins(maximum);
    painter.setOffscreenArrows(shown);
    const PinPainter::Pass pass = painter.plan(&model);
    QCOMPARE(arrowsOf(pass.arrows), arrows);
    if (!arrows.isEmpty()) {
        QCOMPARE(pass.arrows.first().colour, QColor(Qt::blue));
        QCOMPARE(pass.arrows.last().colour, QColor(Qt::red));
    }
}

QTEST_MAIN(TestEdgeArrows)
#include "tst_edgearrows.moc"
