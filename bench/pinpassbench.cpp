/*
 * Times the overlay's paint() against the same boxes drawn by hand and prints both costs in
 * microseconds. One PinScene feeds both sides: it fills the model that the overlay reads and hands
 * its precomputed boxes to the bare painter. Both sides draw into the same image, and the calls
 * that the overlay queues are delivered before and after the measurement.
 */
#include "pinpassbench.h"

#include "alternation.h"
#include "benchoutput.h"
#include "benchoverlay.h"
#include "pinscene.h"

#include <skyglasscameramodel.h>

#include <QCoreApplication>
#include <QPainter>
#include <QtMath>

#include <cmath>

namespace {

void paintBare(QPainter *painter, const PinScene &scene, qreal roll)
{
    painter->fillRect(QRect(0, 0, 640, 480), Qt::black);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setFont(QFont("Arial", 5));
    // QPainter rotates about its origin, so the origin moves to the centre (320, 240) for the turn
    // and back afterwards. The background is filled before this and covers the whole image at any
    // roll.
    if (roll != 0) {
        painter->translate(320, 240);
        painter->rotate(-roll);
        painter->translate(-320, -240);
    }
    const QBrush boxBrush(QColor(70, 70, 70));
    for (const PinScene::Box &box : scene.boxes()) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(boxBrush);
        painter->setOpacity(0.5);
        painter->drawRect(box.box);
        painter->setOpacity(1.0);
        painter->setBrush(QColor(box.colour));
        painter->drawRect(box.square);
        painter->drawImage(box.square, scene.icons().at(box.icon));
        painter->setPen(Qt::white);
        // The text starts 10 pixels right of the 50 pixel square and may run 10 pixels past the
        // box's right edge.
        painter->drawText(box.box.adjusted(60, 2, 10, -2), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                          box.label);
    }
}

} // namespace

PinPassBench::PinPassBench(int pinCount, qreal fieldOfView, bool followTilt)
    : pinCount(pinCount)
    , fieldOfView(fieldOfView)
    , followTilt(followTilt)
{
}

void PinPassBench::run()
{
    const PinScene scene(pinCount, fieldOfView);
    SkyglassCameraModel model;
    scene.fill(&model);
    BenchOverlay overlay;
    overlay.setSize(QSizeF(640, 480));
    overlay.setModel(&model);
    overlay.setFieldOfView(fieldOfView);
    overlay.setObserver(PinScene::observer(), PinScene::Heading);
    const qreal roll = followTilt ? Roll : 0;
    if (followTilt) {
        // Level, turned clockwise: the same boxes as the scene's, turned about the centre.
        overlay.setFollowTilt(true);
        // For 10 degrees, x is about -1.70 and y about 9.66; the vector's length stays 9.80665 at
        // any roll.
        const qreal r = qDegreesToRadians(roll);
        overlay.setGravity(QVector3D(float(-9.80665 * std::sin(r)), float(9.80665 * std::cos(r)), 0));
    }

    QImage image(640, 480, QImage::Format_RGB32);
    const auto paintOverlay = [&] {
        QPainter painter(&image);
        overlay.paint(&painter);
    };
    const auto paintBaseline = [&] {
        QPainter painter(&image);
        paintBare(&painter, scene, roll);
    };
    // paint() queues its next repaint; let those calls go outside the timing.
    const auto settle = [&overlay] { QCoreApplication::sendPostedEvents(&overlay, QEvent::MetaCall); };

    const int calls = Alternation::callsFor(paintOverlay, 0.05);
    settle();
    const int rounds = pinCount >= 10000 ? 5 : 9;
    QVector<double> costs = Alternation::medianCosts({ [&] { paintOverlay(); }, paintBaseline }, rounds, calls);
    settle();
    // The tilt goes before the field of view: 1000 pins with both give "_tilt_1000".
    const QString suffix = (followTilt ? "_tilt_" : fieldOfView > 0 ? "_fov_" : "_") + QString::number(pinCount);
    BenchOutput::value("pinpass_ours_us" + suffix, costs.at(0) * 1e6);
    BenchOutput::value("pinpass_bare_us" + suffix, costs.at(1) * 1e6);
}
