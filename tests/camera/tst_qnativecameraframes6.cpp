#include "painted.h"
#include "../common/knownframes.h"

#include <qnativecamera.h>

#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QtTest>

#include <cstring>

// The frames Qt 6 hands over, built with QVideoFrame's own memory: 32-bit
// RGB ones are copied as they are, the others converted by Qt.
namespace {

using PixelFormat = QVideoFrameFormat::PixelFormat;

// Every pixel different, so a shifted or misplaced row shows.
QImage gradient(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(30 * x, 60 * y, 200));
    }
    return image;
}

// A frame of `format` holding the 32-bit pixels of `image` (B, G, R, A in
// memory), in rows as far apart as QVideoFrame lays them out.
QVideoFrame rgbFrame(const QImage &image, PixelFormat format)
{
    QVideoFrame frame(QVideoFrameFormat(image.size(), format));
    if (!frame.map(QVideoFrame::WriteOnly))
        return {};
    for (int row = 0; row < image.height(); ++row)
        std::memcpy(frame.bits(0) + row * frame.bytesPerLine(0), image.constScanLine(row), size_t(image.width()) * 4);
    frame.unmap();
    return frame;
}

// Luma of column x: four grey levels, so a shifted column shows.
uchar lumaAt(int x)
{
    return uchar(16 + 60 * (x % 4));
}

// A grey frame of `format` (no colour: chroma 128), its luma by column.
QVideoFrame greyFrame(const QSize &size, PixelFormat format)
{
    QVideoFrame frame(QVideoFrameFormat(size, format));
    if (!frame.map(QVideoFrame::WriteOnly))
        return {};
    for (int plane = 0; plane < frame.planeCount(); ++plane)
        std::memset(frame.bits(plane), 128, size_t(frame.mappedBytes(plane)));
    for (int y = 0; y < size.height(); ++y) {
        uchar *row = frame.bits(0) + y * frame.bytesPerLine(0);
        for (int x = 0; x < size.width(); ++x) {
            // YUYV: Y0 U Y1 V; the planar formats: the luma plane first.
            row[format == QVideoFrameFormat::Format_YUYV ? 2 * x : x] = lumaAt(x);
        }
    }
    frame.unmap();
    return frame;
}

// The grey of luma y, in video range or full range: either will do.
bool isGreyOf(QRgb pixel, uchar luma)
{
    const int video = qBound(0, (luma - 16) * 255 / 219, 255);
    const auto near = [pixel](int grey) {
        return qAbs(qRed(pixel) - grey) <= 6 && qAbs(qGreen(pixel) - grey) <= 6 && qAbs(qBlue(pixel) - grey) <= 6;
    };
    return near(video) || near(luma);
}

} // namespace

class TestQNativeCameraFrames6 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void knownPictureInEveryFormat_data();
    void knownPictureInEveryFormat();
    void rgbFramesCopied_data();
    void rgbFramesCopied();
    void otherFormatsConverted_data();
    void otherFormatsConverted();
    void jpegFrameDropped();
};

void TestQNativeCameraFrames6::rgbFramesCopied_data()
{
    QTest::addColumn<PixelFormat>("format");
    QTest::addColumn<QSize>("size");
    QTest::newRow("BGRX8888") << QVideoFrameFormat::Format_BGRX8888 << QSize(8, 4);
    QTest::newRow("BGRA8888") << QVideoFrameFormat::Format_BGRA8888 << QSize(8, 4);
    QTest::newRow("BGRA8888, premultiplied") << QVideoFrameFormat::Format_BGRA8888_Premultiplied << QSize(8, 4);
    QTest::newRow("BGRX8888, an odd size") << QVideoFrameFormat::Format_BGRX8888 << QSize(7, 3);
}

void TestQNativeCameraFrames6::rgbFramesCopied()
{
    QFETCH(PixelFormat, format);
    QFETCH(QSize, size);
    const QImage picture = gradient(size);
    const QVideoFrame frame = rgbFrame(picture, format);
    QVERIFY(frame.isValid());

    QNativeCamera item;
    item.setSize(size);
    QVERIFY(item.updateFrame(frame));
    QCOMPARE(painted(item), picture);
}

void TestQNativeCameraFrames6::otherFormatsConverted_data()
{
    QTest::addColumn<PixelFormat>("format");
    QTest::newRow("YUYV") << QVideoFrameFormat::Format_YUYV;
    QTest::newRow("NV12") << QVideoFrameFormat::Format_NV12;
    QTest::newRow("YUV420P") << QVideoFrameFormat::Format_YUV420P;
}

void TestQNativeCameraFrames6::otherFormatsConverted()
{
    QFETCH(PixelFormat, format);
    const QSize size(8, 4);
    QNativeCamera item;
    item.setSize(size);
    QVERIFY(item.updateFrame(greyFrame(size, format)));

    const QImage canvas = painted(item);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            QVERIFY2(isGreyOf(canvas.pixel(x, y), lumaAt(x)),
                     qPrintable(QStringLiteral("pixel %1,%2 is %3").arg(x).arg(y).arg(canvas.pixel(x, y), 8, 16)));
        }
    }
}

// A still picture's bytes are no viewfinder picture: the last one stays.
void TestQNativeCameraFrames6::jpegFrameDropped()
{
    const QImage picture = gradient(QSize(8, 4));
    QNativeCamera item;
    item.setSize(QSizeF(8, 4));
    QVERIFY(item.updateFrame(rgbFrame(picture, QVideoFrameFormat::Format_BGRX8888)));
    painted(item);
    const QVideoFrame jpeg(QVideoFrameFormat(QSize(8, 4), QVideoFrameFormat::Format_Jpeg));
    QVERIFY(item.updateFrame(jpeg));
    QCOMPARE(painted(item), picture);
}

void TestQNativeCameraFrames6::knownPictureInEveryFormat_data()
{
    KnownFrames::addFormatRows();
}

// The formats a phone's camera hands over, at any stride.
void TestQNativeCameraFrames6::knownPictureInEveryFormat()
{
    QFETCH(int, format);
    QFETCH(bool, padded);
    QCOMPARE(KnownFrames::paintedDifference<QNativeCamera>(format, padded, [](QNativeCamera &item) { return painted(item); }),
             QString());
}

QTEST_MAIN(TestQNativeCameraFrames6)
#include "tst_qnativecameraframes6.moc"
