#include "pinlayout_p.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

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
    QVector<Place> places;
    places.reserve(sightings.size());
    for (const Sighting &pin : sightings) {
        const QPoint centre(int(pin.offset * PixelsPerDegree + AheadX),
                            qRound(view.top) + FirstRowLine + RowSpacing * pin.row);
        places.append({pin, centre, boxAt(pin, centre)});
    }
    return places;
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
    Stacking stacking(*this);
    for (const Sighting &pin : qAsConst(sightings)) {
        if (stacking.isFull())
            break;
        stacking.add(pin);
    }
    return stacking.places();
}

PinLayout::Stacking::Stacking(const PinLayout &layout)
    : layout(layout)
{
    const qreal room = layout.view.item.height() - qRound(layout.view.top) - BoxBelowRowLine - FirstRowLine;
    rows.resize(qMax(int(std::floor(room / StackedRowSpacing)) + 1, 0));
    full = rows.isEmpty();
}

void PinLayout::Stacking::add(const Sighting &pin)
{
    const int x = qRound(layout.view.picture.center().x() + layout.across(pin));
    const int firstRowLine = qRound(layout.view.top) + FirstRowLine;
    const QRect level = layout.boxAt(pin, QPoint(x, firstRowLine));
    // A box higher than a row covers the rows below it as well.
    const int covered = qMax(1, int(std::ceil(qreal(level.height()) / StackedRowSpacing)));
    for (int first = 0; first + covered <= rows.size(); ++first) {
        const auto begin = rows.begin() + first;
        if (!std::all_of(begin, begin + covered, [&level](const Row &row) { return isFree(row, level); }))
            continue;
        for (auto row = begin; row != begin + covered; ++row)
            row->append({level.left(), level.left() + level.width()});
        const int rowLine = firstRowLine + StackedRowSpacing * first;
        const QPoint centre(x, rowLine + (layout.isTilted() ? qRound(layout.down(pin)) : 0));
        placed.append({pin, centre, level.translated(0, centre.y() - firstRowLine)});
        break;
    }
    // Level, a pin in view stands between the picture's edges; tilted, it may stand past them.
    full = !layout.isTilted() && std::all_of(rows.cbegin(), rows.cend(), [this](const Row &r) { return rowIsFull(r); });
}

bool PinLayout::Stacking::isFree(const Row &row, const QRect &box)
{
    const int right = box.left() + box.width();
    return std::none_of(row.cbegin(), row.cend(), [&](const QPair<int, int> &other) {
        return box.left() < other.second && other.first < right;
    });
}

// Whether no box of the smallest size finds room any more: every box is
// shifted inside the picture, so it needs a gap that wide between its edges.
bool PinLayout::Stacking::rowIsFull(const Row &row) const
{
    if (row.isEmpty())
        return false;
    Row boxes = row;
    std::sort(boxes.begin(), boxes.end());
    int freeFrom = layout.pictureLeft();
    for (const QPair<int, int> &box : qAsConst(boxes)) {
        if (box.first - freeFrom >= SmallestBox.width())
            return false;
        freeFrom = qMax(freeFrom, box.second);
    }
    return layout.pictureRight() - freeFrom < SmallestBox.width();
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
