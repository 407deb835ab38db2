/*
 * Builds a repeatable set of pins around a fixed observer and works out where their boxes belong
 * in a 640 x 480 picture. The constructor does this in order: it draws and saves the icons, places
 * the pins, measures them from the observer and passes the measurements to one of two layouts.
 * From then on the scene is only read, as model items or as boxes. The icon files go with the
 * scene's temporary folder, so the scene must outlive whatever still loads them.
 */
#include "pinscene.h"

#include <skyglasscameraitem.h>
#include <skyglasscameramodel.h>

#include <QColor>
#include <QPainter>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

// The last entry is no valid colour: boxAt() puts #1eaa1e in its place, while fill() hands it to
// the model unchanged.
const QStringList Colours { "red", "#3060c0", "orange", "steelblue", "#a0c030", "gold", "not a colour" };
const QList<QColor> IconColours { Qt::white, Qt::cyan, Qt::magenta, Qt::yellow };
constexpr int IconSize = 64;

QImage iconImage(const QColor &colour)
{
    QImage image(IconSize, IconSize, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so this must come before the drawing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.drawEllipse(8, 8, IconSize - 16, IconSize - 16);
    return image;
}

QString distanceText(double metres)
{
    // Cuts off rather than rounds: 999.9 gives "999 m" and 1999 gives "1 km".
    const qint64 whole = qint64(metres);
    return whole > 999 ? QString::number(qint64(metres / 1000.0)) + " km" : QString::number(whole) + " m";
}

} // namespace

PinScene::PinScene(int count, qreal fieldOfView)
{
    for (int i = 0; i < IconColours.size(); ++i) {
        iconImages << iconImage(IconColours.at(i));
        iconFiles << iconFolder.filePath(QString("icon%1.png").arg(i));
        iconImages.last().save(iconFiles.last());
    }
    QList<Seen> seen;
    for (int i = 0; i < count; ++i) {
        // Golden-ratio steps spread any number of pins evenly over -70..70 degrees.
        const double fraction = std::fmod(i * 0.6180339887, 1.0);
        // Pin 0 stands at 290, which is 70 left of north; pin 1 at 290 + 86.5 = 376.5, wrapped to
        // 16.5.
        const double azimuth = std::fmod(360.0 - 70.0 + 140.0 * fraction, 360.0);
        // 7919 and 30000 share no factor, so distances repeat only after 30000 pins. Pin 4 gives
        // 31676, wrapped to 1676, so 1976 metres.
        const double distance = 300.0 + std::fmod(i * 7919.0, 30000.0);
        const Pin pin { observer().atDistanceAndAzimuth(distance, azimuth), QString("Pin %1").arg(i),
                        Colours.at(i % Colours.size()), i % int(IconColours.size()) };
        pins << pin;
        seen << Seen { i, std::remainder(observer().azimuthTo(pin.where) - Heading, 360.0),
                       observer().distanceTo(pin.where) };
    }
    if (fieldOfView > 0)
        placeStacked(seen, fieldOfView);
    else
        placeFixed(seen);
}

PinScene::Box PinScene::boxAt(const Seen &seen, int x, int rowLine) const
{
    const Pin &pin = pins.at(seen.pin);
    // `x` is the box's centre and `rowLine` lies 2 pixels below its top: 320 and 77 give a box at
    // (220, 75).
    const QRect box(x - 100, rowLine - 2, 200, 50);
    return Box { box, QRect(box.topLeft(), QSize(50, 50)),
                 QColor::isValidColor(pin.colour) ? pin.colour : QString("#1eaa1e"), pin.icon,
                 pin.message + '\n' + distanceText(seen.distance) };
}

void PinScene::placeFixed(const QList<Seen> &seen)
{
    // Four pixels a degree, without a lens: 70 degrees left lands near 40. Rows follow the pin
    // number and boxes may overlap; none is left out, though from pin 21 on (top at 495) they lie
    // below the picture.
    for (const Seen &one : seen)
        pinBoxes << boxAt(one, int(one.offset * 4.0 + 320.0), 77 + 20 * one.pin);
}

void PinScene::placeStacked(QList<Seen> seen, qreal fieldOfView)
{
    std::stable_sort(seen.begin(), seen.end(), [](const Seen &a, const Seen &b) { return a.distance < b.distance; });
    const double lens = std::tan(fieldOfView / 2 * M_PI / 180);
    QList<QList<int>> rows; // box centres, per row line 77 + 52 r, as far as 480 allows
    // A box ends 48 pixels below its row line, which leaves seven rows, at 77 to 389; the next, at
    // 441, would end at 489.
    for (int line = 77; line + 48 <= 480; line += 52)
        rows.append(QList<int>());
    for (const Seen &one : qAsConst(seen)) {
        if (std::abs(one.offset) >= fieldOfView / 2)
            continue;
        const int x = qRound(320 + 320 * std::tan(one.offset * M_PI / 180) / lens);
        for (int r = 0; r < rows.size(); ++r) {
            // Boxes are 200 wide, so centres at least that far apart do not overlap. With 320
            // taken, a pin at 500 goes to the next row down; a pin that finds no room in any row
            // gets no box.
            if (std::none_of(rows[r].cbegin(), rows[r].cend(), [x](int other) { return std::abs(x - other) < 200; })) {
                rows[r].append(x);
                pinBoxes << boxAt(one, x, 77 + 52 * r);
                break;
            }
        }
    }
}

QGeoCoordinate PinScene::observer()
{
    return QGeoCoordinate(48.8584, 2.2945);
}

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
