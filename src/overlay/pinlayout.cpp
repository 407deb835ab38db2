#include "pinlayout_p.h"

#include <QTransform>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int AheadX = 320;
constexpr double PixelsPerDegree = 4.0;
constexpr float HalfWindow = 80;
constexpr int FirstRowLine = 77;
constexpr int RowSpacing = 20;

// A box starts 2 pixels above its row line; the smallest reaches 48 below
// it, 100 either side of its centre.
constexpr int BoxAboveRowLine = 2;
constexpr int BoxBelowRowLine = PinLayout::SmallestBox.height() - BoxAboveRowLine;
constexpr int StackedRowSpacing = 52;

} // namespace

PinLayout::PinLayout(const View &view)
    : view(view)
{
}

bool PinLayout::sees(float offset) const
{
    // NaN fails either way. Without a field of view, the same as truncating
    // the offset and keeping -79..79.
    if (view.fieldOfView > 0)
        return std::abs(offset) < float(view.fieldOfView / 2);
    return offset > -HalfWindow && offset < HalfWindow;
}

bool PinLayout::isTilted() const
{
    return view.followTilt && view.fieldOfView > 0;
}

QVector<PinLayout::Place> PinLayout::place(QVector<Sighting> sightings) const
{
    if (isProjected())
        return placeProjected(std::move(sightings));
    return placeFixed(sightings);
}

QVector<PinLayout::Place> PinLayout::placeFixed(const QVector<Sighting> &sightings) const
{
    const QRectF item(QPointF(0, 0), view.item);
    QVector<Place> places;
    places.reserve(sightings.size());
    for (const Sighting &pin : sightings) {
        if (!mayReach(pin))
            continue;
        const QPoint centre(int(pin.offset * PixelsPerDegree + AheadX), fixedRowLine(pin));
        const QRect box = boxAt(pin, centre);
        if (item.isEmpty() || QRectF(box).intersects(item))
            places.append({pin, centre, box});
    }
    return places;
}

int PinLayout::fixedRowLine(const Sighting &pin) const
{
    return qRound(view.top) + FirstRowLine + RowSpacing * pin.row;
}

// Every box starts 2 pixels above its row line, whatever its size. An item
// of no size, as for boxAt(), keeps nothing out.
bool PinLayout::mayReach(const Sighting &pin) const
{
    return view.item.isEmpty() || fixedRowLine(pin) - BoxAboveRowLine < view.item.height();
}

QRectF PinLayout::itemInLayer() const
{
    const QRectF item(QPointF(0, 0), view.item);
    if (roll() == 0)
        return item;
    QTransform turn;
    turn.translate(pivot().x(), pivot().y());
    turn.rotate(roll());
    turn.translate(-pivot().x(), -pivot().y());
    return turn.mapRect(item);
}

QRect PinLayout::boxAt(const Sighting &pin, const QPoint &centre) const
{
    QRect box(QPoint(centre.x() - pin.box.width() / 2, centre.y() - BoxAboveRowLine), pin.box);
    // An item of no size shows nothing to keep the boxes in.
    if (view.picture.width() <= 0)
        return box;
    // The left edge wins over the right for a box wider than the picture.
    box.moveLeft(qMax(qMin(box.left(), pictureRight() - box.width()), pictureLeft()));
    return box;
}

int PinLayout::pictureLeft() const
{
    return int(std::ceil(view.picture.left()));
}

int PinLayout::pictureRight() const
{
    return int(std::floor(view.picture.right()));
}

QVector<PinLayout::Place> PinLayout::placeProjected(QVector<Sighting> sightings) const
{
    const auto nearer = [](const Sighting &a, const Sighting &b) { return a.distance < b.distance; };
    if (!std::is_sorted(sightings.cbegin(), sightings.cend(), nearer))
        std::stable_sort(sightings.begin(), sightings.end(), nearer);
    // The lowest and highest elevation from each pin on.
    QVector<QPair<float, float>> farther(sightings.size() + 1,
                                         {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()});
    for (int i = sightings.size() - 1; i >= 0; --i) {
        farther[i] = {qMin(farther.at(i + 1).first, sightings.at(i).elevation),
                      qMax(farther.at(i + 1).second, sightings.at(i).elevation)};
    }
    Stacking stacking(*this);
    for (int i = 0; i < sightings.size(); ++i) {
        if (stacking.isFull(farther.at(i).first, farther.at(i).second))
            break;
        stacking.add(sightings.at(i));
    }
    return stacking.places();
}

PinLayout::Stacking::Stacking(const PinLayout &layout)
    : layout(layout)
    , firstRowLine(qRound(layout.view.top) + FirstRowLine)
    , reach(layout.itemInLayer())
{
    const qreal room = layout.view.item.height() - qRound(layout.view.top) - BoxBelowRowLine - FirstRowLine;
    rows = qMax(int(std::floor(room / StackedRowSpacing)) + 1, 0);
}

int PinLayout::Stacking::column(const Sighting &pin) const
{
    return qRound(layout.view.picture.center().x() + layout.across(pin));
}

QRect PinLayout::Stacking::firstBox(const Sighting &pin, int column) const
{
    return layout.boxAt(pin, QPoint(column, firstRowLine)).translated(0, rowShift(pin.elevation));
}

// Pitched, and seen above or below the horizon, a box stands lower or higher.
int PinLayout::Stacking::rowShift(float elevation) const
{
    if (!layout.isTilted())
        return 0;
    Sighting seen{0, 0, 0, elevation};
    return qRound(layout.down(seen));
}

bool PinLayout::Stacking::couldLand(const Sighting &pin) const
{
    Sighting smallest = pin;
    smallest.box = SmallestBox;
    const QRect first = firstBox(smallest, column(pin));
    for (int row = 0; row < rows; ++row) {
        const QRect box = first.translated(0, StackedRowSpacing * row);
        if (box.top() >= reach.bottom())
            return false;
        if (isFree(box))
            return true;
    }
    return false;
}

void PinLayout::Stacking::add(const Sighting &pin)
{
    const int x = column(pin);
    const QRect first = firstBox(pin, x);
    // A box higher than a row covers the rows below it as well.
    const int covered = qMax(1, int(std::ceil(qreal(first.height()) / StackedRowSpacing)));
    for (int row = 0; row + covered <= rows; ++row) {
        const QRect box = first.translated(0, StackedRowSpacing * row);
        if (!isFree(box))
            continue;
        // One above the item still takes its place, so that the pins after
        // it stand where they would if it were seen.
        taken.append(box);
        if (reaches(box))
            placed.append({pin, QPoint(x, box.top() + BoxAboveRowLine), box});
        break;
    }
}

bool PinLayout::Stacking::isFree(const QRect &box) const
{
    return std::none_of(taken.cbegin(), taken.cend(), [&box](const QRect &other) { return other.intersects(box); });
}

bool PinLayout::Stacking::reaches(const QRect &box) const
{
    return QRectF(box).intersects(reach);
}

bool PinLayout::Stacking::isFull(float lowest, float highest)
{
    if (fullFor != taken.size() || fullLowest != lowest || fullHighest != highest) {
        full = isFullNow(lowest, highest);
        fullFor = taken.size();
        fullLowest = lowest;
        fullHighest = highest;
    }
    return full;
}

// A farther pin's box of the smallest size stands first where the rows start,
// moved by its elevation, then as many rows lower as it takes: where it can
// reach the item, one free place is enough for it to be seen.
bool PinLayout::Stacking::isFullNow(float lowest, float highest) const
{
    if (!(lowest <= highest))
        return true;
    const int highestTop = firstRowLine - BoxAboveRowLine + rowShift(layout.isTilted() ? highest : 0);
    const int lowestTop = firstRowLine - BoxAboveRowLine + rowShift(layout.isTilted() ? lowest : 0);
    const int reachTop = int(std::floor(reach.top())) - SmallestBox.height() + 1;
    const int reachBottom = int(std::ceil(reach.bottom())) - 1;
    for (int row = 0; row < rows; ++row) {
        const int from = qMax(highestTop + StackedRowSpacing * row, reachTop);
        const int to = qMin(lowestTop + StackedRowSpacing * row, reachBottom);
        if (from > to)
            continue;
        // A free place, if any, can be moved up until it meets the range's
        // top or the bottom of a box.
        if (hasRoomAt(from))
            return false;
        for (const QRect &box : taken) {
            const int top = box.top() + box.height();
            if (top > from && top <= to && hasRoomAt(top))
                return false;
        }
    }
    return true;
}

// Whether a box of the smallest size, shifted inside the picture, has a free
// place with its top there, reaching the item.
bool PinLayout::Stacking::hasRoomAt(int top) const
{
    const int width = SmallestBox.width();
    const int pictureLeft = layout.pictureLeft();
    const int pictureRight = qMax(layout.pictureRight() - width, pictureLeft);
    const int from = qMax(pictureLeft, int(std::floor(reach.left())) - width + 1);
    const int to = qMin(pictureRight, int(std::ceil(reach.right())) - 1);
    // The lefts at which a box would cover one taken already.
    QVector<QPair<int, int>> covered;
    for (const QRect &box : taken) {
        if (box.top() < top + SmallestBox.height() && top < box.top() + box.height())
            covered.append({box.left() - width + 1, box.left() + box.width() - 1});
    }
    std::sort(covered.begin(), covered.end());
    int left = from;
    for (const QPair<int, int> &range : qAsConst(covered)) {
        if (range.first > left)
            break;
        left = qMax(left, range.second + 1);
    }
    return left <= to;
}

qreal PinLayout::focalLength() const
{
    return view.picture.width() / 2 / std::tan(qDegreesToRadians(view.fieldOfView / 2));
}

qreal PinLayout::across(const Sighting &pin) const
{
    const qreal a = qDegreesToRadians(qreal(pin.offset));
    if (!isTilted())
        return focalLength() * std::tan(a);
    const qreal p = qDegreesToRadians(view.pitch);
    const qreal e = qDegreesToRadians(qreal(pin.elevation));
    return focalLength() * std::tan(a) / (std::cos(p) + std::tan(e) * std::sin(p) / std::cos(a));
}

qreal PinLayout::down(const Sighting &pin) const
{
    const qreal p = qDegreesToRadians(view.pitch);
    const qreal e = qDegreesToRadians(qreal(pin.elevation));
    return focalLength() * (std::tan(p) - std::tan(e));
}
