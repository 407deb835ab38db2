#include "framecopybench.h"

#include "alternation.h"
#include "benchoutput.h"

#include <qnativecamera.h>

#include <QPainter>
#include <QVideoFrame>

#include <cstring>
#include <vector>

FrameCopyBench::FrameCopyBench(const QSize &frameSize)
    : frameSize(frameSize)
{
}

void FrameCopyBench::run()
{
    // The frame's buffer must hold the only reference to its image, or
    // mapping it detaches a copy of the pixels.
    const QVideoFrame frame([this] {
        QImage pixels(frameSize, QImage::Format_ARGB32);
        pixels.fill(QColor(40, 120, 200));
        return pixels;
    }());
    std::vector<uchar> source(size_t(frameSize.width()) * size_t(frameSize.height()) * 4);
    std::vector<uchar> target(source.size());

    QNativeCamera camera;
    QImage pixel(1, 1, QImage::Format_RGB32);
    QPainter painter(&pixel);
    camera.updateFrame(frame); // the image is allocated once, at the first frame
    camera.paint(&painter);

    const auto acceptAndPaint = [&] { camera.updateFrame(frame); camera.paint(&painter); };
    const auto paintOnly = [&] { camera.paint(&painter); };
    const auto bareCopy = [&] {
        std::memcpy(target.data(), source.data(), source.size());
        // Keeps the copy from being optimised away.
        source[0] = target[source.size() - 1];
    };
    const int calls = Alternation::callsFor(acceptAndPaint, 0.02);
    const QVector<double> costs = Alternation::medianCosts({ acceptAndPaint, paintOnly, bareCopy }, 15, calls);
    const double frameCost = costs.at(0) - costs.at(1);
    BenchOutput::value("framecopy_update_us", frameCost * 1e6);
    BenchOutput::value("framecopy_memcpy_us", costs.at(2) * 1e6);
    BenchOutput::value("framecopy_bytes", double(source.size()));
}
