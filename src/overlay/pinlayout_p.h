#ifndef PINLAYOUT_P_H
#define PINLAYOUT_P_H

#include "skyglass_export.h"

#include <QPoint>
#include <QRectF>
#include <QSizeF>
#include <QVector>

/*
 * Where the pin pass puts the boxes of the pins it sees. A pure function of
 * the view and of each pin's direction and distance, so it runs as well on a
 * copy of the pins as on the model.
 *
 * Without a field of view the layout is in fixed item pixels: straight ahead
 * is x = 320, 4 pixels per degree, less than 80 degrees either way; the row
 * line of model row r is 77 + 20 r, and boxes of neighbouring rows overlap.
 *
 * With a field of view each pin is projected through a pinhole lens onto the
 * painted viewfinder picture and shown only inside that angle. Nearer pins
 * are placed first, each in the highest row, from row line 77 down, where its
 * box covers no box already placed; a pin whose box fits in no row above the
 * item's bottom edge is left out. Boxes may reach past the left and right.
 */
class SKYGLASS_EXPORT PinLayout
{
public:
    struct Sighting {
        int row;        // in the model
        float offset;   // degrees right of the view direction, (-180, 180]
        float distance; // metres
    };
    struct Place {
        Sighting pin;
        QPoint centre;  // x: the box's horizontal centre; y: its row line
    };
    struct View {
        QSizeF item;
        QRectF picture;         // the painted viewfinder picture, item pixels
        qreal fieldOfView = 0;  // horizontal degrees the picture spans; 0: the fixed layout
    };

    explicit PinLayout(const View &view);

    // Whether a pin that many degrees right of the view direction can be shown.
    bool sees(float offset) const;
    // Sightings in row order, each one that sees() accepts; places in drawing order.
    QVector<Place> place(QVector<Sighting> sightings) const;

private:
    QVector<Place> placeFixed(const QVector<Sighting> &sightings) const;
    QVector<Place> placeProjected(QVector<Sighting> sightings) const;

    View view;
};

#endif
