#include "pinlayout_p.h"

#include <QTransform>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int AheadX = 320;
constexpr double PixelsPerDegree = 4.0;
constexpr int FirstRowLine = 77;
constexpr int RowSpacing = 20;

// The smallest box reaches 48 pixels below its row line, 100 either side of
// its centre.
constexpr int BoxBelowRowLine = PinLayout::SmallestBox.height() - PinLayout::BoxAboveRowLine;

} // namespace

PinLayout::PinLayout(const View &view)
    : view(view)
    , halfAngle(float(view.fieldOfView / 2))
    , focal(view.picture.width() / 2 / std::tan(qDegreesToRadians(view.fieldOfView / 2)))
    , leftEdge(int(std::ceil(view.picture.left())))
    , rightEdge(int(std::floor(view.picture.right())))
{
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
            places.append({pin, centre, box, landmarkOf(pin, centre.x())});
    }
    return places;
}

int PinLayout::fixedRowLine(const Sighting &pin) const
{
    return qRound(view.top) + FirstRowLine + RowSpacing * pin.row;
}

int PinLayout::firstRowLine() const
{
    return qRound(view.top) + FirstRowLine;
}

int PinLayout::firstRowLine(const Sighting &pin) const
{
    if (!isProjected())
        return fixedRowLine(pin);
    return firstRowLine() + (isTilted() ? qRound(down(pin)) : 0);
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
    return QRect(QPoint(boxLeft(pin.box.width(), centre.x()), centre.y() - BoxAboveRowLine), pin.box);
}

int PinLayout::boxLeft(int width, int column) const
{
    const int left = column - width / 2;
    // An item of no size shows nothing to keep the boxes in.
    if (view.picture.width() <= 0)
        return left;
    // The left edge wins over the right for a box wider than the picture.
    return qMax(qMin(left, pictureRight() - width), pictureLeft());
}

int PinLayout::pictureLeft() const
{
    return leftEdge;
}

int PinLayout::pictureRight() const
{
    return rightEdge;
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
    const int width = SmallestBox.width();
    const int pictureLeft = layout.pictureLeft();
    reachingLefts = {qMax(pictureLeft, int(std::floor(reach.left())) - width + 1),
                     qMin(qMax(layout.pictureRight() - width, pictureLeft), int(std::ceil(reach.right())) - 1)};
    reachingTops = {int(std::floor(reach.top())) - SmallestBox.height() + 1, int(std::ceil(reach.bottom())) - 1};
    const qreal room = layout.view.item.height() - qRound(layout.view.top) - BoxBelowRowLine - FirstRowLine;
    rows = qMax(int(std::floor(room / StackedRowSpacing)) + 1, 0);
    // Rarely more than a few per row.
    taken.reserve(4 * rows);
    placed.reserve(4 * rows);
}

int PinLayout::Stacking::column(const Sighting &pin) const
{
    return qRound(layout.view.picture.center().x() + layout.across(pin));
}

// The offset is the bearing rounded to single precision, 4e-7 radians off at
// most, which moves a level pin by at most f (1 + t^2) 4e-7 pixels: the
// given tangent decides the column unless the place lies within ten times
// that of where the rounding turns (about one pin in a hundred).
int PinLayout::Stacking::column(const Sighting &pin, qreal tangent) const
{
    if (layout.isTilted())
        return column(pin);
    const qreal x = layout.view.picture.center().x() + layout.focalLength() * tangent;
    const qreal error = layout.focalLength() * (1 + tangent * tangent) * 4e-6;
    const int nearest = qRound(x - error);
    return nearest == qRound(x + error) ? nearest : column(pin);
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

bool PinLayout::Stacking::couldLand(const Sighting &pin, int column)
{
    const int top = firstRowLine - BoxAboveRowLine + rowShift(pin.elevation);
    return !covers(blockedRows(top).everyRow, layout.boxLeft(SmallestBox.width(), column));
}

bool PinLayout::Stacking::covers(const Lefts &blocked, int left)
{
    const auto after = std::upper_bound(blocked.cbegin(), blocked.cend(), left,
                                        [](int x, const QPair<int, int> &range) { return x < range.first; });
    return after != blocked.cbegin() && std::prev(after)->second >= left;
}

void PinLayout::Stacking::add(const Sighting &pin, int x)
{
    const QRect first = firstBox(pin, x);
    // A box higher than a row covers the rows below it as well.
    const int covered = qMax(1, int(std::ceil(qreal(first.height()) / StackedRowSpacing)));
    // Where one of the smallest size is free, the kept rows tell.
    const Blocked *blocked = first.size() == SmallestBox ? &blockedRows(first.top()) : nullptr;
    for (int row = 0; row + covered <= rows; ++row) {
        const QRect box = first.translated(0, StackedRowSpacing * row);
        if (blocked ? covers(blocked->rows.at(row), box.left()) : !isFree(box))
            continue;
        // One above the item still takes its place, so that the pins after
        // it stand where they would if it were seen.
        take(box);
        if (reaches(box))
            placed.append({pin, QPoint(x, box.top() + BoxAboveRowLine), box, layout.landmarkOf(pin, x)});
        break;
    }
}

void PinLayout::Stacking::take(const QRect &box)
{
    taken.append(box);
    for (auto known = blockedFrom.begin(); known != blockedFrom.end(); ++known) {
        for (int row = 0; row < rows; ++row)
            block(&known->rows[row], known.key() + StackedRowSpacing * row, box);
        joinRowsWith(known.key(), box, &*known);
    }
}

// QRect::intersects() for boxes, which are never empty, inline: a pass over
// many pins asks this for every row of every pin in view.
bool PinLayout::Stacking::isFree(const QRect &box) const
{
    return std::none_of(taken.cbegin(), taken.cend(), [&box](const QRect &other) {
        return other.left() <= box.right() && box.left() <= other.right() && other.top() <= box.bottom()
            && box.top() <= other.bottom();
    });
}

bool PinLayout::Stacking::reaches(const QRect &box) const
{
    return QRectF(box).intersects(reach);
}

void PinLayout::Stacking::updateFull(float lowest, float highest)
{
    full = isFullNow(lowest, highest);
    fullFor = taken.size();
    fullLowest = lowest;
    fullHighest = highest;
}

// A farther pin's box of the smallest size stands first where the rows start,
// moved by its elevation, then as many rows lower as it takes: where it can
// reach the item, one free place is enough for it to be seen.
bool PinLayout::Stacking::isFullNow(float lowest, float highest)
{
    if (!(lowest <= highest))
        return true;
    const int highestTop = firstRowLine - BoxAboveRowLine + rowShift(layout.isTilted() ? highest : 0);
    const int lowestTop = firstRowLine - BoxAboveRowLine + rowShift(layout.isTilted() ? lowest : 0);
    const Blocked &fromHighest = blockedRows(highestTop);
    for (int row = 0; row < rows; ++row) {
        const int highestInRow = highestTop + StackedRowSpacing * row;
        const int from = qMax(highestInRow, reachingTops.first);
        const int to = qMin(lowestTop + StackedRowSpacing * row, reachingTops.second);
        if (from > to)
            continue;
        // A free place, if any, can be moved up until it meets the range's
        // top or the bottom of a box.
        if (hasRoom(from == highestInRow ? fromHighest.rows.at(row) : blockedAt(from)))
            return false;
        // Level, or all farther pins at one elevation, the range is one top.
        if (from == to)
            continue;
        for (const QRect &box : qAsConst(taken)) {
            const int top = box.top() + box.height();
            if (top > from && top <= to && hasRoom(blockedAt(top)))
                return false;
        }
    }
    return true;
}

// Whether a box of the smallest size, shifted inside the picture, has a free
// place where those lefts are blocked, reaching the item.
bool PinLayout::Stacking::hasRoom(const Lefts &blocked) const
{
    const int from = reachingLefts.first;
    const int to = reachingLefts.second;
    const auto covering = std::find_if(blocked.cbegin(), blocked.cend(),
                                       [from](const QPair<int, int> &range) { return range.second >= from; });
    if (covering == blocked.cend() || covering->first > from)
        return from <= to;
    return covering->second + 1 <= to;
}

// The lefts at which a box of the smallest size with its top there would
// cover a box taken already: joined ranges, in order.
PinLayout::Stacking::Lefts PinLayout::Stacking::blockedAt(int top) const
{
    Lefts blocked;
    for (const QRect &box : qAsConst(taken))
        block(&blocked, top, box);
    return blocked;
}

// Whether a box of the smallest size with its top there would meet `box` at some left.
bool PinLayout::Stacking::meets(int top, const QRect &box)
{
    return box.top() < top + SmallestBox.height() && top < box.top() + box.height();
}

// The lefts at which a box of the smallest size would cover `box`, if it meets it.
QPair<int, int> PinLayout::Stacking::blockedBy(const QRect &box)
{
    return {box.left() - SmallestBox.width() + 1, box.left() + box.width() - 1};
}

void PinLayout::Stacking::block(Lefts *blocked, int top, const QRect &box)
{
    if (meets(top, box))
        join(blocked, blockedBy(box));
}

void PinLayout::Stacking::join(Lefts *blocked, QPair<int, int> range)
{
    auto at = std::lower_bound(blocked->begin(), blocked->end(), range);
    // Joined with the ranges it meets on either side.
    while (at != blocked->begin() && std::prev(at)->second + 1 >= range.first) {
        --at;
        range = {at->first, qMax(at->second, range.second)};
        at = blocked->erase(at);
    }
    while (at != blocked->end() && at->first <= range.second + 1) {
        range.second = qMax(range.second, at->second);
        at = blocked->erase(at);
    }
    blocked->insert(at, range);
}

// Of each row, from the first box's top down, and where every row above the
// item's bottom is blocked; kept and brought up to date as boxes are taken,
// since the pins after them ask for the same few tops.
const PinLayout::Stacking::Blocked &PinLayout::Stacking::blockedRowsAt(int firstTop)
{
    auto known = blockedFrom.find(firstTop);
    if (known == blockedFrom.end()) {
        Blocked blocked;
        blocked.rows.resize(rows);
        for (int row = 0; row < rows; ++row)
            blocked.rows[row] = blockedAt(firstTop + StackedRowSpacing * row);
        // Which may move the others.
        known = blockedFrom.insert(firstTop, blocked);
        joinRows(firstTop, &*known);
    }
    lastTop = firstTop;
    lastBlocked = &*known;
    return *known;
}

void PinLayout::Stacking::joinRows(int firstTop, Blocked *blocked)
{
    Lefts &every = blocked->everyRow;
    every.clear();
    every.push_back({std::numeric_limits<int>::min(), std::numeric_limits<int>::max()});
    for (int row = 0; row < rowsAbove(firstTop); ++row) {
        common(every, blocked->rows.at(row), &scratch);
        every.swap(scratch);
    }
}

// Once `box` is taken: the rows it meets are blocked across its range, so
// every row is blocked where it was, and across those lefts of the range
// that all the other rows block already.
void PinLayout::Stacking::joinRowsWith(int firstTop, const QRect &box, Blocked *blocked)
{
    const int above = rowsAbove(firstTop);
    // Without a row above the item's bottom, every left is blocked already.
    if (above == 0)
        return;
    Lefts &gained = gainedScratch;
    gained.assign(1, blockedBy(box));
    // From the lowest row up: the lower rows have more room, and one free place ends it.
    for (int row = above - 1; row >= 0 && !gained.empty(); --row) {
        if (meets(firstTop + StackedRowSpacing * row, box))
            continue;
        common(gained, blocked->rows.at(row), &scratch);
        gained.swap(scratch);
    }
    for (const QPair<int, int> &range : qAsConst(gained))
        join(&blocked->everyRow, range);
}

// The rows from that first top on that start above the item's bottom.
int PinLayout::Stacking::rowsAbove(int firstTop) const
{
    int row = 0;
    while (row < rows && firstTop + StackedRowSpacing * row < reach.bottom())
        ++row;
    return row;
}

// The lefts in both, into `both`, whose memory is used again.
void PinLayout::Stacking::common(const Lefts &a, const Lefts &b, Lefts *both)
{
    both->clear();
    if (a.empty())
        return;
    // Those of b that end before the first of a starts meet none of a.
    auto j = std::lower_bound(b.cbegin(), b.cend(), a.front().first,
                              [](const QPair<int, int> &range, int left) { return range.second < left; });
    for (auto i = a.cbegin(); i != a.cend() && j != b.cend();) {
        const int first = qMax(i->first, j->first);
        const int last = qMin(i->second, j->second);
        if (first <= last)
            both->push_back({first, last});
        if (i->second < j->second)
            ++i;
        else
            ++j;
    }
}

qreal PinLayout::focalLength() const
{
    return focal;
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

// Level, the horizon crosses the middle of the picture.
QPoint PinLayout::landmarkOf(const Sighting &pin, int column) const
{
    return QPoint(column, qRound(view.picture.center().y() + (isTilted() ? down(pin) : 0)));
}
