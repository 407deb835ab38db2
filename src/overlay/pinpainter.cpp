#include "pinpainter_p.h"

#include "iconcache_p.h"
#include "pinwarnings_p.h"
#include "skyglasscameraitem.h"
#include "skyglasscameramodel.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QtMath>

#include <cmath>

namespace {

constexpr int MetresPerKilometreShown = 999;
constexpr qint64 OneDecimalBelow = 10000; // metres

// The label starts 60 pixels into the box (after the colour square) and
// keeps 10 pixels clear of its right edge; 2 above and below.
constexpr int LabelLeft = 60;
constexpr int LabelRightMargin = 10;
constexpr int LabelVerticalMargin = 2;
// The label's own rectangle keeps the width it always had, 150 pixels in the
// smallest box: it may reach past the box, the text never does.
constexpr int LabelReach = 10;
constexpr int SquareSide = 50;
constexpr int PointerWidth = 2;

// Made once: a brush made of a colour allocates.
const QBrush BoxBrush(QColor(70, 70, 70));
const QColor DefaultSquareColour(30, 170, 30);

// (-180, 180], so that a pin just across north from the heading is seen.
// An azimuth and a heading each within a turn are a turn apart at most,
// where one exact step does what std::remainder() does, at a fraction of
// its cost in a pass over every pin.
float reduced(float offset)
{
    double r = offset;
    if (r > 180.0)
        r -= 360.0;
    else if (r < -180.0)
        r += 360.0;
    if (r > 180.0 || r < -180.0)
        r = std::remainder(double(offset), 360.0);
    return float(r == -180.0 ? 180.0 : r);
}

// Marks the font's size as set or not. A QML font whose point size is
// marked as set warns when a document sets its pixel size.
QFont withSizeSet(QFont font, bool set)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    const uint mask = font.resolveMask();
    font.setResolveMask(set ? mask | QFont::SizeResolved : mask & ~uint(QFont::SizeResolved));
#else
    const uint mask = font.resolve();
    font.resolve(set ? mask | QFont::SizeResolved : mask & ~uint(QFont::SizeResolved));
#endif
    return font;
}

} // namespace

PinPainter::PinPainter(const QGeoCoordinate &observer, float heading, int distanceLimit,
                       const PinLayout::View &view, SightingCache *cache, const QFont &labelFont)
    : observer(observer)
    , heading(heading)
    , distanceLimit(distanceLimit)
    , layout(view)
    , cache(cache)
    // Drawn at its own size: a painter takes a size not marked as set from
    // its device.
    , font(withSizeSet(labelFont, true))
{
}

// A name QColor cannot read gives the default square, not a black one; the
// pin warned about it when it was set.
QColor PinPainter::squareColour(const QColor &named)
{
    return named.isValid() ? named : DefaultSquareColour;
}

QColor PinPainter::boxColour()
{
    return BoxBrush.color();
}

QFont PinPainter::defaultLabelFont()
{
    // 5 points, not marked as set, so that a document may set either size.
    return withSizeSet(QFont(QStringLiteral("Arial"), 5), false);
}

QString PinPainter::distanceText(float metres)
{
    // Each step rounds to the precision it shows, so 999.6 m reads "1 km"
    // and 9960 m "10 km"; a tenth of 0 is left out ("1 km", not "1.0 km").
    const qint64 wholeMetres = std::llround(double(metres));
    if (wholeMetres <= MetresPerKilometreShown)
        return QString::number(wholeMetres) + QStringLiteral(" m");
    const qint64 tenths = std::llround(double(metres) / 100.0);
    if (tenths < OneDecimalBelow / 100)
        return QString::number(tenths / 10.0, 'f', tenths % 10 == 0 ? 0 : 1) + QStringLiteral(" km");
    return QString::number(std::llround(double(metres) / 1000.0)) + QStringLiteral(" km");
}

QTransform PinPainter::Pass::layerToItem() const
{
    QTransform transform;
    if (roll != 0) {
        transform.translate(pivot.x(), pivot.y());
        transform.rotate(-roll);
        transform.translate(-pivot.x(), -pivot.y());
    }
    return transform;
}

void PinPainter::setMaximumPins(int count)
{
    maximumPins = count;
}

void PinPainter::setPointers(bool shown)
{
    pointers = shown;
}

void PinPainter::setOffscreenArrows(bool shown)
{
    offscreenArrows = shown;
}

void PinPainter::setWaitForIcons(bool wait)
{
    icons = wait ? IconCache::Lookup::ReadNow : IconCache::Lookup::Decoded;
}

PinPainter::Pass PinPainter::plan(const SkyglassCameraModel *model) const
{
    Pass pass;
    pass.hasModel = model;
    pass.roll = layout.roll();
    pass.pointers = pointers;
    pass.pivot = layout.pivot();
    pass.font = font;
    // Without a fix every bearing and distance would be made up.
    if (!model || !observer.isValid())
        return pass;
    const QMutexLocker locked(&cache->lock());
    const QVector<PinLayout::Place> places = layout.isProjected() ? stacked(*model) : layout.place(sightings(*model));
    pass.boxes.reserve(places.size());
    for (const PinLayout::Place &place : places) {
        const SkyglassCameraItem *pin = model->at(place.pin.row);
        if (!pin)
            continue;
        SightingCache::Box &kept = cache->box(place.pin.row, font);
        // Read once, not on every paint.
        if (kept.infoBox != pin->infoBox()) {
            kept.infoBox = pin->infoBox();
            kept.square = QColor(kept.infoBox);
        }
        pass.boxes.append({place, pin->message(), kept.label, kept.square, pin->source(),
                           const_cast<SkyglassCameraItem *>(pin)});
    }
    if (offscreenArrows)
        pass.arrows = edgeArrows(*model);
    return pass;
}

int PinPainter::draw(QPainter *painter, const SkyglassCameraModel *model) const
{
    return draw(painter, plan(model), icons);
}

int PinPainter::draw(QPainter *painter, const Pass &pass, IconCache::Lookup icons)
{
    painter->setRenderHint(QPainter::Antialiasing, true);
    if (!pass.hasModel)
        return 0;
    painter->setFont(pass.font);
    const QTransform level = painter->transform();
    painter->setTransform(pass.layerToItem(), true);
    for (const Box &box : pass.boxes) {
        drawBox(painter, box, icons);
        if (pass.pointers)
            drawPointer(painter, box, squareColour(box.square));
    }
    painter->setTransform(level);
    EdgeArrows::draw(painter, pass.arrows, pass.font);
    return pass.boxes.size();
}

// The cache is locked.
QVector<PinLayout::Sighting> PinPainter::sightings(const SkyglassCameraModel &model) const
{
    QVector<PinLayout::Sighting> seen;
    for (const SightingCache::Pin &pin : cache->inRowOrder(model, observer)) {
        PinLayout::Sighting sighting = sightingOf(pin);
        // Each row stands lower than the one before it.
        if (!layout.mayReach(sighting))
            break;
        if (isAmongTheNearest(pin) && isShown(sighting) && measure(&sighting, model))
            seen.append(sighting);
    }
    return seen;
}

// Nearest first, until no farther pin could find a place; the cache is locked.
QVector<PinLayout::Place> PinPainter::stacked(const SkyglassCameraModel &model) const
{
    PinLayout::Stacking stacking(layout);
    const QVector<SightingCache::Pin> &pins = cache->nearestFirst(model, observer);
    const double turn = qDegreesToRadians(double(heading));
    const double headingSine = std::sin(turn);
    const double headingCosine = std::cos(turn);
    for (int i = 0; i < pins.size() && isAmongTheNearest(pins.at(i)); ++i) {
        PinLayout::Sighting sighting = sightingOf(pins.at(i));
        // Asked of the pins shown alone: no pin is placed in between, and
        // fewer farther pins leave a full stacking full.
        if (!isShown(sighting))
            continue;
        // Level, the rows do not move with the elevations.
        const SightingCache::Elevations farther =
            layout.isTilted() ? cache->elevationsFrom(i) : SightingCache::Elevations{0, 0};
        if (stacking.isFull(farther.lowest, farther.highest))
            break;
        // tan(azimuth - heading), from their sines and cosines.
        const SightingCache::Pin &pin = pins.at(i);
        const int column = stacking.column(sighting, (pin.sine * headingCosine - pin.cosine * headingSine)
                                                         / (pin.cosine * headingCosine + pin.sine * headingSine));
        if (stacking.couldLand(sighting, column) && measure(&sighting, model))
            stacking.add(sighting, column);
    }
    return stacking.places();
}

// The cache is locked.
QVector<EdgeArrows::Arrow> PinPainter::edgeArrows(const SkyglassCameraModel &model) const
{
    EdgeArrows arrows(layout, font);
    for (const SightingCache::Pin &pin : cache->inRowOrder(model, observer)) {
        if (isAmongTheNearest(pin) && isWithinLimit(pin.distance))
            arrows.add(sightingOf(pin));
    }
    return arrows.arrows(&model);
}

PinLayout::Sighting PinPainter::sightingOf(const SightingCache::Pin &pin) const
{
    // The bearing offset reduced to (-180, 180].
    const float offset = reduced(float(pin.azimuth - heading));
    return PinLayout::Sighting{pin.row, offset, pin.distance, layout.isTilted() ? pin.elevation : 0.f};
}

// The box as large as the label needs, measured again only once its message,
// icon, distance text or the font differ from those it was measured for.
bool PinPainter::measure(PinLayout::Sighting *sighting, const SkyglassCameraModel &model) const
{
    const SkyglassCameraItem *item = model.at(sighting->row);
    if (!item)
        return false;
    SightingCache::Box &kept = cache->box(sighting->row, font);
    // The distance text changes far less often than the distance: only as the observer moves.
    if (kept.distance != sighting->distance) {
        kept.distance = sighting->distance;
        QString text = distanceText(sighting->distance);
        if (text != kept.distanceText) {
            kept.distanceText = std::move(text);
            kept.size = QSize();
        }
    }
    if (kept.message != item->message() || kept.source != item->source()) {
        kept.message = item->message();
        kept.source = item->source();
        kept.size = QSize();
    }
    if (!kept.size.isValid()) {
        kept.label = shownMessage(kept.message) + QLatin1Char('\n') + kept.distanceText;
        kept.size = boxFor(kept.label);
    }
    sighting->box = kept.size;
    return true;
}

// The smallest box that holds the label whole, one line per line of the label.
QSize PinPainter::boxFor(const QString &label) const
{
    const QSizeF text = QFontMetricsF(font).size(0, label);
    return QSize(qMax(PinLayout::SmallestBox.width(), int(std::ceil(text.width())) + LabelLeft + LabelRightMargin),
                 qMax(PinLayout::SmallestBox.height(), int(std::ceil(text.height())) + 2 * LabelVerticalMargin));
}

QString PinPainter::shownMessage(const QString &message)
{
    if (message.size() <= LongestMessage)
        return message;
    int kept = LongestMessage - 1;
    // Half a character is no character.
    if (message.at(kept - 1).isHighSurrogate())
        --kept;
    return message.left(kept) + QChar(0x2026);
}

bool PinPainter::isShown(const PinLayout::Sighting &pin) const
{
    return layout.sees(pin.offset) && isWithinLimit(pin.distance);
}

void PinPainter::drawBox(QPainter *painter, const Box &pin, IconCache::Lookup icons)
{
    const QRect &box = pin.place.box;
    const QRect square(box.topLeft(), QSize(SquareSide, SquareSide));

    painter->setPen(Qt::NoPen);
    painter->setBrush(BoxBrush);
    painter->setOpacity(0.5);
    painter->drawRect(box);

    painter->setOpacity(1.0);
    painter->setBrush(squareColour(pin.square));
    painter->drawRect(square);

    if (!pin.source.isEmpty()) {
        // Read at the size of the square on the device, so the icon is drawn unscaled.
        const QSize pixels = painter->deviceTransform().mapRect(QRectF(square)).size().toSize();
        bool unusable = false;
        const QImage icon = IconCache::instance().icon(pin.source, pixels, icons, &unusable);
        if (!icon.isNull())
            painter->drawImage(square, icon);
        else if (unusable)
            PinWarnings::once(pin.pin.data(), pin.message, PinWarnings::UnreadableIcon, pin.source);
    }

    painter->setPen(Qt::white);
    const QRect text = box.adjusted(LabelLeft, LabelVerticalMargin, LabelReach, -LabelVerticalMargin);
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, pin.label);
}

// The pins within the distance limit are the nearest ones.
bool PinPainter::isAmongTheNearest(const SightingCache::Pin &pin) const
{
    return maximumPins == -1 || pin.rank < maximumPins;
}

// From the point of the box nearest to the landmark; none where the box covers it.
void PinPainter::drawPointer(QPainter *painter, const Box &pin, const QColor &colour)
{
    const QRect &box = pin.place.box;
    const QPoint &landmark = pin.place.landmark;
    const QPoint from(qBound(box.left(), landmark.x(), box.left() + box.width()),
                      qBound(box.top(), landmark.y(), box.top() + box.height()));
    if (from == landmark)
        return;
    painter->setPen(QPen(colour, PointerWidth));
    painter->drawLine(from, landmark);
}

bool PinPainter::isWithinLimit(float distance) const
{
    return distanceLimit == -1 || double(distanceLimit) > double(distance);
}
