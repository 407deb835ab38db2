#ifndef SKYGLASSRADAR_H
#define SKYGLASSRADAR_H

#include "skyglass_export.h"
#include "skyglasscamera.h" // Qt 6's moc needs the complete type of the camera property

#include <QQuickPaintedItem>
#include <QVector>

#include <memory>

class SkyglassCameraItem;
class SkyglassCameraModel;
class SkyglassRadarPrivate;

/*!
    A QML item that shows the pins of a SkyglassCamera from above: a disc
    centred on the device, the camera's heading up, its field of view as a
    wedge from the centre, and each pin of its model nearer than its
    `distance` as a dot in the pin's colour at its bearing and distance.

    The disc spans the smaller side of the item, its rim at `distance`; while
    the camera draws every pin (distance -1) the rim is at the farthest pin.
    A fieldOfView of 0, the camera's fixed layout, shows as 160 degrees, the
    bearings that layout draws. Without a position, or without a camera, no
    pin is shown. It repaints when something it draws changes: the camera's
    heading, position, distance, field of view or model, a pin, its own size.
    pinAt() finds the pin whose dot the latest paint drew at a point.
*/
class SKYGLASS_EXPORT SkyglassRadar : public QQuickPaintedItem
{
    Q_OBJECT
    //! The camera whose pins, position and heading are shown; not owned. None by default.
    Q_PROPERTY(SkyglassCamera *camera READ camera WRITE setCamera NOTIFY cameraChanged)

public:
    //! Pixels: the radius of a pin's dot, which pinAt() finds within.
    static constexpr qreal DotRadius = 6;
    //! Degrees the wedge spans for the camera's fixed layout (fieldOfView 0).
    static constexpr qreal FixedLayoutSpan = 160;

    explicit SkyglassRadar(QQuickItem *parent = nullptr);
    ~SkyglassRadar() override;

    SkyglassCamera *camera() const;
    void setCamera(SkyglassCamera *camera);

    //! The pin whose dot the latest paint drew on top at (x, y), in item pixels; null where none is.
    Q_INVOKABLE SkyglassCameraItem *pinAt(qreal x, qreal y) const;

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void cameraChanged();

private:
    friend class SkyglassRadarPrivate;
    struct Dot;

    void followCamera();
    void followModel();
    QVector<Dot> plan() const;
    void drawDisc(QPainter *painter) const;
    qreal wedgeSpan() const;
    QPointF centre() const;
    qreal radius() const;

    std::unique_ptr<SkyglassRadarPrivate> const d;
};

#endif // SKYGLASSRADAR_H
