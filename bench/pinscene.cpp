/*
 * Builds a repeatable set of pins around a fixed observer and works out, apart from the overlay,
 * which boxes they should give and where. The constructor writes the icons, spreads the pins, then
 * places their boxes in fixed rows or, with a field of view, stacked without overlap. fill() hands
 * all the pins to a model for the overlay to lay out itself, while boxMaps() gives out just the
 * boxes placed here, so both sides start from the same data.
 */
#include "pinscene.h"

#include <skyglasscameraitem.h>
#include <skyglasscameramodel.h>

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

// The last entry is invalid on purpose: every seventh pin takes the fallback colour in boxAt().
const QStringList Colours { "red", "#3060c0", "orange", "steelblue", "#a0c030", "gold", "not a colour" };
const QList<QColor> IconColours { Qt::white, Qt::cyan, Qt::magenta, Qt::yellow };
constexpr int IconSize = 64;

QImage iconImage(const QColor &colour)
{
    QImage image(IconSize, IconSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.drawEllipse(8, 8, IconSize - 16, IconSize - 16);
    return image;
}

constexpr int ItemWidth = 640;
constexpr int ItemHeight = 480;

// As the overlay writes it: metres to 999, then kilometres, with one decimal
// under 10 (none when it is 0), each rounded to the precision shown.
QString distanceText(float metres)
{
    // The rounded value picks the unit, so 999.6 m becomes "1 km", not "1000 m". Likewise 9960 m
    // rounds to 100 tenths and reads "10 km", not "10.0 km".
    const qint64 whole = std::llround(double(metres));
    if (whole <= 999)
        return QString::number(whole) + " m";
    const qint64 tenths = std::llround(double(metres) / 100.0);
    if (tenths < 100)
        return QString::number(tenths / 10.0, 'f', tenths % 10 == 0 ? 0 : 1) + " km";
    return QString::number(std::llround(double(metres) / 1000.0)) + " km";
}

// As large as the label needs, at least 200 x 50: 60 pixels before it, 10 after, 2 above and below.
QSize boxSize(const QString &label)
{
    const QSizeF text = QFontMetricsF(QFont("Arial", 5)).size(0, label);
    return QSize(qMax(200, int(std::ceil(text.width())) + 70), qMax(50, int(std::ceil(text.height())) + 4));
}

} // namespace

PinScene::PinScene(int count, qreal fieldOfView, int inView)
{
    // The images serve whoever draws directly, the files the model's items; PNG is lossless, so
    // both show the same pixels.
    for (int i = 0; i < IconColours.size(); ++i) {
        iconImages << iconImage(IconColours.at(i));
        iconFiles << iconFolder.filePath(QString("icon%1.png").arg(i));
        iconImages.last().save(iconFiles.last());
    }
    QList<Seen> seen;
    // With 10000 pins and 50 in view, every 200th pin stays in front. `inView` must not exceed
    // `count`, or the divisor would be 0.
    for (int i = 0; i < count; ++i) {
        // Golden-ratio steps spread any number of pins evenly over -70..70 degrees.
        const double fraction = std::fmod(i * 0.6180339887, 1.0);
        // With `inView`, those inside the lens's angle, the others behind the observer.
        const bool behind = inView > 0 && i % (count / inView) != 0;
        // One degree short of the lens's edge, so that rounding a position cannot push its pin out
        // of view.
        const double spread = inView > 0 && fieldOfView > 0 ? fieldOfView / 2 - 1 : 70.0;
        // Adding 360 first keeps fmod() from a negative result: for pin 1, 360 - 70 + 86.5 gives
        // 16.5.
        const double azimuth = std::fmod(360.0 - spread + 2 * spread * fraction + (behind ? 180.0 : 0.0), 360.0);
        // 7919 and 30000 share no factor, so the distance asked for repeats only after 30000 pins.
        const double distance = 300.0 + std::fmod(i * 7919.0, 30000.0);
        // At the single precision the pins keep.
        const QGeoCoordinate where = observer().atDistanceAndAzimuth(distance, azimuth);
        const Pin pin { QGeoCoordinate(double(float(where.latitude())), double(float(where.longitude()))),
                        QString("Pin %1").arg(i),
                        Colours.at(i % Colours.size()), i % int(IconColours.size()) };
        // Offset and distance are measured back from the rounded position, which differs slightly
        // from the one asked for.
        pins << pin;
        // In single precision, as the overlay keeps it.
        seen << Seen { i, std::remainder(observer().azimuthTo(pin.where) - Heading, 360.0),
                       float(observer().distanceTo(pin.where)) };
    }
    if (fieldOfView > 0)
        placeStacked(seen, fieldOfView);
    else
        placeFixed(seen);
}

// Centred on its column, shifted inside the item.
PinScene::Box PinScene::boxAt(const Seen &seen, int x, int rowLine) const
{
    const Pin &pin = pins.at(seen.pin);
    const QString label = pin.message + '\n' + distanceText(seen.distance);
    const QSize size = boxSize(label);
    // `x` is the middle: a box 200 wide at x = 600 would start at 500 and is moved to 440. The
    // limit at 0 comes last, so a box wider than the item starts at its left edge.
    QRect box(QPoint(x - size.width() / 2, rowLine - 2), size);
    box.moveLeft(qMax(qMin(box.left(), ItemWidth - box.width()), 0));
    return Box { box, QRect(box.topLeft(), QSize(50, 50)),
                 QColor::isValidColor(pin.colour) ? pin.colour : QString("#1eaa1e"), pin.icon, label };
}

// Only what reaches the item.
void PinScene::placeFixed(const QList<Seen> &seen)
{
    for (const Seen &one : seen) {
        // The row follows the pin's index, so none past pin 20 (top at 475) can show, however many
        // there are.
        const int rowLine = 77 + 20 * one.pin;
        if (std::abs(one.offset) >= 80 || rowLine - 2 >= ItemHeight)
            continue;
        const Box box = boxAt(one, int(one.offset * 4.0 + 320.0), rowLine);
        if (box.box.intersects(QRect(0, 0, ItemWidth, ItemHeight)))
            pinBoxes << box;
    }
}

void PinScene::placeStacked(QList<Seen> seen, qreal fieldOfView)
{
    // The nearest pins choose their rows first; the stable sort keeps equal distances in pin
    // order.
    std::stable_sort(seen.begin(), seen.end(), [](const Seen &a, const Seen &b) { return a.distance < b.distance; });
    const double lens = std::tan(fieldOfView / 2 * M_PI / 180);
    int rows = 0; // row lines 77 + 52 r, as far as the item allows
    // A box of the least height runs from line - 2 to line + 48, which leaves seven rows, the last
    // at 389.
    for (int line = 77; line + 48 <= ItemHeight; line += 52)
        ++rows;
    QList<QRect> taken;
    for (const Seen &one : qAsConst(seen)) {
        // This also drops the pins behind the observer, which the tangent, repeating every 180
        // degrees, would bring into view.
        if (std::abs(one.offset) >= fieldOfView / 2)
            continue;
        const int x = qRound(320 + 320 * std::tan(one.offset * M_PI / 180) / lens);
        // Neither width nor column depends on the row, so the box is built once and only moved
        // down.
        const Box first = boxAt(one, x, 77);
        const int covered = qMax(1, int(std::ceil(first.box.height() / 52.0)));
        // A box 60 high covers two rows and may start no lower than the sixth. A pin that finds no
        // free row gets no box.
        for (int r = 0; r + covered <= rows; ++r) {
            const QRect box = first.box.translated(0, 52 * r);
            if (std::none_of(taken.cbegin(), taken.cend(), [&box](const QRect &other) { return other.intersects(box); })) {
                taken << box;
                pinBoxes << Box { box, first.square.translated(0, 52 * r), first.colour, first.icon, first.label };
                break;
            }
        }
    }
}

QGeoCoordinate PinScene::observer()
{
    return QGeoCoordinate(48.8584, 2.2945);
}

// Pins that got no box go in as well: leaving them out is part of the overlay's work.
void PinScene::fill(SkyglassCameraModel *model) const
{
    QList<SkyglassCameraItem *> items;
    for (const Pin &pin : pins) {
        auto *item = new SkyglassCameraItem;
        item->setLatitude(float(pin.where.latitude()));
        item->setLongitude(float(pin.where.longitude()));
        item->setMessage(pin.message);
        item->setInfoBox(pin.colour);
        item->setSource(iconFiles.at(pin.icon));
        items << item;
    }
    // The model owns what it holds.
    model->appendRows(items);
}

QVariantList PinScene::boxMaps() const
{
    QVariantList maps;
    for (const Box &box : pinBoxes) {
        maps << QVariantMap { { "x", box.box.x() },
                              { "y", box.box.y() },
                              { "colour", box.colour },
                              { "icon", QUrl::fromLocalFile(iconFiles.at(box.icon)) },
                              { "label", box.label } };
    }
    return maps;
}
