#ifndef PINLAYOUT_P_H
#define PINLAYOUT_P_H

#include "skyglassexport_p.h"

#include <QHash>
#include <QPair>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QVector>

#include <cmath>
#include <vector>

/*
 * Where the pin pass puts the boxes of the pins it sees. A pure function of
 * the view and of each pin's direction and distance, so it runs as well on a
 * copy of the pins as on the model.
 *
 * Without a field of view the layout is in fixed item pixels: straight ahead
 * is x = 320, 4 pixels per degree, less than 80 degrees either way; the row
 * line of model row r is 77 + 20 r, and boxes of neighbouring rows overlap.
 *
 * With a field of view each pin is projected through a pinhole lens onto the
 * painted viewfinder picture and shown only inside that angle. Nearer pins
 * are placed first, each in the highest row, from row line 77 down, where its
 * box covers no box already placed; a pin whose box fits in no row above the
 * item's bottom edge is left out; a box higher than a row takes as many rows
 * as it covers.
 *
 * Each box is as large as its label needs (Sighting::box, at least 200 x 50)
 * and is kept inside the painted picture: one that would cross its left or
 * right edge is shifted in, and the shifted boxes are the ones stacked. Rows
 * start View::top below the item's top edge. A box that cannot reach the item
 * is left out.
 *
 * Following the tilt (with a field of view), the rows are measured from the
 * horizon line: pitched up by p, every box moves down by f tan(p), f being
 * the lens's focal length in pixels, (picture width / 2) / tan(fieldOfView / 2);
 * a pin seen e degrees above the horizon stands f tan(e) higher; and a pin
 * stands on the column where its landmark lies through the pitched lens,
 * f tan(a) / (cos p + tan e sin p / cos a) right of the centre for a pin a
 * degrees right. The roll is the painter's (PinPainter), not the layout's.
 * Boxes are stacked where they are drawn, pitch and elevation included, so
 * that no box covers another.
 */
class SKYGLASS_TEST_EXPORT PinLayout
{
public:
    static constexpr QSize SmallestBox{200, 50};
    //! A box starts this far above its row line.
    static constexpr int BoxAboveRowLine = 2;
    //! The rows of stacked boxes, top to top.
    static constexpr int StackedRowSpacing = 52;

    struct Sighting {
        int row;        // in the model
        float offset;   // degrees right of the view direction, (-180, 180]
        float distance; // metres
        float elevation = 0; // degrees above the device's horizon
        QSize box = SmallestBox; // what the label needs
    };
    struct Place {
        Sighting pin;
        QPoint centre;  // x: the pin's column; y: its row line
        QRect box;      // where the box is drawn, shifted inside the picture
        QPoint landmark; // where the landmark lies: its column, on the horizon (or, following the tilt, at its elevation)
    };
    struct View {
        QSizeF item;
        QRectF picture;         // the painted viewfinder picture, item pixels
        qreal fieldOfView = 0;  // horizontal degrees the picture spans; 0: the fixed layout
        // With a field of view: the pins follow the device's pitch (degrees above
        // the horizon) and roll (degrees clockwise as the user sees the screen).
        bool followTilt = false;
        qreal pitch = 0;
        qreal roll = 0;
        qreal top = 0; // where the rows start: the picture's top where it is fitted between bars
    };

    // Whether the tilt moves the pins: followTilt with a field of view.
    bool isTilted() const { return view.followTilt && view.fieldOfView > 0; }
    // The centre of the painted picture, about which the pins turn with the roll.
    QPointF pivot() const { return view.picture.center(); }
    qreal roll() const { return isTilted() ? view.roll : 0; }

    explicit PinLayout(const View &view);

    // Whether a pin that many degrees right of the view direction can be shown.
    // Inline, as are the Stacking's answers below that are most often kept:
    // a pass asks them for every pin it looks at.
    bool sees(float offset) const
    {
        // NaN fails either way. Without a field of view, the same as
        // truncating the offset and keeping -79..79.
        if (view.fieldOfView > 0)
            return std::abs(offset) < halfAngle;
        return offset > -HalfWindow && offset < HalfWindow;
    }
    // Whether pins are projected through a lens (a field of view), nearest placed first.
    bool isProjected() const { return view.fieldOfView > 0; }
    // Sightings in row order (or, when projected, nearest first: the order it
    // places them in), each one that sees() accepts; places in drawing order.
    QVector<Place> place(QVector<Sighting> sightings) const;

    // Projected pins placed one at a time, nearest first, as place() does.
    // A box takes the first free place in its column, from its row line down;
    // only the boxes that reach the item are kept (places()).
    class Stacking
    {
    public:
        explicit Stacking(const PinLayout &layout);
        // Whether a box of the smallest size would find a free place that is
        // not below the item: else no box of that pin can be seen, and it need
        // not be measured.
        bool couldLand(const Sighting &pin, int column);
        void add(const Sighting &pin) { add(pin, column(pin)); }
        void add(const Sighting &pin, int column);
        // Where the pin's box is centred, and its landmark lies: a pass asks
        // couldLand() and add() for the same pin with it.
        int column(const Sighting &pin) const;
        // The same, given the tangent of the pin's offset worked out from
        // the unrounded bearing (within a millionth of 1 + tangent squared).
        int column(const Sighting &pin, qreal tangent) const;
        // Whether no farther pin, seen between those elevations, would find a
        // place for a box inside the item any more, so that a long list of
        // farther pins need not be looked at.
        bool isFull(float lowest, float highest)
        {
            if (fullFor != taken.size() || fullLowest != lowest || fullHighest != highest)
                updateFull(lowest, highest);
            return full;
        }
        const QVector<Place> &places() const { return placed; }

    private:
        // The box at the pin's column and first row line, shifted inside the picture.
        QRect firstBox(const Sighting &pin, int column) const;
        int rowShift(float elevation) const;
        bool isFree(const QRect &box) const;
        void take(const QRect &box);
        bool reaches(const QRect &box) const;
        using Lefts = std::vector<QPair<int, int>>; // first and last, inclusive
        static bool covers(const Lefts &blocked, int left);
        static bool meets(int top, const QRect &box);
        static QPair<int, int> blockedBy(const QRect &box);
        static void block(Lefts *blocked, int top, const QRect &box);
        // Adds the range, joined with those it meets.
        static void join(Lefts *blocked, QPair<int, int> range);
        bool hasRoom(const Lefts &blocked) const;
        Lefts blockedAt(int top) const;
        struct Blocked {
            QVector<Lefts> rows;
            Lefts everyRow;
        };
        // Level, or without altitudes, every pin asks for the same top.
        const Blocked &blockedRows(int firstTop)
        {
            return lastBlocked && lastTop == firstTop ? *lastBlocked : blockedRowsAt(firstTop);
        }
        const Blocked &blockedRowsAt(int firstTop);
        void joinRows(int firstTop, Blocked *blocked);
        void joinRowsWith(int firstTop, const QRect &box, Blocked *blocked);
        int rowsAbove(int firstTop) const;
        static void common(const Lefts &a, const Lefts &b, Lefts *both);
        void updateFull(float lowest, float highest);
        bool isFullNow(float lowest, float highest);

        const PinLayout &layout;
        int rows;
        int firstRowLine;
        QRectF reach;          // the item in the pin layer
        // The lefts (shifted inside the picture) and tops, first and last, at
        // which a box of the smallest size reaches the item.
        QPair<int, int> reachingLefts;
        QPair<int, int> reachingTops;
        QVector<QRect> taken;  // every box placed, where it is drawn
        QVector<Place> placed; // those of them that reach the item
        QHash<int, Blocked> blockedFrom; // by the first row's top
        int lastTop = 0;
        const Blocked *lastBlocked = nullptr; // in blockedFrom, at lastTop
        Lefts scratch;
        Lefts gainedScratch;
        bool full = false;
        int fullFor = -1;      // how many boxes were taken when `full` was found
        float fullLowest = 0;
        float fullHighest = 0;
    };

    // Whether a box on that sighting's row line can reach the item in the
    // fixed layout, whatever its size.
    bool mayReach(const Sighting &pin) const;

    const View &geometry() const { return view; }
    // Where the rows start, level: the row line of model row 0 in the fixed
    // layout, the first row's when projected.
    int firstRowLine() const;
    // The row line a box of that pin takes first: its model row's in the
    // fixed layout; projected, the first, which following the tilt the pitch
    // and the pin's elevation move.
    int firstRowLine(const Sighting &pin) const;

private:
    QVector<Place> placeFixed(const QVector<Sighting> &sightings) const;
    QVector<Place> placeProjected(QVector<Sighting> sightings) const;
    int fixedRowLine(const Sighting &pin) const;
    // The item's rectangle in the pin layer, turned with the roll: its bounding box.
    QRectF itemInLayer() const;
    qreal focalLength() const;
    // The box of a pin at that column and row line, shifted inside the picture.
    QRect boxAt(const Sighting &pin, const QPoint &centre) const;
    // The left edge of a box that wide centred on that column, shifted inside the picture.
    int boxLeft(int width, int column) const;
    int pictureLeft() const;
    int pictureRight() const;
    // Item pixels right of the picture's centre, and below the level row line.
    qreal across(const Sighting &pin) const;
    qreal down(const Sighting &pin) const;
    QPoint landmarkOf(const Sighting &pin, int column) const;

    static constexpr float HalfWindow = 80; // degrees either way, without a field of view

    View view;
    float halfAngle; // of the field of view, degrees
    qreal focal; // pixels
    int leftEdge;
    int rightEdge;
};

#endif
