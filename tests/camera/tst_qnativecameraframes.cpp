// The item's viewfinder picture from frames the test builds, on either Qt
// version (framebackend.h says how each makes them). The few that need
// bytes laid out by the test itself, which Qt 6 does not let it, close the
// file in a section of their own.
#include "debuglines.h"
#include "framebackend.h"
#include "painted.h"
#include "../common/knownframes.h"
#include "../common/testpictures.h"

#include <qnativecamera.h>

#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <thread>

namespace {

// qRgb() sets alpha to 255, which is also what QImage::pixel() returns for an RGB32 canvas, so
// whole values can be compared.
const QRgb red = qRgb(255, 0, 0);
const QRgb blue = qRgb(0, 0, 255);
const QRgb white = qRgb(255, 255, 255);
const QRgb black = qRgb(0, 0, 0);

QImage solid(const QSize &size, QRgb colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Every pixel different, so a shifted or misplaced row shows.
QImage gradient(const QSize &size)
{
    // Red holds the column and green the row: pixel (3, 2) is ff0302c8, so a value in a mismatch()
    // message tells where it came from. This is unique up to 256 x 256, beyond which the channels
    // wrap.
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x, y, 200));
    }
    return image;
}

// The first pixel of canvas that is not image drawn at (left, top), black from
// x 0 to left and from right to the edge, and white elsewhere; empty if none.
QString mismatch(const QImage &canvas, const QImage &image, int left, int top, int right)
{
    // left and top may be negative for a picture larger than the canvas; the loops then see only
    // the part inside.
    const QRect placed(QPoint(left, top), image.size());
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            // White is the canvas showing through: the item blackens the strips beside an unscaled
            // picture but leaves the areas above and below it unpainted.
            QRgb expected = white;
            if (placed.contains(x, y))
                expected = image.pixel(x - left, y - top);
            else if (x < left || x >= right)
                expected = black;
            if (canvas.pixel(x, y) != expected)
                return QStringLiteral("pixel %1,%2 is %3, expected %4")
                    .arg(x).arg(y).arg(canvas.pixel(x, y), 8, 16).arg(expected, 8, 16);
        }
    }
    // Tests compare the result with an empty string, so a failed QCOMPARE prints the pixel's
    // message.
    return {};
}

// Luma of column x: four grey levels, so a shifted column shows.
uchar lumaAt(int x)
{
    return uchar(16 + 60 * (x % 4));
}

// A grey frame of a YUV format (no colour: chroma 128), its luma by column.
QVideoFrame greyFrame(const QSize &size, const KnownFrames::Format &format)
{
    QVideoFrame frame = FrameBackend::emptyFrame(size, format.pixelFormat, format.layout);
    if (!frame.map(KnownFrames::WriteOnly))
        return {};
    for (int plane = 0; plane < frame.planeCount(); ++plane) {
        const int rows = plane == 0 ? size.height() : (size.height() + 1) / 2;
        std::memset(frame.bits(plane), 128, size_t(frame.bytesPerLine(plane)) * size_t(rows));
    }
    const bool packed = format.layout == KnownFrames::Layout::Packed422;
    for (int y = 0; y < size.height(); ++y) {
        uchar *row = frame.bits(0) + y * frame.bytesPerLine(0);
        // YUYV: Y0 U Y1 V; the planar formats: the luma plane first.
        for (int x = 0; x < size.width(); ++x)
            row[packed ? 2 * x : x] = lumaAt(x);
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

class TestQNativeCameraFrames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void knownPictureInEveryFormat_data();
    void knownPictureInEveryFormat();
    void init();
    void blackWithoutPicture();
    void blackAfterStop();
    void secondFrameWaitsForPaint();
    void invalidFrameChangesNothing();
    void sizeChangeReplacesImage();
    void framesWithTheBytesOfRgb32Copied_data();
    void framesWithTheBytesOfRgb32Copied();
    void otherFormatsConverted_data();
    void otherFormatsConverted();
    void jpegFrameDropped();
    void framesFromAnotherThreadWhilePainting();
    void sizeLinesAtHundredthAcceptedFrame();
    void paintsCentredUnscaled_data();
    void paintsCentredUnscaled();
    void fillModeProperty();
    void fillModes_data();
    void fillModes();

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    // Frames of bytes the test lays out itself, through a video buffer of
    // its own: Qt 5's interface (private in Qt 6).
    void framesShortOfTheirPlanesDropped_data();
    void framesShortOfTheirPlanesDropped();
    void frameTooLargeToHoldDropped();
    void unmappableFrameDropped_data();
    void unmappableFrameDropped();
    void mappedBytesDifferFromImage_data();
    void mappedBytesDifferFromImage();
    void copiesRowsOfAnyStride_data();
    void copiesRowsOfAnyStride();
#endif

private:
    // Presents and paints count frames, each followed by one that is dropped.
    void acceptFrames(int count);

    // Replaced before each test, so that no picture, count of frames or fill mode carries over.
    std::unique_ptr<QNativeCamera> camera;
};

void TestQNativeCameraFrames::init()
{
    camera = std::make_unique<QNativeCamera>();
    camera->setSize(QSizeF(8, 4));
}

void TestQNativeCameraFrames::acceptFrames(int count)
{
    const QVideoFrame frame = frameOf(solid(QSize(8, 4), red));
    for (int i = 0; i < count; ++i) {
        QVERIFY(camera->updateFrame(frame));
        // Dropped, because the frame before it has not been painted. 99 rounds thus present 198
        // frames but take in 99, which lets sizeLinesAtHundredthAcceptedFrame() show that dropped
        // frames do not count.
        QVERIFY(camera->updateFrame(frame));
        // Opens the gate for the next round; without it only the very first frame would be taken
        // in.
        painted(*camera);
    }
}

void TestQNativeCameraFrames::blackWithoutPicture()
{
    // Compared as whole images, which includes the format, hence the conversion to RGB32.
    QCOMPARE(painted(*camera), solid(QSize(8, 4), black).convertToFormat(QImage::Format_RGB32));
}

void TestQNativeCameraFrames::blackAfterStop()
{
    QVERIFY(camera->updateFrame(frameOf(solid(QSize(8, 4), red))));
    // The red frame has been taken in but not painted; stop() has to discard it as well.
    camera->stop();
    QCOMPARE(painted(*camera), solid(QSize(8, 4), black).convertToFormat(QImage::Format_RGB32));
}

void TestQNativeCameraFrames::secondFrameWaitsForPaint()
{
    const QImage redPicture = solid(QSize(8, 4), red);
    const QImage bluePicture = solid(QSize(8, 4), blue);
    QVERIFY(camera->updateFrame(frameOf(redPicture)));
    QVERIFY(camera->updateFrame(frameOf(bluePicture)));
    QCOMPARE(mismatch(painted(*camera), redPicture, 0, 0, 8), QString());

    // The paint has opened the gate, so this blue frame is taken in where the one before the paint
    // was dropped.
    QVERIFY(camera->updateFrame(frameOf(bluePicture)));
    QCOMPARE(mismatch(painted(*camera), bluePicture, 0, 0, 8), QString());
}

void TestQNativeCameraFrames::invalidFrameChangesNothing()
{
    // Covers one message and fails the test if it does not come, so it has to stand before each
    // invalid frame.
    QTest::ignoreMessage(QtDebugMsg, "Lenswork::updateFrame: Invalid frame");
    QVERIFY(!camera->updateFrame(QVideoFrame()));
    QCOMPARE(painted(*camera), solid(QSize(8, 4), black).convertToFormat(QImage::Format_RGB32));

    const QImage redPicture = solid(QSize(8, 4), red);
    QVERIFY(camera->updateFrame(frameOf(redPicture)));
    QTest::ignoreMessage(QtDebugMsg, "Lenswork::updateFrame: Invalid frame");
    // The red frame still waits for its paint. An invalid frame must neither replace it nor open
    // the gate, so the blue one that follows is dropped.
    QVERIFY(!camera->updateFrame(QVideoFrame()));
    QVERIFY(camera->updateFrame(frameOf(solid(QSize(8, 4), blue))));
    QCOMPARE(mismatch(painted(*camera), redPicture, 0, 0, 8), QString());
}

void TestQNativeCameraFrames::sizeChangeReplacesImage()
{
    camera->setSize(QSizeF(64, 48));
    QVERIFY(camera->updateFrame(frameOf(solid(QSize(64, 48), red))));
    painted(*camera);

    const QImage smaller = gradient(QSize(32, 24));
    QVERIFY(camera->updateFrame(frameOf(smaller)));
    // A 32 x 24 picture in a 64 x 48 item starts at (16, 12), and its right strip begins at 16 +
    // 32 = 48. Red left over from the larger picture would show as a mismatch.
    QCOMPARE(mismatch(painted(*camera), smaller, 16, 12, 48), QString());
}

void TestQNativeCameraFrames::framesWithTheBytesOfRgb32Copied_data()
{
    QTest::addColumn<KnownFrames::PixelFormat>("format");
    QTest::addColumn<QSize>("size");
    const auto formats = FrameBackend::rgb32Formats();
    for (const auto &format : formats)
        QTest::newRow(format.first) << format.second << QSize(8, 4);
    QTest::addRow("%s, an odd size", formats.first().first) << formats.first().second << QSize(7, 3);
}

void TestQNativeCameraFrames::framesWithTheBytesOfRgb32Copied()
{
    QFETCH(KnownFrames::PixelFormat, format);
    QFETCH(QSize, size);
    camera->setSize(size);
    const QImage picture = gradient(size);
    const QVideoFrame frame = FrameBackend::rgbFrame(picture, format);
    QVERIFY(frame.isValid());
    QVERIFY(camera->updateFrame(frame));
    QCOMPARE(mismatch(painted(*camera), picture, 0, 0, size.width()), QString());
}

void TestQNativeCameraFrames::otherFormatsConverted_data()
{
    QTest::addColumn<int>("format");
    const QList<KnownFrames::Format> formats = KnownFrames::formats();
    for (int index = 0; index < formats.size(); ++index) {
        const KnownFrames::Layout layout = formats.at(index).layout;
        if (layout == KnownFrames::Layout::SemiPlanar || layout == KnownFrames::Layout::Planar
            || layout == KnownFrames::Layout::Packed422)
            QTest::newRow(formats.at(index).name) << index;
    }
}

// Converted by Qt: the luma of each column, whatever the range.
void TestQNativeCameraFrames::otherFormatsConverted()
{
    QFETCH(int, format);
    const QSize size(8, 4);
    QVERIFY(camera->updateFrame(greyFrame(size, KnownFrames::formats().at(format))));

    const QImage canvas = painted(*camera);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            QVERIFY2(isGreyOf(canvas.pixel(x, y), lumaAt(x)),
                     qPrintable(QStringLiteral("pixel %1,%2 is %3").arg(x).arg(y).arg(canvas.pixel(x, y), 8, 16)));
        }
    }
}

// A still picture's bytes are no viewfinder picture: the last one stays.
void TestQNativeCameraFrames::jpegFrameDropped()
{
    const QImage picture = gradient(QSize(8, 4));
    QVERIFY(camera->updateFrame(frameOf(picture)));
    painted(*camera);
    QVERIFY(camera->updateFrame(FrameBackend::jpegFrame(QSize(8, 4))));
    QCOMPARE(mismatch(painted(*camera), picture, 0, 0, 8), QString());
}

// A backend presenting on a thread of its own while the item paints, the
// frames changing size each time: each paint shows one whole frame.
void TestQNativeCameraFrames::framesFromAnotherThreadWhilePainting()
{
    camera->setSize(QSizeF(64, 48));
    const QVideoFrame frames[] = {frameOf(solid(QSize(64, 48), red)), frameOf(solid(QSize(32, 24), blue))};
    std::atomic<bool> presenting{true};
    std::thread backend([&] {
        // Which of the two frames meets an open gate depends on timing, so paints of each are
        // counted and no strict alternation is expected.
        for (int i = 0; presenting; ++i)
            camera->updateFrame(frames[i % 2]);
    });
    // Until each size has been painted a hundred times.
    int reds = 0;
    int blues = 0;
    // Collected and checked after the join. A check that failed inside the loop would return while
    // the thread is still joinable, and destroying such a std::thread ends the process.
    QStringList broken;
    // Ends the loop after ten seconds if one of the sizes is painted too rarely; the last check
    // then reports both counts.
    const QDeadlineTimer deadline(10000);
    while ((reds < 100 || blues < 100) && !deadline.hasExpired()) {
        const QImage canvas = painted(*camera, white);
        // This point lies in both pictures. Red covers the whole item, blue columns 16 to 47 and
        // rows 12 to 35 with black strips on either side. A mixture, such as a red centre with a
        // blue corner, fits neither branch and is recorded as broken.
        const QRgb centre = canvas.pixel(32, 24);
        if (centre == red && canvas.pixel(0, 0) == red && canvas.pixel(63, 47) == red)
            ++reds;
        else if (centre == blue && canvas.pixel(16, 12) == blue && canvas.pixel(47, 35) == blue
                 && canvas.pixel(15, 24) == black && canvas.pixel(48, 24) == black)
            ++blues;
        else if (centre != black) // black before the first frame
            broken << QStringLiteral("centre %1").arg(centre, 8, 16);
    }
    presenting = false;
    backend.join();
    QCOMPARE(broken, QStringList());
    QVERIFY2(reds >= 100 && blues >= 100, qPrintable(QStringLiteral("%1 red, %2 blue").arg(reds).arg(blues)));
}

void TestQNativeCameraFrames::sizeLinesAtHundredthAcceptedFrame()
{
    const QStringList sizeLines{QStringLiteral("width: \"8\""), QStringLiteral("height: \"4\"")};
    DebugLines log;
    acceptFrames(99);
    QCOMPARE(log.lines, QStringList());
    acceptFrames(1);
    QCOMPARE(log.lines, sizeLines);
    // The lines come once, at the 100th accepted frame; the 200th adds nothing.
    acceptFrames(100);
    QCOMPARE(log.lines, sizeLines);

    // stop() restarts the count. Otherwise the next frames would be numbers 201 to 300 and write
    // no lines.
    camera->stop();
    acceptFrames(100);
    QCOMPARE(log.lines, sizeLines + sizeLines);
}

void TestQNativeCameraFrames::paintsCentredUnscaled_data()
{
    QTest::addColumn<QSize>("itemSize");
    QTest::addColumn<QSize>("imageSize");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    // Not simply left plus the width: the unrounded left edge plus the width is cut to a whole
    // number. For a left of -9.5 and a width of 120, that is 110.5 cut to 110, not -9 + 120 = 111.
    QTest::addColumn<int>("right");
    // The rows fit half the item's size less half the image's, the latter rounded down first. Here
    // that is 50.5 - 25 = 25.5, drawn at 25. In the next row it is 50 - 25 = 25, not 24.5, and the
    // strip starts at 25 + 51 = 76.
    QTest::newRow("odd item, even image: left 25.5 drawn at 25") << QSize(101, 60) << QSize(50, 60) << 25 << 0 << 75;
    QTest::newRow("even item, odd image: right strip from 76") << QSize(100, 60) << QSize(51, 60) << 25 << 0 << 76;
    QTest::newRow("odd item height: top 15.5 drawn at 15") << QSize(100, 61) << QSize(50, 30) << 25 << 15 << 75;
    QTest::newRow("odd image height") << QSize(100, 60) << QSize(50, 31) << 25 << 15 << 75;
    QTest::newRow("as wide as the item, less high") << QSize(100, 80) << QSize(100, 40) << 0 << 20 << 100;
    QTest::newRow("larger than the item") << QSize(100, 50) << QSize(120, 70) << -10 << -10 << 110;
    // 50.5 - 60 = -9.5 becomes -9 and 30.5 - 35 = -4.5 becomes -4, where rounding down would give
    // -10 and -5. The right edge at 110 lies outside the item, so no strip is expected.
    QTest::newRow("larger, negative halves truncate toward zero")
        << QSize(101, 61) << QSize(120, 70) << -9 << -4 << 110;
    QTest::newRow("as large as the item") << QSize(64, 48) << QSize(64, 48) << 0 << 0 << 64;
}

void TestQNativeCameraFrames::paintsCentredUnscaled()
{
    QFETCH(QSize, itemSize);
    QFETCH(QSize, imageSize);
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(int, right);
    camera->setSize(itemSize);
    const QImage picture = gradient(imageSize);
    QVERIFY(camera->updateFrame(frameOf(picture)));
    QCOMPARE(mismatch(painted(*camera), picture, left, top, right), QString());
}

void TestQNativeCameraFrames::fillModeProperty()
{
    QCOMPARE(camera->fillMode(), QNativeCamera::Unscaled);
    QSignalSpy changed(camera.get(), &QNativeCamera::fillModeChanged);
    // Set by name through the meta-object, as QML does. Setting the same mode again below must not
    // emit, so the count stays at 1.
    QVERIFY(camera->setProperty("fillMode", QNativeCamera::PreserveAspectCrop));
    QCOMPARE(camera->fillMode(), QNativeCamera::PreserveAspectCrop);
    camera->setFillMode(QNativeCamera::PreserveAspectCrop);
    QCOMPARE(changed.count(), 1);
    // Without a picture the item is the viewfinder, in every mode.
    QCOMPARE(camera->viewfinderRect(), QRectF(0, 0, 8, 4));
}

void TestQNativeCameraFrames::fillModes_data()
{
    QTest::addColumn<QSize>("itemSize");
    QTest::addColumn<QSize>("imageSize");
    QTest::addColumn<QNativeCamera::FillMode>("mode");
    QTest::addColumn<QRectF>("picture");

    QTest::newRow("unscaled, left 25.5 at 25") << QSize(101, 60) << QSize(50, 60) << QNativeCamera::Unscaled
                                               << QRectF(25, 0, 50, 60);
    QTest::newRow("unscaled, larger than the item") << QSize(101, 61) << QSize(120, 70) << QNativeCamera::Unscaled
                                                    << QRectF(-9, -4, 120, 70);
    // Each direction has its own scale, 100 / 40 across and 50 / 40 down, so the square picture is
    // distorted.
    QTest::newRow("stretch") << QSize(100, 50) << QSize(40, 40) << QNativeCamera::Stretch << QRectF(0, 0, 100, 50);
    // Fitting takes the smaller scale: min(100 / 40, 50 / 40) = 1.25 gives 50 x 50, and (100 - 50)
    // / 2 = 25 is left on either side.
    QTest::newRow("fit, wide item: bars left and right")
        << QSize(100, 50) << QSize(40, 40) << QNativeCamera::PreserveAspectFit << QRectF(25, 0, 50, 50);
    QTest::newRow("fit, tall item: bars above and below")
        << QSize(50, 100) << QSize(40, 40) << QNativeCamera::PreserveAspectFit << QRectF(0, 25, 50, 50);
    // Fitting also shrinks: min(32 / 64, 24 / 32) = 0.5 gives 32 x 16, with (24 - 16) / 2 = 4
    // above.
    QTest::newRow("fit, smaller item") << QSize(32, 24) << QSize(64, 32) << QNativeCamera::PreserveAspectFit
                                       << QRectF(0, 4, 32, 16);
    // Cropping takes the larger scale: max(100 / 40, 50 / 40) = 2.5 gives 100 x 100, and (50 -
    // 100) / 2 = -25 puts a quarter of it above the item.
    QTest::newRow("crop, wide item") << QSize(100, 50) << QSize(40, 40) << QNativeCamera::PreserveAspectCrop
                                     << QRectF(0, -25, 100, 100);
    QTest::newRow("crop, tall item") << QSize(50, 100) << QSize(40, 40) << QNativeCamera::PreserveAspectCrop
                                     << QRectF(-25, 0, 100, 100);
}

void TestQNativeCameraFrames::fillModes()
{
    QFETCH(QSize, itemSize);
    QFETCH(QSize, imageSize);
    QFETCH(QNativeCamera::FillMode, mode);
    QFETCH(QRectF, picture);
    camera->setSize(itemSize);
    camera->setFillMode(mode);
    const QImage frame = gradient(imageSize);
    QVERIFY(camera->updateFrame(frameOf(frame)));
    // The rectangle has to follow the new frame before anything is painted.
    QCOMPARE(camera->viewfinderRect(), picture);

    // The picture where viewfinderRect() says and black around it, except
    // above and below an unscaled one, where the canvas shows.
    QImage expected(itemSize, QImage::Format_RGB32);
    expected.fill(black);
    QPainter painter(&expected);
    if (mode == QNativeCamera::Unscaled)
        painter.fillRect(QRectF(picture.left(), 0, picture.width(), itemSize.height()), Qt::white);
    // The canvas has to match in every pixel, so the expected picture must be scaled with the same
    // filter that the item uses.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(picture, frame.convertToFormat(QImage::Format_RGB32));
    // Painting has to be finished before the image is compared.
    painter.end();
    QCOMPARE(painted(*camera), expected);
}

void TestQNativeCameraFrames::knownPictureInEveryFormat_data()
{
    KnownFrames::addFormatRows();
}

// The formats a phone's camera hands over, at any stride.
void TestQNativeCameraFrames::knownPictureInEveryFormat()
{
    QFETCH(int, format);
    QFETCH(bool, padded);
    QCOMPARE(KnownFrames::paintedDifference<QNativeCamera>(format, padded, [](QNativeCamera &item) { return painted(item); }),
             QString());
}

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)

#include "../common/memoryvideobuffer.h"

namespace {

// A frame holding picture, its rows bytesPerLine apart with the padding
// filled with 0xab, and only its first mappedBytes bytes mapped.
QVideoFrame frameOf(const QImage &picture, int bytesPerLine, int mappedBytes,
                    QVideoFrame::PixelFormat format = QVideoFrame::Format_ARGB32)
{
    // The frame allocates mappedBytes bytes, be that less or more than the picture needs.
    QVideoFrame frame(mappedBytes, picture.size(), bytesPerLine, format);
    frame.map(QAbstractVideoBuffer::WriteOnly);
    // Padding that is wrongly copied as picture shows up as pixels of abababab.
    std::memset(frame.bits(), 0xab, size_t(mappedBytes));
    // Four bytes a pixel, so both the picture and the format have to be 32 bits deep.
    const int rowBytes = picture.width() * 4;
    // The last row is cut where the mapped bytes end. With rows of 32 bytes and 72 mapped, the
    // offsets are 0, 32 and 64, and the third row copies min(32, 72 - 64) = 8 bytes, two pixels.
    for (int row = 0, offset = 0; row < picture.height() && offset < mappedBytes; ++row, offset += bytesPerLine)
        std::memcpy(frame.bits() + offset, picture.constScanLine(row), size_t(qMin(rowBytes, mappedBytes - offset)));
    // Ends the write mapping, so that the item can map the frame for reading.
    frame.unmap();
    return frame;
}

} // namespace

void TestQNativeCameraFrames::framesShortOfTheirPlanesDropped_data()
{
    QTest::addColumn<QVideoFrame>("frame");
    QTest::newRow("NV12 without its chroma") << QVideoFrame(8 * 4, QSize(8, 4), 8, QVideoFrame::Format_NV12);
    QTest::newRow("I420 a row high") << QVideoFrame(8 * 2, QSize(8, 1), 8, QVideoFrame::Format_YUV420P);
    QTest::newRow("YUY2 rows shorter than their pixels") << QVideoFrame(8 * 4, QSize(8, 4), 8, QVideoFrame::Format_YUYV);
    QTest::newRow("RGB rows cut short") << QVideoFrame(24 * 3, QSize(8, 4), 24, QVideoFrame::Format_RGB24);
    // Bytes enough, but not a whole number of samples: Qt 5 converts two
    // rows and two columns at a time and would write past the picture.
    QTest::newRow("NV12 of an odd height") << QVideoFrame(8 * 8, QSize(8, 5), 8, QVideoFrame::Format_NV12);
    QTest::newRow("YUY2 of an odd width") << QVideoFrame(16 * 4, QSize(7, 4), 16, QVideoFrame::Format_YUYV);
}

// Qt's conversions read every row a format has, and write whole samples: a
// frame whose bytes end before that, or whose size is not a whole number of
// samples, is not read, and the last picture stays.
void TestQNativeCameraFrames::framesShortOfTheirPlanesDropped()
{
    QFETCH(QVideoFrame, frame);
    QVERIFY(camera->updateFrame(frameOf(solid(QSize(8, 4), red))));
    painted(*camera);
    QVERIFY(camera->updateFrame(frame));
    QCOMPARE(mismatch(painted(*camera), solid(QSize(8, 4), red), 0, 0, 8), QString());
}

void TestQNativeCameraFrames::frameTooLargeToHoldDropped()
{
    const QImage redPicture = solid(QSize(8, 4), red);
    QVERIFY(camera->updateFrame(frameOf(redPicture)));
    painted(*camera);

    // Its picture would need 4.8 GB; the frame's own buffer is never read.
    const QVideoFrame huge(new MemoryVideoBuffer(QByteArray(64, 0), 0), QSize(600000000, 2),
                           QVideoFrame::Format_ARGB32);
    QVERIFY(camera->updateFrame(huge));
    QCOMPARE(mismatch(painted(*camera), redPicture, 0, 0, 8), QString());

    // The gate is open: the next frame is taken in and painted.
    const QImage bluePicture = solid(QSize(8, 4), blue);
    QVERIFY(camera->updateFrame(frameOf(bluePicture)));
    QCOMPARE(mismatch(painted(*camera), bluePicture, 0, 0, 8), QString());
}

void TestQNativeCameraFrames::unmappableFrameDropped_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("of the picture's size") << QSize(8, 4);
    // A picture of another size needs another image, which must not take the place of the red one
    // when the mapping fails.
    QTest::newRow("of another size") << QSize(4, 2);
}

void TestQNativeCameraFrames::unmappableFrameDropped()
{
    QFETCH(QSize, size);
    const QImage redPicture = solid(QSize(8, 4), red);
    QVERIFY(camera->updateFrame(frameOf(redPicture)));
    painted(*camera);

    const QVideoFrame unmappable(new MemoryVideoBuffer(QByteArray(size.width() * size.height() * 4, 0), size.width() * 4,
                                                       MemoryVideoBuffer::Unmappable),
                                 size, QVideoFrame::Format_ARGB32);
    QVERIFY(camera->updateFrame(unmappable));
    QCOMPARE(mismatch(painted(*camera), redPicture, 0, 0, 8), QString());

    // The gate stayed open: the next frame is taken in, with no paint between.
    QVERIFY(camera->updateFrame(unmappable));
    const QImage bluePicture = solid(QSize(8, 4), blue);
    QVERIFY(camera->updateFrame(frameOf(bluePicture)));
    QCOMPARE(mismatch(painted(*camera), bluePicture, 0, 0, 8), QString());
}

void TestQNativeCameraFrames::mappedBytesDifferFromImage_data()
{
    QTest::addColumn<int>("mappedBytes");
    // The image holds 4 * 32 = 128 bytes. The first two rows map 64 and 72 of them, while the last
    // maps 228, where the copy has to stop at the image's end.
    QTest::newRow("two rows of four") << 2 * 32;
    QTest::newRow("two rows and two pixels") << 2 * 32 + 8;
    QTest::newRow("more than the image") << 4 * 32 + 100;
}

// Rows of equal stride are copied as one block, as far as both the frame's
// and the image's bytes reach; the rest of the image keeps the last frame.
void TestQNativeCameraFrames::mappedBytesDifferFromImage()
{
    QFETCH(int, mappedBytes);
    QVERIFY(camera->updateFrame(frameOf(solid(QSize(8, 4), red))));
    painted(*camera);

    QVERIFY(camera->updateFrame(frameOf(solid(QSize(8, 4), blue), 32, mappedBytes)));

    QImage expected = solid(QSize(8, 4), red);
    // 72 mapped bytes are 18 pixels: two full rows and the first two pixels of the third turn
    // blue. 228 bytes would be 57 pixels, capped at the image's 32.
    for (int pixel = 0; pixel < qMin(mappedBytes / 4, 32); ++pixel)
        expected.setPixel(pixel % 8, pixel / 8, blue);
    QCOMPARE(mismatch(painted(*camera), expected, 0, 0, 8), QString());
}

void TestQNativeCameraFrames::copiesRowsOfAnyStride_data()
{
    QTest::addColumn<int>("bytesPerLine");
    QTest::newRow("rows as long as the image's") << 32;
    // Strides other than 32 rule out copying in one block: with 36, the second row would start
    // with 4 bytes of padding and each later row would shift further.
    QTest::newRow("rows padded by one pixel") << 36;
    QTest::newRow("rows padded to 64 bytes") << 64;
}

void TestQNativeCameraFrames::copiesRowsOfAnyStride()
{
    QFETCH(int, bytesPerLine);
    const QImage picture = gradient(QSize(8, 4));
    QVERIFY(camera->updateFrame(frameOf(picture, bytesPerLine, bytesPerLine * 4)));
    QCOMPARE(mismatch(painted(*camera), picture, 0, 0, 8), QString());
}

#endif

QTEST_MAIN(TestQNativeCameraFrames)
#include "tst_qnativecameraframes.moc"
