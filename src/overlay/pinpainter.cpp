#include "pinpainter_p.h"

#include "iconcache_p.h"
#include "pinwarnings_p.h"
#include "skyglasscameraitem.h"
#include "skyglasscameramodel.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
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

const QColor BoxColour(70, 70, 70);
const QColor DefaultSquareColour(30, 170, 30);

// (-180, 180], so that a pin just across north from the heading is seen.
float reduced(float offset)
{
    const double r = std::remainder(double(offset), 360.0);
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

// A name QColor cannot read gives the default square, not a black one; the
// pin warned about it when it was set.
QColor squareColour(const QString &name)
{
    const QColor named(name);
    return named.isValid() ? named : DefaultSquareColour;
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

QString PinPainter::label(const QString &message, float distance)
{
    return message + QLatin1Char('\n') + distanceText(distance);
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

void PinPainter::setWaitForIcons(bool wait)
{
    icons = wait ? IconCache::Lookup::ReadNow : IconCache::Lookup::Decoded;
}

PinPainter::Pass PinPainter::plan(const SkyglassCameraModel *model) const
{
    Pass pass;
    pass.hasModel = model;
    pass.roll = layout.roll();
    pass.pivot = layout.pivot();
    pass.font = font;
    // Without a fix every bearing and distance would be made up.
    if (!model || !observer.isValid())
        return pass;
    const QVector<PinLayout::Place> places = layout.isProjected() ? stacked(*model) : layout.place(sightings(*model));
    pass.boxes.reserve(places.size());
    for (const PinLayout::Place &place : places) {
        const SkyglassCameraItem *pin = model->at(place.pin.row);
        if (!pin)
            continue;
        pass.boxes.append({place, pin->message(), pin->infoBox(), pin->source(),
                           const_cast<SkyglassCameraItem *>(pin)});
    }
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
    for (const Box &box : pass.boxes)
        drawBox(painter, box, icons);
    painter->setTransform(level);
    return pass.boxes.size();
}

QVector<PinLayout::Sighting> PinPainter::sightings(const SkyglassCameraModel &model) const
{
    const QMutexLocker locked(&cache->lock());
    QVector<PinLayout::Sighting> seen;
    for (const SightingCache::Pin &pin : cache->inRowOrder(model, observer)) {
        const PinLayout::Sighting sighting = sightingOf(pin, model);
        if (isShown(sighting))
            seen.append(sighting);
    }
    return seen;
}

// Nearest first, until no farther pin could find a row.
QVector<PinLayout::Place> PinPainter::stacked(const SkyglassCameraModel &model) const
{
    const QMutexLocker locked(&cache->lock());
    PinLayout::Stacking stacking(layout);
    for (const SightingCache::Pin &pin : cache->nearestFirst(model, observer)) {
        if (stacking.isFull())
            break;
        const PinLayout::Sighting sighting = sightingOf(pin, model);
        if (isShown(sighting))
            stacking.add(sighting);
    }
    return stacking.places();
}

PinLayout::Sighting PinPainter::sightingOf(const SightingCache::Pin &pin, const SkyglassCameraModel &model) const
{
    // The bearing offset reduced to (-180, 180].
    const float offset = reduced(float(pin.azimuth - heading));
    PinLayout::Sighting sighting{pin.row, offset, pin.distance,
                                 layout.isTilted() ? elevationOf(pin.altitude, pin.distance) : 0.f};
    // Measured only for a pin that is shown.
    const SkyglassCameraItem *item = isShown(sighting) ? model.at(pin.row) : nullptr;
    if (item)
        sighting.box = boxFor(item->message(), pin.distance);
    return sighting;
}

// The smallest box that holds the label whole, one line per line of the label.
QSize PinPainter::boxFor(const QString &message, float distance) const
{
    const QSizeF text = QFontMetricsF(font).size(0, label(message, distance));
    return QSize(qMax(PinLayout::SmallestBox.width(), int(std::ceil(text.width())) + LabelLeft + LabelRightMargin),
                 qMax(PinLayout::SmallestBox.height(), int(std::ceil(text.height())) + 2 * LabelVerticalMargin));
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
    painter->setBrush(BoxColour);
    painter->setOpacity(0.5);
    painter->drawRect(box);

    painter->setOpacity(1.0);
    painter->setBrush(squareColour(pin.infoBox));
    painter->drawRect(square);

    if (!pin.source.isEmpty()) {
        // Read at the size of the square on the device, so the icon is drawn unscaled.
        const QSize pixels = painter->deviceTransform().mapRect(QRectF(square)).size().toSize();
        bool unusable = false;
        const QImage icon = IconCache::instance().icon(pin.source, pixels, icons, &unusable);
        if (!icon.isNull())
            painter->drawImage(square, icon);
        else if (unusable)
            PinWarnings::once(pin.pin.data(), pin.message, "has an icon that cannot be read:", pin.source);
    }

    painter->setPen(Qt::white);
    const QRect text = box.adjusted(LabelLeft, LabelVerticalMargin, LabelReach, -LabelVerticalMargin);
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                      label(pin.message, pin.place.pin.distance));
}

// Only while following the tilt, and where both altitudes are known; else on the horizon.
float PinPainter::elevationOf(float altitude, float distance) const
{
    const double rise = double(altitude) - observer.altitude();
    if (!std::isfinite(rise))
        return 0;
    return float(qRadiansToDegrees(std::atan2(rise, double(distance))));
}

bool PinPainter::isWithinLimit(float distance) const
{
    return distanceLimit == -1 || double(distanceLimit) > double(distance);
}
