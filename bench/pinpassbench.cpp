#include "pinpassbench.h"

#include "alternation.h"
#include "benchoutput.h"
#include "benchoverlay.h"
#include "pinscene.h"

#include <skyglasscameramodel.h>

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QtMath>

#include <cmath>

namespace {

// What the overlay keeps between paints: each colour read, each icon at the size it is drawn.
struct Prepared {
    QList<QColor> colours;
    QList<QImage> icons;
};

Prepared prepared(const PinScene &scene)
{
    Prepared ready;
    for (const PinScene::Box &box : scene.boxes())
        ready.colours << QColor(box.colour);
    for (const QImage &icon : scene.icons())
        ready.icons << icon.scaled(50, 50, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return ready;
}

void paintBare(QPainter *painter, const PinScene &scene, const Prepared &ready, qreal roll)
{
    painter->fillRect(QRect(0, 0, 640, 480), Qt::black);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setFont(QFont("Arial", 5));
    if (roll != 0) {
        painter->translate(320, 240);
        painter->rotate(-roll);
        painter->translate(-320, -240);
    }
    const QBrush boxBrush(QColor(70, 70, 70));
    for (int i = 0; i < scene.boxes().size(); ++i) {
        const PinScene::Box &box = scene.boxes().at(i);
        painter->setPen(Qt::NoPen);
        painter->setBrush(boxBrush);
        painter->setOpacity(0.5);
        painter->drawRect(box.box);
        painter->setOpacity(1.0);
        painter->setBrush(ready.colours.at(i));
        painter->drawRect(box.square);
        painter->drawImage(box.square, ready.icons.at(box.icon));
        painter->setPen(Qt::white);
        painter->drawText(box.box.adjusted(60, 2, 10, -2), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                          box.label);
    }
}

} // namespace

PinPassBench::PinPassBench(int pinCount, qreal fieldOfView, bool followTilt, int inView)
    : pinCount(pinCount)
    , fieldOfView(fieldOfView)
    , followTilt(followTilt)
    , inView(inView)
{
}

void PinPassBench::run()
{
    const PinScene scene(pinCount, fieldOfView, inView);
    SkyglassCameraModel model;
    scene.fill(&model);
    BenchOverlay overlay;
    overlay.setSize(QSizeF(640, 480));
    overlay.setModel(&model);
    overlay.setFieldOfView(fieldOfView);
    overlay.setObserver(PinScene::observer(), PinScene::Heading);
    // The scene's heading as it is: turned to true north (once the simulated
    // position gives a fix, where its plugin is on the plugin path, as in the
    // driver's run) the boxes would be other pins' than the baseline's.
    overlay.setTrueNorth(false);
    const qreal roll = followTilt ? Roll : 0;
    if (followTilt) {
        // Level, turned clockwise: the same boxes as the scene's, turned about the centre.
        overlay.setFollowTilt(true);
        const qreal r = qDegreesToRadians(roll);
        overlay.setGravity(QVector3D(float(-9.80665 * std::sin(r)), float(9.80665 * std::cos(r)), 0));
    }

    QImage image(640, 480, QImage::Format_RGB32);
    // The overlay reads a pin's icon off the paint the first time it is
    // drawn, and draws the box without it until then: read them all first,
    // so that every round draws the icons the baseline draws.
    {
        QPainter painter(&image);
        overlay.drawPins(&painter);
    }
    const auto paintOverlay = [&] {
        QPainter painter(&image);
        overlay.paint(&painter);
    };
    const Prepared ready = prepared(scene);
    const auto paintBaseline = [&] {
        QPainter painter(&image);
        paintBare(&painter, scene, ready, roll);
    };
    // paint() queues its next repaint; let those calls go outside the timing.
    const auto settle = [&overlay] { QCoreApplication::sendPostedEvents(&overlay, QEvent::MetaCall); };

    // Each side is drawn once before the timing: callsFor() paints the overlay.
    const int calls = Alternation::callsFor(paintOverlay, 0.05);
    paintBaseline();
    settle();
    // Rounds enough for the median to hold on a machine whose load changes.
    const int rounds = pinCount >= 10000 ? 9 : 15;
    QVector<double> costs = Alternation::medianCosts({ [&] { paintOverlay(); }, paintBaseline }, rounds, calls);
    settle();
    const QString suffix = (followTilt ? "_tilt_" : fieldOfView > 0 ? "_fov_" : "_") + QString::number(pinCount)
        + (inView > 0 ? QString("_in_view_%1").arg(inView) : QString());
    // Both sides draw the same boxes.
    BenchOutput::info("pinpass_boxes" + suffix, QString("%1 drawn, %2 in the baseline")
                                                    .arg(overlay.pinsDrawn()).arg(scene.boxes().size()));
    BenchOutput::value("pinpass_ours_us" + suffix, costs.at(0) * 1e6);
    BenchOutput::value("pinpass_bare_us" + suffix, costs.at(1) * 1e6);
}
