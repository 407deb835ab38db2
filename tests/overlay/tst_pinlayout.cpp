/*
 * Checks the pin layout as plain arithmetic: which bearings count as seen, and where each box
 * lands. Each test feeds a view and a list of sightings to a fresh PinLayout and compares its
 * answer with rows from the matching data function. A field of view of 0 selects a fixed layout of
 * 4 pixels a degree about x = 320, with rows 20 apart that may overlap. Any other angle used here
 * projects through a pinhole and stacks boxes, nearest pin first, in rows 52 apart. With tilt
 * followed, pitch and elevation also shift the boxes.
 */
#include <pinlayout_p.h>

#include <QTest>
#include <QtMath>

#include <cmath>

namespace {

using Sightings = QVector<PinLayout::Sighting>;
// Each place as (model row, box centre x, row line y), in drawing order.
using Places = QVector<QVector<int>>;

const QSizeF Vga(640, 480);
// The picture fills the item exactly, so cases about bars beside or above the picture have to
// build their own view.
const QRectF VgaPicture(0, 0, 640, 480);

// Where a pinhole of that angle across a picture 640 wide puts a pin `offset` degrees right.
int through60(qreal offset)
{
    // Dividing by tan 30 puts the edges of the 60 degree lens at columns 0 and 640. For 20 degrees
    // it gives 320 + 201.7, rounded to 522.
    return qRound(320 + 320 * std::tan(qDegreesToRadians(offset)) / std::tan(qDegreesToRadians(30.0)));
}

// The pin offset degrees right whose column through that lens is x.
float offsetAt(int x)
{
    // This is the inverse of through60, so a case can name the column it wants: x = 350 gives
    // about 3.1 degrees, which projects back to 350.
    return float(qRadiansToDegrees(std::atan((x - 320) * std::tan(qDegreesToRadians(30.0)) / 320)));
}

// Reduces each place to three integers so that expected values can be written as literals. The
// order is kept, because drawing order is part of what is tested.
Places placesOf(const QVector<PinLayout::Place> &places)
{
    Places out;
    for (const PinLayout::Place &place : places)
        out.append({place.pin.row, place.centre.x(), place.centre.y()});
    return out;
}

} // namespace

// QFETCH and addColumn need these types known to the meta-type system. Boxes needs no such line,
// since Qt already knows QRect and vectors of it.
Q_DECLARE_METATYPE(PinLayout::View)
Q_DECLARE_METATYPE(Sightings)
Q_DECLARE_METATYPE(Places)
using Boxes = QVector<QRect>;

class TestPinLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sees_data();
    void sees();
    void places_data();
    void places();
    void boxes_data();
    void boxes();
    void noBoxCoversAnother_data();
    void noBoxCoversAnother();
};

void TestPinLayout::sees_data()
{
    QTest::addColumn<qreal>("fieldOfView");
    QTest::addColumn<float>("offset");
    QTest::addColumn<bool>("seen");

    QTest::newRow("fixed: straight ahead") << 0.0 << 0.f << true;
    QTest::newRow("fixed: 79.9 right") << 0.0 << 79.9f << true;
    // 320 + 4 * 80 is 640, the first column past the window. On the left, -80 would give column 0
    // but is outside as well, so both limits are exclusive.
    QTest::newRow("fixed: 80 right is the edge, outside") << 0.0 << 80.f << false;
    QTest::newRow("fixed: 79.9 left") << 0.0 << -79.9f << true;
    QTest::newRow("fixed: 80 left is outside") << 0.0 << -80.f << false;
    QTest::newRow("fixed: behind") << 0.0 << 180.f << false;
    // Every ordered comparison with a NaN is false, so a check that only rejects offsets beyond a
    // limit would let this one through.
    QTest::newRow("fixed: not a number") << 0.0 << float(qQNaN()) << false;
    QTest::newRow("lens: just inside the right edge") << 60.0 << 29.9f << true;
    QTest::newRow("lens: the right edge is outside") << 60.0 << 30.f << false;
    QTest::newRow("lens: the left edge is outside") << 60.0 << -30.f << false;
    QTest::newRow("lens: not a number") << 60.0 << float(qQNaN()) << false;
}

void TestPinLayout::sees()
{
    QFETCH(qreal, fieldOfView);
    QFETCH(float, offset);
    QFETCH(bool, seen);

    // The tilt fields are not given here, so these rows cover only the horizontal limit.
    QCOMPARE(PinLayout({Vga, VgaPicture, fieldOfView}).sees(offset), seen);
}

void TestPinLayout::places_data()
{
    QTest::addColumn<PinLayout::View>("view");
    QTest::addColumn<Sightings>("sightings"); // as the pin pass keeps them: in row order, each seen
    QTest::addColumn<Places>("places");

    const PinLayout::View fixed{Vga, VgaPicture, 0};
    const PinLayout::View lens{Vga, VgaPicture, 60};

    // The row line lies 2 pixels below the top of its box: 77 here, 75 in the box tests.
    QTest::newRow("fixed: straight ahead") << fixed << Sightings{{0, 0, 100}} << Places{{0, 320, 77}};
    QTest::newRow("fixed: right and left, 4 pixels a degree")
        << fixed << Sightings{{0, 10, 100}, {1, -10, 100}} << Places{{0, 360, 77}, {1, 280, 97}};
    // 319.6 becomes 319 and 320.4 becomes 320: the fraction is dropped, whereas the lens cases
    // round to the nearest pixel.
    QTest::newRow("fixed: truncated toward the centre")
        << fixed << Sightings{{0, -0.1f, 1}, {1, 0.1f, 1}} << Places{{0, 319, 77}, {1, 320, 97}};
    QTest::newRow("fixed: at the window's edges")
        << fixed << Sightings{{0, -79.9f, 1}, {1, 79.9f, 1}} << Places{{0, 0, 77}, {1, 639, 97}};
    QTest::newRow("fixed: across north, the offset is already reduced")
        << fixed << Sightings{{0, 15, 1}, {1, -20, 1}} << Places{{0, 380, 77}, {1, 240, 97}};
    // The line is 77 + 20 * row, so model row 2 stands at 117 even though row 1 has no sighting.
    QTest::newRow("fixed: row lines follow model rows, gaps stay")
        << fixed << Sightings{{0, 0, 1}, {2, 0, 1}} << Places{{0, 320, 77}, {2, 320, 117}};
    QTest::newRow("fixed: nothing to place") << fixed << Sightings{} << Places{};

    QTest::newRow("lens: straight ahead") << lens << Sightings{{0, 0, 100}} << Places{{0, 320, 77}};
    // The centres are 62 and 578, far enough apart to share the top row. Row 1 comes first in the
    // result because it is nearer, 200 against 300.
    QTest::newRow("lens: both sides, side by side")
        << lens << Sightings{{0, 25, 300}, {1, -25, 200}}
        << Places{{1, through60(-25), 77}, {0, through60(25), 77}};
    QTest::newRow("lens: across north, overlapping: the nearer one on top")
        << lens << Sightings{{0, -5, 200}, {1, 5, 100}} << Places{{1, through60(5), 77}, {0, through60(-5), 129}};
    QTest::newRow("lens: just inside the edge")
        << lens << Sightings{{0, 29.9f, 1}} << Places{{0, through60(29.9), 77}};
    // The pin at 28 degrees has its centre at 615, but its box is shifted in to start at 440. That
    // clears the first box, which ends at 420, so it returns to the top row.
    QTest::newRow("lens: stacked downward while boxes overlap")
        << lens << Sightings{{0, 0, 100}, {1, 5, 200}, {2, 10, 300}, {3, 28, 400}}
        << Places{{0, 320, 77}, {1, through60(5), 129}, {2, through60(10), 181}, {3, through60(28), 77}};
    // The pin at -10 covers 122 to 322 and meets the first box and also the second, which starts
    // at 318, so it drops to the third row. The pin at 20 starts at 422 and fits beside the first.
    QTest::newRow("lens: a farther pin takes a higher row that is free")
        << lens << Sightings{{0, 0, 100}, {1, 10, 200}, {2, -10, 300}, {3, 20, 400}}
        << Places{{0, 320, 77}, {1, through60(10), 129}, {2, through60(-10), 181}, {3, through60(20), 77}};
    // The second box starts at 420, exactly where the first ends. Touching edges do not count as
    // overlap.
    QTest::newRow("lens: boxes exactly one box apart share a row")
        << lens << Sightings{{0, 0, 100}, {1, float(qRadiansToDegrees(std::atan(200 * std::tan(M_PI / 6) / 320))), 200}}
        << Places{{0, 320, 77}, {1, 520, 77}};
    // The third row would span 179 to 229, one pixel more than the height of 228, so that pin gets
    // no place.
    QTest::newRow("lens: a box too low for the item is left out")
        << PinLayout::View{QSizeF(640, 228), QRectF(0, 0, 640, 228), 60}
        << Sightings{{0, 0, 100}, {1, 1, 200}, {2, 2, 300}}
        << Places{{0, 320, 77}, {1, through60(1), 129}};
    // The second box ends at 177, exactly the height. Room goes to the nearest pins, so row 0, the
    // farthest, is the one dropped.
    QTest::newRow("lens: the second row just fits")
        << PinLayout::View{QSizeF(640, 177), QRectF(0, 0, 640, 177), 60}
        << Sightings{{0, 0, 300}, {1, 1, 100}, {2, 2, 200}}
        << Places{{1, through60(1), 77}, {2, through60(2), 129}};
    QTest::newRow("lens: no row at all")
        << PinLayout::View{QSizeF(640, 124), QRectF(0, 0, 640, 124), 60} << Sightings{{0, 0, 100}} << Places{};
    // Following the tilt, f = 320 / tan(30 degrees) = 554.26 pixels.
    const auto tilted = [](qreal pitch, qreal roll) { return PinLayout::View{Vga, VgaPicture, 60, true, pitch, roll}; };
    QTest::newRow("tilt: level, as without it") << tilted(0, 0) << Sightings{{0, 20, 100}}
                                                << Places{{0, through60(20), 77}};
    // f tan 10 is 97.7, rounded to 98. The column changes too: pitch shortens the depth by cos 10,
    // so 201.7 becomes 204.9 and x is 525 instead of 522.
    QTest::newRow("tilt: looking 10 up, everything moves down by f tan 10")
        << tilted(10, 0) << Sightings{{0, 0, 100}, {1, 20, 100}} << Places{{0, 320, 77 + 98}, {1, 525, 77 + 98}};
    // The box now starts at -3, above the picture, and is still placed: leaving the top does not
    // drop a pin.
    QTest::newRow("tilt: looking 8 down, everything moves up")
        << tilted(-8, 0) << Sightings{{0, 0, 100}} << Places{{0, 320, 77 - 78}};
    QTest::newRow("tilt: 5 above the horizon stands f tan 5 higher")
        << tilted(0, 0) << Sightings{{0, 0, 100, 5}} << Places{{0, 320, 77 - 48}};
    QTest::newRow("tilt: 5 above the horizon through a lens looking 10 up")
        << tilted(10, 0) << Sightings{{0, 20, 100, 5}} << Places{{0, 522, 77 + 49}};
    // Equal to the level result, so whoever paints must turn the whole layer by the roll.
    QTest::newRow("tilt: the roll is the painter's, not the layout's")
        << tilted(0, 30) << Sightings{{0, 20, 100}} << Places{{0, through60(20), 77}};
    QTest::newRow("no tilt: pitch and elevation are ignored")
        << PinLayout::View{Vga, VgaPicture, 60, false, 10, 30} << Sightings{{0, 20, 100, 5}}
        << Places{{0, through60(20), 77}};
    // The picture starts at 320 in a wider item, so the column is 320 + 522 = 842.
    QTest::newRow("lens: projected onto the painted picture, not the item")
        << PinLayout::View{QSizeF(1280, 480), QRectF(320, 0, 640, 480), 60} << Sightings{{0, 20, 1}}
        << Places{{0, 320 + through60(20), 77}};
}

void TestPinLayout::places()
{
    QFETCH(PinLayout::View, view);
    QFETCH(Sightings, sightings);
    QFETCH(Places, places);

    QCOMPARE(placesOf(PinLayout(view).place(sightings)), places);
}

void TestPinLayout::boxes_data()
{
    QTest::addColumn<PinLayout::View>("view");
    QTest::addColumn<Sightings>("sightings");
    QTest::addColumn<Boxes>("boxes"); // in drawing order

    const PinLayout::View fixed{Vga, VgaPicture, 0};
    const PinLayout::View lens{Vga, VgaPicture, 60};
    const QSize large(300, 60);

    QTest::newRow("fixed: the smallest box, 100 either side")
        << fixed << Sightings{{0, 0, 100}} << Boxes{{220, 75, 200, 50}};
    // Half of 300 on either side of 320 gives a left edge of 170; the top stays at 75, so extra
    // height only grows downward.
    QTest::newRow("fixed: a larger box grows about its column")
        << fixed << Sightings{{0, 0, 100, 0, large}} << Boxes{{170, 75, 300, 60}};
    QTest::newRow("fixed: shifted in at the left edge")
        << fixed << Sightings{{0, -79.9f, 1}} << Boxes{{0, 75, 200, 50}};
    QTest::newRow("fixed: shifted in at the right edge")
        << fixed << Sightings{{0, 79.9f, 1, 0, large}} << Boxes{{340, 75, 300, 60}};
    // A box of 700 cannot fit into 640, so the left edge wins and the right side runs over.
    QTest::newRow("fixed: wider than the picture, from its left edge")
        << fixed << Sightings{{0, 10, 1, 0, QSize(700, 50)}} << Boxes{{0, 75, 700, 50}};
    // The column is 320 - 4 * 30 = 200, so the box would start at 100; it is shifted to the
    // picture's left edge at 320, not the item's.
    QTest::newRow("fixed: inside a picture narrower than the item")
        << PinLayout::View{QSizeF(1280, 480), QRectF(320, 0, 640, 480), 0} << Sightings{{0, -30, 1}}
        << Boxes{{320, 75, 200, 50}};
    PinLayout::View fitted{QSizeF(480, 640), QRectF(0, 140, 480, 360), 0};
    fitted.top = 140;
    // The fixed scale ignores the item's width: 320 - 80 = 240 gives a left edge of 140. The top
    // of 140 is added to 75 and 95.
    QTest::newRow("fixed: fitted, from the picture's top")
        << fitted << Sightings{{0, -20, 1}, {1, -20, 1}} << Boxes{{140, 215, 200, 50}, {140, 235, 200, 50}};

    // Unshifted, the first box would start at 539 and miss the second, which ends at 450. Shifted
    // in to 440 it overlaps, so the second must go one row down.
    QTest::newRow("lens: shifted in, then stacked where it is drawn")
        << lens << Sightings{{0, 29.9f, 100}, {1, offsetAt(350), 200}}
        << Boxes{{440, 75, 200, 50}, {250, 127, 200, 50}};
    // A height of 60 from 75 reaches 135, past the second row's start at 127, so the next pin goes
    // to the third row at 179.
    QTest::newRow("lens: a higher box covers two rows")
        << lens << Sightings{{0, 0, 100, 0, QSize(200, 60)}, {1, 1, 200}, {2, 2, 300}}
        << Boxes{{220, 75, 200, 60}, {230, 179, 200, 50}, {239, 231, 200, 50}};
    // From 127 the box of 60 would end at 187, below 177. Skipping it does not end the pass: the
    // farther pin of height 50 takes that row.
    QTest::newRow("lens: a box of two rows where only one is left is left out")
        << PinLayout::View{QSizeF(640, 177), QRectF(0, 0, 640, 177), 60}
        << Sightings{{0, 0, 100}, {1, 1, 200, 0, QSize(200, 60)}, {2, 2, 300}}
        << Boxes{{220, 75, 200, 50}, {239, 127, 200, 50}};
    PinLayout::View fittedLens{QSizeF(480, 640), QRectF(0, 140, 480, 360), 60};
    fittedLens.top = 140;
    // Half the picture is 240 wide, so f is 415.7 and 1 degree moves the box by 7 pixels, from 140
    // to 147.
    QTest::newRow("lens: fitted, from the picture's top")
        << fittedLens << Sightings{{0, 0, 100}, {1, 1, 200}} << Boxes{{140, 215, 200, 50}, {147, 267, 200, 50}};
}

void TestPinLayout::boxes()
{
    QFETCH(PinLayout::View, view);
    QFETCH(Sightings, sightings);
    QFETCH(Boxes, boxes);

    Boxes placed;
    for (const PinLayout::Place &place : PinLayout(view).place(sightings))
        placed.append(place.box);
    QCOMPARE(placed, boxes);
}

void TestPinLayout::noBoxCoversAnother_data()
{
    QTest::addColumn<qreal>("pitch");
    QTest::addColumn<Sightings>("sightings"); // nearest first

    // f tan e = 52 pixels, one row: f = 320 / tan(30 degrees).
    const float oneRowUp = float(qRadiansToDegrees(std::atan(52 / (320 / std::tan(M_PI / 6)))));
    // Stacked one row down and then raised by 52, the farther box would land exactly on the nearer
    // one, so elevation has to count during the stacking.
    QTest::newRow("a farther pin one row higher, level")
        << 0.0 << Sightings{{0, 0, 100}, {1, 1, 200, oneRowUp}};
    QTest::newRow("a farther pin one row higher, looking up")
        << 10.0 << Sightings{{0, 0, 100}, {1, 1, 200, oneRowUp}};
    // Raised by 26, the second box would span 49 to 99 in the first row or 101 to 151 in the
    // second; both cut into 75 to 125.
    QTest::newRow("a farther pin half a row higher")
        << 0.0 << Sightings{{0, 0, 100}, {1, 1, 200, oneRowUp / 2}, {2, 2, 300}};
    QTest::newRow("rising and falling, looking down")
        << -5.0 << Sightings{{0, 0, 100, 2}, {1, 3, 150, -1}, {2, -2, 200, 4}, {3, 1, 250, oneRowUp}, {4, 0, 300, -3}};
    QTest::newRow("a hillside, each higher than the last")
        << 3.0 << Sightings{{0, 0, 100}, {1, 1, 200, 1}, {2, 2, 300, 2}, {3, 3, 400, 3}, {4, 4, 500, 4},
                            {5, 5, 600, 5}, {6, 6, 700, 6}};
}

// Following the tilt, boxes are stacked where they are drawn: a pin raised
// by its elevation does not land on a nearer pin's box.
void TestPinLayout::noBoxCoversAnother()
{
    QFETCH(qreal, pitch);
    QFETCH(Sightings, sightings);

    const QVector<PinLayout::Place> places = PinLayout({Vga, VgaPicture, 60, true, pitch, 0}).place(sightings);
    // Without this, a layout that dropped the pins would pass, because the loops would have no
    // pair to compare.
    QVERIFY(places.size() > 1);
    for (int i = 0; i < places.size(); ++i) {
        for (int j = i + 1; j < places.size(); ++j) {
            QVERIFY2(!places.at(i).box.intersects(places.at(j).box),
                     qPrintable(QStringLiteral("rows %1 and %2").arg(places.at(i).pin.row).arg(places.at(j).pin.row)));
        }
    }
}

// No application object is created; the layout is called directly on plain values and these tests
// wait for no events.
QTEST_APPLESS_MAIN(TestPinLayout)
#include "tst_pinlayout.moc"
