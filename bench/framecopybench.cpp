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

// The formats a phone's camera hands over that each Qt version names, with
// the bytes a pixel takes in the first plane and whether chroma follows at
// half height.
struct Format {
    const char *name;
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    QVideoFrameFormat::PixelFormat format;
#else
    QVideoFrame::PixelFormat format;
#endif
    int bytesPerPixel;
    bool halfHeightChroma;
};

QList<Format> formats()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    using F = QVideoFrameFormat;
    return {{"NV12", F::Format_NV12, 1, true},     {"NV21", F::Format_NV21, 1, true},
            {"YUY2", F::Format_YUYV, 2, false},    {"I420", F::Format_YUV420P, 1, true},
            {"RGBx", F::Format_RGBX8888, 4, false}, {"xRGB", F::Format_XRGB8888, 4, false},
            {"xBGR", F::Format_XBGR8888, 4, false}, {"BGRx", F::Format_BGRX8888, 4, false}};
#else
    using F = QVideoFrame;
    return {{"NV12", F::Format_NV12, 1, true},  {"NV21", F::Format_NV21, 1, true},   {"YUY2", F::Format_YUYV, 2, false},
            {"I420", F::Format_YUV420P, 1, true}, {"RGB", F::Format_RGB24, 3, false}, {"BGR", F::Format_BGR24, 3, false},
            {"BGRx", F::Format_RGB32, 4, false}};
#endif
}

// A grey frame of the format. Qt 6 lays out its rows itself, lines of 16
// bytes (a frame 8 pixels wider than a multiple of 16 has padded ones); on
// Qt 5 the first plane's lines are `padding` bytes longer than its pixels.
QVideoFrame greyFrame(const Format &format, const QSize &size, int padding)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    Q_UNUSED(padding)
    QVideoFrame frame(QVideoFrameFormat(size, format.format));
    frame.map(QVideoFrame::WriteOnly);
    for (int plane = 0; plane < frame.planeCount(); ++plane)
        std::memset(frame.bits(plane), 128, size_t(frame.mappedBytes(plane)));
#else
    const int stride = size.width() * format.bytesPerPixel + padding;
    const int bytes = stride * size.height() + (format.halfHeightChroma ? stride * (size.height() + 1) / 2 : 0);
    QVideoFrame frame(bytes, size, stride, format.format);
    frame.map(QAbstractVideoBuffer::WriteOnly);
    std::memset(frame.bits(), 128, size_t(frame.mappedBytes()));
#endif
    frame.unmap();
    return frame;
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
    runFormats(painter);
}

// Each format, its lines packed and padded, against the same bare copy.
void FrameCopyBench::runFormats(QPainter &painter)
{
    for (const Format &format : formats()) {
        for (const bool padded : {false, true}) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
            const QSize size = padded ? frameSize + QSize(8, 0) : frameSize;
#else
            const QSize size = frameSize;
#endif
            QNativeCamera camera;
            camera.updateFrame(greyFrame(format, size, padded ? 64 : 0));
            camera.paint(&painter);
            // Each frame new, as a camera's are: Qt 6 keeps a frame's
            // converted picture for as long as the frame lives. Both sides
            // pay for making it.
            const auto acceptAndPaint = [&] {
                camera.updateFrame(greyFrame(format, size, padded ? 64 : 0));
                camera.paint(&painter);
            };
            const auto paintOnly = [&] {
                const QVideoFrame unused = greyFrame(format, size, padded ? 64 : 0);
                camera.paint(&painter);
            };
            const int calls = Alternation::callsFor(acceptAndPaint, 0.02);
            const QVector<double> costs = Alternation::medianCosts({ acceptAndPaint, paintOnly }, 15, calls);
            BenchOutput::value(QString("framecopy_%1_%2_us").arg(format.name, padded ? "padded" : "packed"),
                               (costs.at(0) - costs.at(1)) * 1e6);
        }
    }
}
