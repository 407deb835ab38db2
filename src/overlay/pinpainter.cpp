#include "pinpainter_p.h"

#include "iconcache_p.h"
#include "skyglasscameraitem.h"
#include "skyglasscameramodel.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <cmath>

namespace {

constexpr int AheadX = 320;
constexpr double PixelsPerDegree = -4.0; // a pin right of the heading has a negative offset
constexpr int FirstRowLine = 77;
constexpr int RowSpacing = 20;
constexpr float HalfWindow = 80;         // degrees left and right of the heading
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

QColor squareColour(const QString &name)
{
    // One parse: an invalid colour is just what isValidColor() rejects.
    const QColor named(name);
    return named.isValid() ? named : DefaultSquareColour;
}

} // namespace

PinPainter::PinPainter(const QGeoCoordinate &observer, float heading, int distanceLimit)
    : observer(observer)
    , heading(heading)
    , distanceLimit(distanceLimit)
{
}

void PinPainter::setWaitForIcons(bool wait)
{
    iconWait = wait ? IconCache::Wait::Yes : IconCache::Wait::No;
}

int PinPainter::draw(QPainter *painter, const SkyglassCameraModel *model) const
{
    painter->setRenderHint(QPainter::Antialiasing, true);
    if (!model)
        return 0;
    const int rows = model->rowCount();
    painter->setFont(QFont(QStringLiteral("Arial"), 5));
    // Without a fix every bearing and distance would be made up.
    if (!observer.isValid())
        return 0;
    int drawn = 0;
    for (int row = 0; row < rows; ++row) {
        if (const SkyglassCameraItem *pin = model->at(row))
            drawn += drawPin(painter, *pin, FirstRowLine + RowSpacing * row);
    }
    return drawn;
}

bool PinPainter::drawPin(QPainter *painter, const SkyglassCameraItem &pin, int rowLine) const
{
    if (!QGeoCoordinate(pin.latitude(), pin.longitude()).isValid())
        return false;
    const SkyglassCameraItem::RelativePosition where = pin.relativePosition(observer, heading);
    const float offset = reduced(where.bearingOffset);
    // Same as truncating the offset and keeping -79..79; NaN fails too.
    if (!(offset > -HalfWindow && offset < HalfWindow) || !isWithinLimit(where.distance))
        return false;

    const int x = int(offset * PixelsPerDegree + AheadX);
    const QRect box(x - 100, rowLine - 2, 200, 50);
    const QRect square(box.topLeft(), QSize(50, 50));

    painter->setPen(Qt::NoPen);
    painter->setBrush(BoxColour);
    painter->setOpacity(0.5);
    painter->drawRect(box);

    painter->setOpacity(1.0);
    painter->setBrush(squareColour(pin.infoBox()));
    painter->drawRect(square);

    if (!pin.source().isEmpty()) {
        // Read at the size of the square on the device, so the icon is drawn unscaled.
        const QSize pixels = painter->deviceTransform().mapRect(QRectF(square)).size().toSize();
        const QImage icon = IconCache::instance().icon(pin.source(), pixels, iconWait);
        if (!icon.isNull())
            painter->drawImage(square, icon);
    }

    painter->setPen(Qt::white);
    painter->drawText(QRect(x - 40, rowLine, 150, 46), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                      pin.message() + QLatin1Char('\n') + distanceText(where.distance));
    return true;
}

bool PinPainter::isWithinLimit(float distance) const
{
    return distanceLimit == -1 || double(distanceLimit) > double(distance);
}
