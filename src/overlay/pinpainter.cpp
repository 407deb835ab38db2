#include "pinpainter_p.h"

#include "iconcache_p.h"
#include "skyglasscameraitem.h"
#include "skyglasscameramodel.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QtMath>

#include <cmath>

namespace {

constexpr int MetresPerKilometreShown = 999;

const QColor BoxColour(70, 70, 70);
const QColor DefaultSquareColour(30, 170, 30);

// (-180, 180], so that a pin just across north from the heading is seen.
float reduced(float offset)
{
    const double r = std::remainder(double(offset), 360.0);
    return float(r == -180.0 ? 180.0 : r);
}

QString distanceText(float metres)
{
    const qint64 wholeMetres = qint64(metres);
    if (wholeMetres > MetresPerKilometreShown)
        return QString::number(qint64(metres / 1000.0)) + QStringLiteral(" km");
    return QString::number(wholeMetres) + QStringLiteral(" m");
}

// What QGeoCoordinate::isValid() answers for the pin's place, without making one.
bool isPlace(float latitude, float longitude)
{
    return latitude >= -90 && latitude <= 90 && longitude >= -180 && longitude <= 180;
}

QColor squareColour(const QString &name)
{
    // One parse: an invalid colour is just what isValidColor() rejects.
    const QColor named(name);
    return named.isValid() ? named : DefaultSquareColour;
}

} // namespace

PinPainter::PinPainter(const QGeoCoordinate &observer, float heading, int distanceLimit,
                       const PinLayout::View &view, SightingCache *cache)
    : observer(observer)
    , heading(heading)
    , distanceLimit(distanceLimit)
    , layout(view)
    , cache(cache)
{
}

void PinPainter::setWaitForIcons(bool wait)
{
    iconWait = wait ? IconCache::Wait::Yes : IconCache::Wait::No;
}

PinPainter::Pass PinPainter::plan(const SkyglassCameraModel *model) const
{
    Pass pass;
    pass.hasModel = model;
    pass.roll = layout.roll();
    pass.pivot = layout.pivot();
    // Without a fix every bearing and distance would be made up.
    if (!model || !observer.isValid())
        return pass;
    const QVector<PinLayout::Place> places = layout.place(sightings(*model));
    pass.boxes.reserve(places.size());
    for (const PinLayout::Place &place : places) {
        const SkyglassCameraItem *pin = model->at(place.pin.row);
        pass.boxes.append({place, pin->message(), pin->infoBox(), pin->source()});
    }
    return pass;
}

int PinPainter::draw(QPainter *painter, const SkyglassCameraModel *model) const
{
    return draw(painter, plan(model), iconWait);
}

int PinPainter::draw(QPainter *painter, const Pass &pass, IconCache::Wait iconWait)
{
    painter->setRenderHint(QPainter::Antialiasing, true);
    if (!pass.hasModel)
        return 0;
    painter->setFont(QFont(QStringLiteral("Arial"), 5));
    const QTransform level = painter->transform();
    if (pass.roll != 0) {
        painter->translate(pass.pivot);
        painter->rotate(-pass.roll);
        painter->translate(-pass.pivot);
    }
    for (const Box &box : pass.boxes)
        drawBox(painter, box, iconWait);
    painter->setTransform(level);
    return pass.boxes.size();
}

QVector<PinLayout::Sighting> PinPainter::sightings(const SkyglassCameraModel &model) const
{
    const int rows = model.rowCount();
    QVector<PinLayout::Sighting> seen;
    seen.reserve(rows);
    const QMutexLocker locked(&cache->lock());
    cache->seenFrom(observer, rows);
    for (int row = 0; row < rows; ++row) {
        const SkyglassCameraItem *pin = model.at(row);
        if (!pin || !isPlace(pin->latitude(), pin->longitude()))
            continue;
        // SkyglassCameraItem::relativePosition() to the same bits, the
        // bearing reduced to (-180, 180].
        const SightingCache::Bearing bearing = cache->bearing(row, pin->latitude(), pin->longitude());
        const float offset = reduced(float(bearing.azimuth - heading));
        if (layout.sees(offset) && isWithinLimit(bearing.distance))
            seen.append({row, offset, bearing.distance, elevationOf(*pin, bearing.distance)});
    }
    return seen;
}

void PinPainter::drawBox(QPainter *painter, const Box &pin, IconCache::Wait iconWait)
{
    const int x = pin.place.centre.x();
    const int rowLine = pin.place.centre.y();
    const QRect box(x - 100, rowLine - 2, 200, 50);
    const QRect square(box.topLeft(), QSize(50, 50));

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
        const QImage icon = IconCache::instance().icon(pin.source, pixels, iconWait);
        if (!icon.isNull())
            painter->drawImage(square, icon);
    }

    painter->setPen(Qt::white);
    painter->drawText(QRect(x - 40, rowLine, 150, 46), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                      pin.message + QLatin1Char('\n') + distanceText(pin.place.pin.distance));
}

// Only while following the tilt, and where both altitudes are known; else on the horizon.
float PinPainter::elevationOf(const SkyglassCameraItem &pin, float distance) const
{
    const double rise = double(pin.altitude()) - observer.altitude();
    if (!layout.isTilted() || !std::isfinite(rise))
        return 0;
    return float(qRadiansToDegrees(std::atan2(rise, double(distance))));
}

bool PinPainter::isWithinLimit(float distance) const
{
    return distanceLimit == -1 || double(distanceLimit) > double(distance);
}
