#include "pinpassbench.h"

#include "alternation.h"
#include "benchoutput.h"
#include "benchoverlay.h"
#include "pinscene.h"

#include <skyglasscameramodel.h>

#include <QCoreApplication>
#include <QPainter>

namespace {

void paintBare(QPainter *painter, const PinScene &scene)
{
    painter->fillRect(QRect(0, 0, 640, 480), Qt::black);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setFont(QFont("Arial", 5));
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
        painter->drawText(box.box.adjusted(60, 2, 10, -2), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                          box.label);
    }
}

} // namespace

PinPassBench::PinPassBench(int pinCount, qreal fieldOfView)
    : pinCount(pinCount)
    , fieldOfView(fieldOfView)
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

    QImage image(640, 480, QImage::Format_RGB32);
    const auto paintOverlay = [&] {
        QPainter painter(&image);
        overlay.paint(&painter);
    };
    const auto paintBaseline = [&] {
        QPainter painter(&image);
        paintBare(&painter, scene);
    };
    // paint() queues its next repaint; let those calls go outside the timing.
    const auto settle = [&overlay] { QCoreApplication::sendPostedEvents(&overlay, QEvent::MetaCall); };

    const int calls = Alternation::callsFor(paintOverlay, 0.05);
    settle();
    const int rounds = pinCount >= 10000 ? 5 : 9;
    QVector<double> costs = Alternation::medianCosts({ [&] { paintOverlay(); }, paintBaseline }, rounds, calls);
    settle();
    const QString suffix = (fieldOfView > 0 ? "_fov_" : "_") + QString::number(pinCount);
    BenchOutput::value("pinpass_ours_us" + suffix, costs.at(0) * 1e6);
    BenchOutput::value("pinpass_bare_us" + suffix, costs.at(1) * 1e6);
}
