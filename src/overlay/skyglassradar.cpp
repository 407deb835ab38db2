/*
 * Draws a top-down radar disc of a camera's pins and answers which pin lies under a point. Setting
 * a camera links its signals, and those of its model, to update(), so a change only schedules a
 * repaint. The work happens in paint(), which draws the disc, has plan() turn the model's rows
 * into coloured dots relative to the heading, and stores them before drawing. pinAt() searches
 * that stored list rather than the live model, so its answer matches what is on screen even if
 * pins have moved since.
 */
#include "skyglassradar.h"

#include "pinpainter_p.h"
#include "skyglasscamera.h"
#include "skyglasscameraitem.h"
#include "skyglasscameramodel.h"

#include <QColor>
#include <QGeoCoordinate>
#include <QLineF>
#include <QtMath>
#include <QPainter>
#include <QPointF>
#include <QPointer>
#include <QQmlEngine>

#include <algorithm>
#include <cmath>

namespace {

const QColor DiscColour(0, 0, 0, 140);
const QColor RimColour(255, 255, 255, 200);
const QColor WedgeColour(255, 255, 255, 70);

QColor colourOf(const SkyglassCameraItem &pin)
{
    return PinPainter::squareColour(QColor(pin.infoBox()));
}

struct Sighting {
    qreal bearing; // degrees clockwise from north
    qreal metres;
    SkyglassCameraItem *pin;
};

} // namespace

// The pin is a QPointer because a dot outlives the paint that made it, and its pin may be
// destroyed before pinAt() looks.
struct SkyglassRadar::Dot {
    QPointF centre;
    QColor colour;
    QPointer<SkyglassCameraItem> pin;
};

// SkyglassRadar names this class a friend, without which it could not use the private type Dot.
class SkyglassRadarPrivate
{
public:
    QPointer<SkyglassCamera> shownCamera;
    // Remembered apart from the camera so that followModel() can still disconnect the earlier
    // model once the camera has another.
    QPointer<SkyglassCameraModel> followedModel;
    // Written by paint(), which runs while the GUI thread waits; read there by pinAt().
    QVector<SkyglassRadar::Dot> drawn;
};

SkyglassRadar::SkyglassRadar(QQuickItem *parent)
    : QQuickPaintedItem(parent)
    , d(std::make_unique<SkyglassRadarPrivate>())
{
    setAntialiasing(true);
    // The disc spans the item.
    connect(this, &QQuickItem::widthChanged, this, &QQuickItem::update);
    connect(this, &QQuickItem::heightChanged, this, &QQuickItem::update);
}

// Defaulted here, where SkyglassRadarPrivate is complete, as unique_ptr needs in order to delete
// it.
SkyglassRadar::~SkyglassRadar() = default;

SkyglassCamera *SkyglassRadar::camera() const
{
    return d->shownCamera;
}

void SkyglassRadar::setCamera(SkyglassCamera *camera)
{
    // Going on with the same camera would add its connections a second time.
    if (camera == d->shownCamera)
        return;
    // Must come before the pointer is replaced, or the former camera would go on triggering
    // repaints.
    if (d->shownCamera)
        d->shownCamera->disconnect(this);
    d->shownCamera = camera;
    followCamera();
    update();
    Q_EMIT cameraChanged();
}

void SkyglassRadar::followCamera()
{
    // Runs before the null check so that clearing the camera also lets go of its model.
    followModel();
    if (!d->shownCamera)
        return;
    for (const auto changed : {&SkyglassCamera::headingChanged, &SkyglassCamera::coordinateChanged,
                               &SkyglassCamera::distanceChanged, &SkyglassCamera::fieldOfViewChanged})
        connect(d->shownCamera, changed, this, &QQuickItem::update);
    // With this as context, the lambda's connection is also dropped by the disconnect(this) in
    // setCamera().
    connect(d->shownCamera, &SkyglassCamera::modelChanged, this, [this] {
        followModel();
        update();
    });
    connect(d->shownCamera, &QObject::destroyed, this, &QQuickItem::update);
}

// Any change of the rows or of a pin in them moves or changes a dot.
void SkyglassRadar::followModel()
{
    if (d->followedModel)
        d->followedModel->disconnect(this);
    d->followedModel = d->shownCamera ? d->shownCamera->getModel() : nullptr;
    if (!d->followedModel)
        return;
    connect(d->followedModel, &QAbstractItemModel::rowsInserted, this, &QQuickItem::update);
    connect(d->followedModel, &QAbstractItemModel::rowsRemoved, this, &QQuickItem::update);
    connect(d->followedModel, &QAbstractItemModel::rowsMoved, this, &QQuickItem::update);
    connect(d->followedModel, &QAbstractItemModel::dataChanged, this, &QQuickItem::update);
    connect(d->followedModel, &QAbstractItemModel::layoutChanged, this, &QQuickItem::update);
    connect(d->followedModel, &QAbstractItemModel::modelReset, this, &QQuickItem::update);
    // Pins declared in the `pins` list announce only the count.
    connect(d->followedModel, &SkyglassCameraModel::countChanged, this, &QQuickItem::update);
    connect(d->followedModel, &QObject::destroyed, this, &QQuickItem::update);
}

SkyglassCameraItem *SkyglassRadar::pinAt(qreal x, qreal y) const
{
    const QPointF point(x, y);
    // The last drawn is on top.
    for (auto dot = d->drawn.crbegin(); dot != d->drawn.crend(); ++dot) {
        if (dot->pin && QLineF(dot->centre, point).length() <= DotRadius) {
            // The model keeps its pins; QML must not collect one it was handed.
            QQmlEngine::setObjectOwnership(dot->pin, QQmlEngine::CppOwnership);
            return dot->pin;
        }
    }
    return nullptr;
}

QPointF SkyglassRadar::centre() const
{
    return boundingRect().center();
}

qreal SkyglassRadar::radius() const
{
    // The margin of one DotRadius leaves room for a dot on the rim: a 200 by 100 item gives 100 /
    // 2 - 6 = 44. Items under 12 pixels would go negative, hence the floor of 0.
    return std::max<qreal>(std::min(width(), height()) / 2 - DotRadius, 0);
}

qreal SkyglassRadar::wedgeSpan() const
{
    const qreal fieldOfView = d->shownCamera ? d->shownCamera->fieldOfView() : 0;
    return fieldOfView > 0 ? fieldOfView : FixedLayoutSpan;
}

// The pins within the camera's distance, as the camera sees them now, the
// farthest first so that the nearer are drawn over them.
QVector<SkyglassRadar::Dot> SkyglassRadar::plan() const
{
    const SkyglassCameraModel *model = d->shownCamera ? d->shownCamera->getModel() : nullptr;
    const QGeoCoordinate observer = d->shownCamera ? d->shownCamera->coordinate() : QGeoCoordinate();
    if (!model || !observer.isValid())
        return {};
    const int limit = d->shownCamera->distance();
    QVector<Sighting> sightings;
    for (int row = 0; row < model->rowCount(); ++row) {
        SkyglassCameraItem *pin = model->at(row);
        const QGeoCoordinate where = pin ? QGeoCoordinate(pin->latitude(), pin->longitude()) : QGeoCoordinate();
        if (!where.isValid())
            continue;
        const qreal metres = observer.distanceTo(where);
        // A negative limit keeps every pin with a valid place; otherwise a pin exactly at the
        // limit is left out.
        if (limit < 0 || metres < limit)
            sightings.append(Sighting{observer.azimuthTo(where), metres, pin});
    }
    std::sort(sightings.begin(), sightings.end(),
              [](const Sighting &a, const Sighting &b) { return a.metres > b.metres; });
    // Relies on the sort above, which puts the farthest first.
    const qreal farthest = sightings.isEmpty() ? 0 : sightings.first().metres;
    const qreal range = limit >= 0 ? limit : farthest;
    const qreal heading = d->shownCamera->heading();
    QVector<Dot> dots;
    for (const Sighting &sighting : qAsConst(sightings)) {
        // May fall outside 0 to 360 degrees, which sine and cosine accept: bearing 10 with heading
        // 350 gives -340, the same as 20 to the right.
        const qreal offset = qDegreesToRadians(sighting.bearing - heading);
        // The range is 0 when no limit is set and all pins lie at the observer; they then land on
        // the centre instead of dividing by zero. With range 1000 and radius 44, a pin 250 metres
        // away is drawn 11 pixels out.
        const qreal reach = range > 0 ? sighting.metres / range * radius() : 0;
        // The cosine is negated because y grows downwards on screen, so a pin dead ahead appears
        // above the centre.
        const QPointF place = centre() + QPointF(reach * std::sin(offset), -reach * std::cos(offset));
        dots.append(Dot{place, colourOf(*sighting.pin), sighting.pin});
    }
    return dots;
}

// Runs on the render thread under the threaded render loop, while the GUI
// thread waits; nothing here may call update().
void SkyglassRadar::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    drawDisc(painter);
    d->drawn = plan();
    // Set after drawDisc(), which leaves the painter without a pen.
    painter->setPen(QPen(Qt::black, 1));
    for (const Dot &dot : qAsConst(d->drawn)) {
        painter->setBrush(dot.colour);
        painter->drawEllipse(dot.centre, DotRadius, DotRadius);
    }
}

void SkyglassRadar::drawDisc(QPainter *painter) const
{
    const qreal r = radius();
    const QRectF disc(centre() - QPointF(r, r), QSizeF(2 * r, 2 * r));
    painter->setPen(QPen(RimColour, 1));
    painter->setBrush(DiscColour);
    painter->drawEllipse(disc);
    // Straight up, the heading; QPainter counts sixteenths of a degree
    // anticlockwise from three o'clock.
    const qreal span = wedgeSpan();
    painter->setPen(Qt::NoPen);
    painter->setBrush(WedgeColour);
    // Starts half the span to the right of straight up: a span of 60 starts at 60 degrees, passed
    // as 960, and sweeps another 960 to 120 degrees, centred on 90.
    painter->drawPie(disc, qRound((90 - span / 2) * 16), qRound(span * 16));
    painter->setBrush(RimColour);
    painter->drawEllipse(centre(), 2, 2);
}
