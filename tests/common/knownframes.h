#ifndef KNOWNFRAMES_H
#define KNOWNFRAMES_H

// A known picture in the frame formats a phone's camera hands over, its rows
// padded or not, for Qt 5's and Qt 6's frames alike; and the comparison of a
// painted or captured picture with it, within a few levels per channel.

#include <QImage>
#include <QString>
#include <QVideoFrame>
#include <QtTest>
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
#include <QVideoFrameFormat>
#endif

#include <QtMath>

#include <cstring>

namespace KnownFrames {

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
using PixelFormat = QVideoFrameFormat::PixelFormat;
constexpr auto WriteOnly = QVideoFrame::WriteOnly;
#else
using PixelFormat = QVideoFrame::PixelFormat;
constexpr auto WriteOnly = QAbstractVideoBuffer::WriteOnly;
#endif

// How a format lays out its bytes.
enum class Layout { SemiPlanar, SemiPlanarSwapped, Planar, Packed422, Rgb24, Bgr24, Bytes32 };

struct Format {
    const char *name;
    PixelFormat pixelFormat;
    Layout layout;
    // For 24- and 32-bit RGB: where R, G and B lie in each pixel's bytes.
    int red = 0, green = 0, blue = 0;
};

// The formats of libcamera's GStreamer element, as each Qt version names them.
inline QList<Format> formats()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    using F = QVideoFrameFormat;
    return {
        {"NV12", F::Format_NV12, Layout::SemiPlanar},       {"NV21", F::Format_NV21, Layout::SemiPlanarSwapped},
        {"YUY2", F::Format_YUYV, Layout::Packed422},        {"I420", F::Format_YUV420P, Layout::Planar},
        {"BGRx", F::Format_BGRX8888, Layout::Bytes32, 2, 1, 0}, {"RGBx", F::Format_RGBX8888, Layout::Bytes32, 0, 1, 2},
        {"xRGB", F::Format_XRGB8888, Layout::Bytes32, 1, 2, 3}, {"xBGR", F::Format_XBGR8888, Layout::Bytes32, 3, 2, 1},
    };
#else
    using F = QVideoFrame;
    return {
        {"NV12", F::Format_NV12, Layout::SemiPlanar},       {"NV21", F::Format_NV21, Layout::SemiPlanarSwapped},
        {"YUY2", F::Format_YUYV, Layout::Packed422},        {"I420", F::Format_YUV420P, Layout::Planar},
        {"RGB", F::Format_RGB24, Layout::Rgb24, 0, 1, 2},   {"BGR", F::Format_BGR24, Layout::Bgr24, 2, 1, 0},
        {"BGRx", F::Format_RGB32, Layout::Bytes32, 2, 1, 0},
    };
#endif
}

struct Yuv {
    int y, u, v;
};

// Each 2 x 2 block its own colour, so that chroma shared by a block is its own.
inline Yuv yuvAt(int x, int y)
{
    const int column = x / 2, row = y / 2;
    return {40 + (column * 37 + row * 53) % 170, 80 + (column * 29 + row * 17) % 96, 80 + (column * 13 + row * 41) % 96};
}

// BT.601 video range, the colours Qt gives YUV frames without a colour space.
inline QRgb rgbOf(const Yuv &c)
{
    const qreal luma = 1.164 * (c.y - 16);
    const auto level = [](qreal value) { return qBound(0, qRound(value), 255); };
    return qRgb(level(luma + 1.596 * (c.v - 128)), level(luma - 0.813 * (c.v - 128) - 0.391 * (c.u - 128)),
                level(luma + 2.018 * (c.u - 128)));
}

inline QImage picture(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, rgbOf(yuvAt(x, y)));
    }
    return image;
}

// The padding each row gets: none, or some bytes beyond its pixels.
inline int paddedStride(int rowBytes, bool padded)
{
    return padded ? (rowBytes + 1 + 15) / 16 * 16 : rowBytes;
}

inline int rowBytesOf(const Format &format, int width)
{
    switch (format.layout) {
    case Layout::Packed422:
        return 2 * width;
    case Layout::Rgb24:
    case Layout::Bgr24:
        return 3 * width;
    case Layout::Bytes32:
        return 4 * width;
    default:
        return width;
    }
}

// An empty frame of the format: Qt 6 lays its rows out itself (lines of 16
// bytes, padded where the pixels end short of that); on Qt 5 the first
// plane's stride is given, and the others follow from it.
inline QVideoFrame emptyFrame(const Format &format, const QSize &size, bool padded)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    Q_UNUSED(padded)
    return QVideoFrame(QVideoFrameFormat(size, format.pixelFormat));
#else
    const int stride = paddedStride(rowBytesOf(format, size.width()), padded);
    int bytes = stride * size.height();
    if (format.layout == Layout::SemiPlanar || format.layout == Layout::SemiPlanarSwapped || format.layout == Layout::Planar)
        bytes += stride * ((size.height() + 1) / 2);
    return QVideoFrame(bytes, size, stride, format.pixelFormat);
#endif
}

inline void writeRgb(const Format &format, int bytesPerPixel, uchar *row, int width, const QImage &image, int y)
{
    for (int x = 0; x < width; ++x) {
        const QRgb pixel = image.pixel(x, y);
        uchar *bytes = row + x * bytesPerPixel;
        std::memset(bytes, 0xff, size_t(bytesPerPixel));
        bytes[format.red] = uchar(qRed(pixel));
        bytes[format.green] = uchar(qGreen(pixel));
        bytes[format.blue] = uchar(qBlue(pixel));
    }
}

inline void writeYuv(const Format &format, QVideoFrame &frame, const QSize &size)
{
    for (int y = 0; y < size.height(); ++y) {
        uchar *luma = frame.bits(0) + y * frame.bytesPerLine(0);
        for (int x = 0; x < size.width(); ++x) {
            const Yuv c = yuvAt(x, y);
            if (format.layout == Layout::Packed422) {
                luma[2 * x] = uchar(c.y);
                luma[4 * (x / 2) + 1] = uchar(c.u);
                luma[4 * (x / 2) + 3] = uchar(c.v);
                continue;
            }
            luma[x] = uchar(c.y);
            if (y % 2 || x % 2)
                continue;
            if (format.layout == Layout::Planar) {
                frame.bits(1)[y / 2 * frame.bytesPerLine(1) + x / 2] = uchar(c.u);
                frame.bits(2)[y / 2 * frame.bytesPerLine(2) + x / 2] = uchar(c.v);
                continue;
            }
            uchar *chroma = frame.bits(1) + y / 2 * frame.bytesPerLine(1) + x;
            const bool swapped = format.layout == Layout::SemiPlanarSwapped;
            chroma[swapped ? 1 : 0] = uchar(c.u);
            chroma[swapped ? 0 : 1] = uchar(c.v);
        }
    }
}

// The known picture of `size` in `format`, the padding between rows filled with 0xab.
inline QVideoFrame frameOf(const Format &format, const QSize &size, bool padded)
{
    QVideoFrame frame = emptyFrame(format, size, padded);
    if (!frame.map(WriteOnly))
        return {};
    for (int plane = 0; plane < frame.planeCount(); ++plane) {
        const int rows = plane == 0 ? size.height() : (size.height() + 1) / 2;
        std::memset(frame.bits(plane), 0xab, size_t(frame.bytesPerLine(plane)) * size_t(rows));
    }
    const QImage image = picture(size);
    if (format.layout == Layout::Rgb24 || format.layout == Layout::Bgr24 || format.layout == Layout::Bytes32) {
        const int bytesPerPixel = format.layout == Layout::Bytes32 ? 4 : 3;
        for (int y = 0; y < size.height(); ++y)
            writeRgb(format, bytesPerPixel, frame.bits(0) + y * frame.bytesPerLine(0), size.width(), image, y);
    } else {
        writeYuv(format, frame, size);
    }
    frame.unmap();
    return frame;
}

// The bytes between the first plane's rows.
inline int strideOf(QVideoFrame frame)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    frame.map(QVideoFrame::ReadOnly);
#else
    frame.map(QAbstractVideoBuffer::ReadOnly);
#endif
    const int stride = frame.bytesPerLine(0);
    frame.unmap();
    return stride;
}

// The first pixel of `image` more than `levels` away from `expected` in a
// channel, over the rectangle `area` of both (all of them when empty); empty if none.
inline QString difference(const QImage &image, const QImage &expected, int levels, QRect area = {})
{
    if (area.isEmpty())
        area = expected.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb seen = image.pixel(x, y), wanted = expected.pixel(x, y);
            if (qAbs(qRed(seen) - qRed(wanted)) > levels || qAbs(qGreen(seen) - qGreen(wanted)) > levels
                || qAbs(qBlue(seen) - qBlue(wanted)) > levels)
                return QStringLiteral("pixel %1,%2 is %3, expected %4")
                    .arg(x).arg(y).arg(seen, 8, 16).arg(wanted, 8, 16);
        }
    }
    return {};
}

// Test rows: each format with rows as long as their pixels, and padded.
inline void addFormatRows()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("padded");
    const QList<Format> all = formats();
    for (int index = 0; index < all.size(); ++index) {
        QTest::addRow("%s, rows as long as their pixels", all.at(index).name) << index << false;
        QTest::addRow("%s, rows padded", all.at(index).name) << index << true;
    }
}

// What goes wrong when the item is handed the known picture in the row's
// format and paints it; empty if it paints the picture within 2 levels.
template<typename Item, typename Paint>
QString paintedDifference(int index, bool padded, Paint paint)
{
    const Format format = formats().at(index);
    // Qt 6 pads the rows of a frame 18 pixels wide, not those of one 16 wide.
    const QSize size = padded ? QSize(18, 6) : QSize(16, 6);
    const QVideoFrame frame = frameOf(format, size, padded);
    if (!frame.isValid())
        return QStringLiteral("no frame");
    const int stride = strideOf(frame);
    if ((stride > rowBytesOf(format, size.width())) != padded)
        return QStringLiteral("rows %1 bytes apart").arg(stride);
    Item item;
    item.setSize(size);
    if (!item.updateFrame(frame))
        return QStringLiteral("frame refused");
    return difference(paint(item), picture(size), 2);
}

} // namespace KnownFrames

#endif // KNOWNFRAMES_H
