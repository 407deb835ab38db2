#ifndef EDGEARROWS_P_H
#define EDGEARROWS_P_H

#include "pinlayout_p.h"
#include "skyglassexport_p.h"

#include <QColor>
#include <QFont>
#include <QMap>
#include <QPair>
#include <QPoint>
#include <QRect>
#include <QVector>

class QPainter;
class SkyglassCameraModel;

/*
 * Arrows at the left and right edges of the view for the pins that their
 * bearing keeps out of it: each points the shorter way to turn (a pin
 * straight behind counts to the right) and carries the number of pins it
 * stands for. Out of the view means what PinLayout::sees() refuses: 80
 * degrees or more either way in the fixed layout, half the fieldOfView or
 * more with one. A pin the view could show but has no room for is not
 * counted.
 *
 * An arrow stands at the row the pin's box would take first once the view
 * is turned to it: in the fixed layout its model row's row line (a row whose
 * box cannot reach the item is not counted, since no turn shows it); with a
 * fieldOfView the first row, and, following the tilt, that row moved by the
 * pitch and the pin's elevation, so that an arrow also tells whether to look
 * up or down. Rows are grouped into bands as far apart as stacked rows
 * (52 px), from where the rows start: the pins on one edge whose rows fall
 * into one band share one arrow, centred on the band's first box. A band
 * beyond the item's top or bottom is brought in to the nearest one inside.
 *
 * The arrows stand at the edges of the painted picture, where they lie in
 * the item, level whatever the roll, in item pixels. The triangle is drawn
 * in the colour of the square of the nearest pin it stands for, and the
 * count in the label font on the boxes' grey.
 */
class SKYGLASS_TEST_EXPORT EdgeArrows
{
public:
    enum class Edge { Left, Right };
    struct Arrow {
        Edge edge;
        int count;        // the pins it stands for
        int nearestRow;   // the model row of the nearest of them
        float nearest;    // its distance, metres
        QColor colour;    // the square colour of that pin
        QPoint tip;       // on the edge, at the middle of its band; item pixels
        QRect label;      // where the count is drawn, inside the edge
    };

    EdgeArrows(const PinLayout &layout, const QFont &labelFont);

    // Counts the pin if its bearing keeps it out of the view.
    void add(const PinLayout::Sighting &pin);
    // One arrow per edge and band, left before right, each edge top down;
    // each takes the colour of its nearest pin's square from `model`, if given.
    QVector<Arrow> arrows(const SkyglassCameraModel *model = nullptr) const;

    static void draw(QPainter *painter, const QVector<Arrow> &arrows, const QFont &labelFont);

private:
    // The band of the pin's row, brought inside the item; false where the
    // pin is not counted.
    bool bandOf(const PinLayout::Sighting &pin, int *band) const;
    QRect labelAt(Edge edge, int middle, int count) const;

    const PinLayout &layout;
    QFont font;
    int left;
    int right;
    int firstBand;
    int lastBand;
    // By edge and band.
    QMap<QPair<Edge, int>, Arrow> counted;
};

#endif
