#ifndef TESTPICTURES_H
#define TESTPICTURES_H

// Pictures and frames that the tests build and look at.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QVideoFrame>

#include <algorithm>

// Every pixel black; alpha is not looked at.
inline bool isBlack(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if ((image.pixel(x, y) & 0xffffff) != 0)
                return false;
        }
    }
    return true;
}

// The file bytes of `image` in `format` ("JPEG", "PNG", ...).
inline QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A viewfinder frame of `image`'s pixels: Qt 5 wraps the image (its own
// format), Qt 6 copies it into a BGRX8888 frame.
inline QVideoFrame frameOf(const QImage &image)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    QVideoFrame frame(QVideoFrameFormat(pixels.size(), QVideoFrameFormat::Format_BGRX8888));
    if (frame.map(QVideoFrame::WriteOnly)) {
        for (int row = 0; row < pixels.height(); ++row)
            std::copy_n(pixels.constScanLine(row), pixels.width() * 4, frame.bits(0) + row * frame.bytesPerLine(0));
        frame.unmap();
    }
    return frame;
#else
    return QVideoFrame(image);
#endif
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
// Whether SimulatedDevice::setCaptureFails() reaches a capture: not on Qt 6,
// whose GStreamer backend takes the still from the viewfinder stream, which
// nothing of the simulated camera can fail.
constexpr bool capturesCanFail = false;
const char *const capturesCannotFail
    = "Qt 6's GStreamer backend takes the still from the viewfinder stream: a capture cannot fail there";

// A captured picture as the capture control hands it to a buffer: on Qt 6
// the decoded QImage, which reaches an item through imageCaptured().
using CapturedPicture = QImage;

// The picture a backend decoded from the still's file bytes; null if they hold none.
inline CapturedPicture capturedPicture(const char *data, int size)
{
    return QImage::fromData(reinterpret_cast<const uchar *>(data), size);
}

inline CapturedPicture capturedPicture(const QImage &image)
{
    return image;
}

template <typename Camera>
void deliverPicture(Camera &camera, int id, const CapturedPicture &picture)
{
    camera.imageCaptured(id, picture);
}
#else
constexpr bool capturesCanFail = true;
const char *const capturesCannotFail = "";

// A captured picture as Qt 5's capture control hands it over to a buffer:
// the encoded bytes in a frame.
inline QVideoFrame jpegFrame(const char *data, int size)
{
    QVideoFrame frame(size, QSize(1, 1), size, QVideoFrame::Format_Jpeg);
    if (frame.map(QAbstractVideoBuffer::WriteOnly)) {
        std::copy(data, data + size, frame.bits());
        frame.unmap();
    }
    return frame;
}

inline QVideoFrame jpegFrame(const QByteArray &bytes)
{
    return jpegFrame(bytes.constData(), bytes.size());
}

// On Qt 5 the JPEG bytes in a frame, which reach an item through imageAvailable().
using CapturedPicture = QVideoFrame;

// The still's file bytes as they are.
inline CapturedPicture capturedPicture(const char *data, int size)
{
    return jpegFrame(data, size);
}

inline CapturedPicture capturedPicture(const QImage &image)
{
    return jpegFrame(encoded(image, "JPEG"));
}

template <typename Camera>
void deliverPicture(Camera &camera, int id, const CapturedPicture &picture)
{
    camera.imageAvailable(id, picture);
}

// The picture that a captured frame's bytes encode; null if they encode none.
inline QImage decodedJpeg(QVideoFrame frame)
{
    if (!frame.map(QAbstractVideoBuffer::ReadOnly))
        return {};
    const QImage image = QImage::fromData(frame.bits(), frame.mappedBytes(), "JPG");
    frame.unmap();
    return image;
}
#endif

#endif
