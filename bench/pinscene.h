#ifndef PINSCENE_H
#define PINSCENE_H

#include <QGeoCoordinate>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>

class SkyglassCameraModel;

/*
 * A set of pins that all lie in the overlay's bearing window, seen from a
 * fixed observer looking north: spread over 70 degrees left and right, from
 * a few hundred metres to tens of kilometres away, with colour names,
 * hexadecimal colours and a few icon files (PNG, in a folder of its own).
 *
 * boxes() is the same picture without the library: each pin's box, square,
 * icon and label where the overlay draws them in a 640 x 480 item, as large
 * as the label needs and shifted inside the item, for baselines that paint
 * with bare QPainter calls or QML items; only the boxes that reach the item.
 * With a field of view, the boxes the overlay keeps: projected through a
 * pinhole lens and stacked, nearer pins first, in the rows that fit.
 */
class PinScene
{
public:
    struct Box {
        QRect box;
        QRect square;
        QString colour;
        int icon;     // index into icons()
        QString label;
    };

    //! With `inView`, only that many of the pins lie in the bearing window, the others behind.
    explicit PinScene(int count, qreal fieldOfView = 0, int inView = 0);

    static QGeoCoordinate observer();
    static constexpr qreal Heading = 0;

    // Fills an empty model with the pins, in row order.
    void fill(SkyglassCameraModel *model) const;
    const QList<Box> &boxes() const { return pinBoxes; }
    const QList<QImage> &icons() const { return iconImages; }
    // The boxes as maps for a QML Repeater: x, y, colour, icon (file URL), label.
    QVariantList boxMaps() const;

private:
    struct Pin {
        QGeoCoordinate where;
        QString message;
        QString colour;
        int icon;
    };
    struct Seen {
        int pin;
        double offset; // degrees right of the heading
        float distance;
    };

    Box boxAt(const Seen &seen, int x, int rowLine) const;
    void placeFixed(const QList<Seen> &seen);
    void placeStacked(QList<Seen> seen, qreal fieldOfView);

    QTemporaryDir iconFolder;
    QStringList iconFiles;
    QList<QImage> iconImages;
    QList<Pin> pins;
    QList<Box> pinBoxes;
};

#endif
