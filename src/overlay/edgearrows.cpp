/*
 * Gathers the pins out of view into counted arrows at the left and right edges of the picture.
 * Each edge is divided into bands one stacked row high, and pins of the same edge and band share
 * an arrow. Every pin goes through add() first; arrows() then fills in colours and labels, and
 * draw() paints the result.
 */
#include "edgearrows_p.h"

#include "pinpainter_p.h"
#include "skyglasscameraitem.h"
#include "skyglasscameramodel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygon>

#include <cmath>

namespace {

// As far apart as stacked rows, so that no two arrows on one edge overlap.
constexpr int BandHeight = PinLayout::StackedRowSpacing;
// The middle of a box of the smallest size, below its row line.
constexpr int BoxMiddle = PinLayout::SmallestBox.height() / 2 - PinLayout::BoxAboveRowLine;
constexpr int HalfHeight = 20;
constexpr int Depth = 20;
constexpr int LabelGap = 2;
constexpr int LabelPadding = 6;
constexpr int SmallestLabel = 30;

// Rounds down for negative values too, where integer division goes toward zero: -1 by 4 gives -1,
// not 0.
int floorDivided(int a, int b)
{
    return int(std::floor(double(a) / b));
}

int ceilDivided(int a, int b)
{
    return int(std::ceil(double(a) / b));
}

} // namespace

EdgeArrows::EdgeArrows(const PinLayout &layout, const QFont &labelFont)
    : layout(layout)
    , font(labelFont)
{
    const PinLayout::View &view = layout.geometry();
    const QRectF picture = view.picture.width() > 0 ? view.picture : QRectF(QPointF(0, 0), view.item);
    // Rounded inward and cut to the item, so a picture that reaches past the item still has its
    // arrows at a visible edge.
    left = qMax(int(std::ceil(picture.left())), 0);
    right = qMin(int(std::floor(picture.right())), int(std::floor(view.item.width())));
    // Each arrow, its tip and base included, inside the item.
    const int firstMiddle = layout.firstRowLine() + BoxMiddle;
    // With a first middle of 70, bands of 60 and an item 480 high, (20 - 70) / 60 rounds up to
    // band 0 and (480 - 20 - 70) / 60 down to band 6, whose middle is 430.
    firstBand = ceilDivided(HalfHeight - firstMiddle, BandHeight);
    lastBand = floorDivided(int(std::floor(view.item.height())) - HalfHeight - firstMiddle, BandHeight);
}

void EdgeArrows::add(const PinLayout::Sighting &pin)
{
    int band = 0;
    // Written as a negation so that an offset that is not a number is turned away as well.
    if (!(std::abs(pin.offset) <= 180) || layout.sees(pin.offset) || !bandOf(pin, &band))
        return;
    // Straight behind, 180, turns right as well as left.
    const Edge edge = pin.offset > 0 ? Edge::Right : Edge::Left;
    const auto key = qMakePair(edge, band);
    auto known = counted.find(key);
    if (known == counted.end()) {
        const int middle = layout.firstRowLine() + BoxMiddle + BandHeight * band;
        // Colour and label stay blank until arrows(), since both depend on the final count or
        // nearest pin.
        counted.insert(key, Arrow{edge, 1, pin.row, pin.distance, QColor(),
                                  QPoint(edge == Edge::Left ? left : right, middle), QRect()});
        return;
    }
    ++known->count;
    // At equal distances the pin added first keeps the colour.
    if (pin.distance < known->nearest) {
        known->nearest = pin.distance;
        known->nearestRow = pin.row;
    }
}

bool EdgeArrows::bandOf(const PinLayout::Sighting &pin, int *band) const
{
    if (right <= left || lastBand < firstBand)
        return false;
    if (!layout.isProjected() && !layout.mayReach(pin))
        return false;
    // Rows beyond the first or last band are counted in that band, not dropped.
    const int below = layout.firstRowLine(pin) - layout.firstRowLine();
    *band = qBound(firstBand, floorDivided(below, BandHeight), lastBand);
    return true;
}

QVector<EdgeArrows::Arrow> EdgeArrows::arrows(const SkyglassCameraModel *model) const
{
    QVector<Arrow> all;
    all.reserve(counted.size());
    for (Arrow arrow : counted) {
        // Rows are looked up only now, so the model must still have the order add() saw.
        const SkyglassCameraItem *nearest = model ? model->at(arrow.nearestRow) : nullptr;
        arrow.colour = PinPainter::squareColour(nearest ? QColor(nearest->infoBox()) : QColor());
        arrow.label = labelAt(arrow.edge, arrow.tip.y(), arrow.count);
        all.append(arrow);
    }
    return all;
}

QRect EdgeArrows::labelAt(Edge edge, int middle, int count) const
{
    const QSizeF text = QFontMetricsF(font).size(Qt::TextSingleLine, QString::number(count));
    // A text 25 wide gives 25 + 12 = 37; one 10 wide gets the minimum, 30.
    const int width = qMax(SmallestLabel, int(std::ceil(text.width())) + 2 * LabelPadding);
    const int height = qMax(SmallestLabel, int(std::ceil(text.height())) + LabelGap);
    const int x = edge == Edge::Left ? left + Depth + LabelGap : right - Depth - LabelGap - width;
    return QRect(x, middle - height / 2, width, height);
}

void EdgeArrows::draw(QPainter *painter, const QVector<Arrow> &arrows, const QFont &labelFont)
{
    painter->setFont(labelFont);
    for (const Arrow &arrow : arrows) {
        const int base = arrow.edge == Edge::Left ? arrow.tip.x() + Depth : arrow.tip.x() - Depth;
        painter->setPen(Qt::NoPen);
        painter->setOpacity(1.0);
        painter->setBrush(arrow.colour);
        painter->drawPolygon(QPolygon({arrow.tip, QPoint(base, arrow.tip.y() - HalfHeight),
                                       QPoint(base, arrow.tip.y() + HalfHeight)}));
        // Only the label's background is half transparent; the number is drawn opaque again.
        painter->setOpacity(0.5);
        painter->setBrush(PinPainter::boxColour());
        painter->drawRect(arrow.label);
        painter->setOpacity(1.0);
        painter->setPen(Qt::white);
        painter->drawText(arrow.label, Qt::AlignCenter, QString::number(arrow.count));
    }
}
