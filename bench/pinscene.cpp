#include "pinscene.h"

#include <skyglasscameraitem.h>
#include <skyglasscameramodel.h>

#include <QColor>
#include <QPainter>
#include <QUrl>

#include <cmath>

namespace {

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

QString distanceText(double metres)
{
    const qint64 whole = qint64(metres);
    return whole > 999 ? QString::number(qint64(metres / 1000.0)) + " km" : QString::number(whole) + " m";
}

} // namespace

PinScene::PinScene(int count)
{
    for (int i = 0; i < IconColours.size(); ++i) {
        iconImages << iconImage(IconColours.at(i));
        iconFiles << iconFolder.filePath(QString("icon%1.png").arg(i));
        iconImages.last().save(iconFiles.last());
    }
    for (int i = 0; i < count; ++i) {
        // Golden-ratio steps spread any number of pins evenly over -70..70 degrees.
        const double fraction = std::fmod(i * 0.6180339887, 1.0);
        const double azimuth = std::fmod(360.0 - 70.0 + 140.0 * fraction, 360.0);
        const double distance = 300.0 + std::fmod(i * 7919.0, 30000.0);
        const Pin pin { observer().atDistanceAndAzimuth(distance, azimuth), QString("Pin %1").arg(i),
                        Colours.at(i % Colours.size()), i % int(IconColours.size()) };
        pins << pin;

        double offset = std::remainder(Heading - observer().azimuthTo(pin.where), 360.0);
        const int x = int(offset * -4.0 + 320.0);
        const int rowLine = 77 + 20 * i;
        const QRect box(x - 100, rowLine - 2, 200, 50);
        pinBoxes << Box { box, QRect(box.topLeft(), QSize(50, 50)),
                          QColor::isValidColor(pin.colour) ? pin.colour : QString("#1eaa1e"), pin.icon,
                          pin.message + '\n' + distanceText(observer().distanceTo(pin.where)) };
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
