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

// A box reaches from 2 pixels above its row line to 48 below, 100 either
// side of its centre.
constexpr int BoxWidth = 200;
constexpr int BoxBelowRowLine = 48;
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
    for (const Sighting &pin : sightings)
        places.append({pin, QPoint(int(pin.offset * PixelsPerDegree + AheadX), FirstRowLine + RowSpacing * pin.row)});
    return places;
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
    , leftmost(qRound(layout.view.picture.center().x() - layout.view.picture.width() / 2))
    , rightmost(qRound(layout.view.picture.center().x() + layout.view.picture.width() / 2))
{
    const int rowCount
        = int(std::floor((layout.view.item.height() - BoxBelowRowLine - FirstRowLine) / StackedRowSpacing)) + 1;
    rows.resize(qMax(rowCount, 0));
    full = rows.isEmpty();
}

void PinLayout::Stacking::add(const Sighting &pin)
{
    const int x = qRound(layout.view.picture.center().x() + layout.across(pin));
    const auto isFree = [x](const QVector<int> &row) {
        return std::none_of(row.cbegin(), row.cend(), [x](int other) { return std::abs(x - other) < BoxWidth; });
    };
    const auto row = std::find_if(rows.begin(), rows.end(), isFree);
    if (row == rows.end())
        return;
    row->append(x);
    const int rowLine = FirstRowLine + StackedRowSpacing * int(row - rows.begin());
    placed.append({pin, QPoint(x, rowLine + (layout.isTilted() ? qRound(layout.down(pin)) : 0))});
    // Level, a pin in view stands between the picture's edges; tilted, it may stand past them.
    full = !layout.isTilted() && std::all_of(rows.cbegin(), rows.cend(), [this](const QVector<int> &r) { return rowIsFull(r); });
}

// Whether every column from leftmost to rightmost lies nearer than a box width to a box of the row.
bool PinLayout::Stacking::rowIsFull(const QVector<int> &row) const
{
    if (row.isEmpty())
        return false;
    QVector<int> centres = row;
    std::sort(centres.begin(), centres.end());
    if (centres.constFirst() - BoxWidth >= leftmost || centres.constLast() + BoxWidth <= rightmost)
        return false;
    for (int i = 1; i < centres.size(); ++i) {
        if (centres.at(i) - centres.at(i - 1) >= 2 * BoxWidth)
            return false;
    }
    return true;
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
