#include "framecopybench.h"

#include "alternation.h"
#include "benchoutput.h"

#include <qnativecamera.h>

#include <QPainter>
#include <QVideoFrame>

#include <cstring>
#include <vector>

namespace {

// A frame of one colour in the camera's 32-bit format, whose mapping hands
// out its own bytes.
QVideoFrame filledFrame(const QSize &size, const QColor &colour)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    QVideoFrame frame(QVideoFrameFormat(size, QVideoFrameFormat::Format_BGRX8888));
    frame.map(QVideoFrame::WriteOnly);
    QImage(frame.bits(0), size.width(), size.height(), frame.bytesPerLine(0), QImage::Format_RGB32).fill(colour);
    frame.unmap();
    return frame;
#else
    // The frame's buffer must hold the only reference to its image, or
    // mapping it detaches a copy of the pixels.
    QImage pixels(size, QImage::Format_ARGB32);
    pixels.fill(colour);
    return QVideoFrame(pixels);
#endif
}

} // namespace

FrameCopyBench::FrameCopyBench(const QSize &frameSize)
    : frameSize(frameSize)
{
}

void FrameCopyBench::run()
{
    const QVideoFrame frame = filledFrame(frameSize, QColor(40, 120, 200));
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
