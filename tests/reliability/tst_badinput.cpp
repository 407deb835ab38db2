// Bad input from devices and data feeds, as the fuzz targets found it or as
// a feed may send it: pins with impossible coordinates, colours and icons;
// viewfinder frames of every format, too small for it or not; on Qt 5 also
// captured JPEG pictures whose header claims an absurd size (Qt 6 hands the
// item pictures it has decoded itself).
#include "../camera/painted.h"
#include "../common/testpictures.h"
#include "../overlay/probedcamera.h"

#include <simulateddevice.h>
#include <skyglasscameramodel.h>

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
#include "../common/memoryvideobuffer.h"

#include "videosurface_p.h"

#include <QAbstractVideoBuffer>
#include <QBuffer>
#include <QVideoFrame>
#endif

namespace {
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)

// Bytes of 0x7f behind a frame of any format, mapped without QVideoFrame's
// own plane arithmetic (which is what divides by zero).
QVideoFrame filledFrame(const QSize &size, QVideoFrame::PixelFormat format, int bytes)
{
    auto *buffer = new MemoryVideoBuffer(QByteArray(bytes, char(0x7f)), qMax(size.width(), 1) * 4);
    return QVideoFrame(buffer, size, format);
}

// A small JPEG whose frame header claims width x height.
QByteArray jpegClaiming(quint16 width, quint16 height)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::gray);
    QByteArray bytes = encoded(image, "JPEG");
    const int frameHeader = bytes.indexOf("\xff\xc0");
    // Marker, length, precision, then height and width, big-endian.
    bytes[frameHeader + 5] = char(height >> 8);
    bytes[frameHeader + 6] = char(height & 0xff);
    bytes[frameHeader + 7] = char(width >> 8);
    bytes[frameHeader + 8] = char(width & 0xff);
    return bytes;
}
#else

// A frame of Qt's own memory, its planes filled with bytes of 0x7f as far as
// map() says they reach. Qt 6.4's map() of a 4:2:0 frame one row high
// divides by its chroma rows, of which there are none: that one is left
// unfilled.
QVideoFrame filledFrame(const QSize &size, QVideoFrameFormat::PixelFormat format)
{
    QVideoFrame frame(QVideoFrameFormat(size, format));
    const bool halfRows = format == QVideoFrameFormat::Format_YUV420P || format == QVideoFrameFormat::Format_YV12
        || format == QVideoFrameFormat::Format_YUV420P10;
    if ((halfRows && size.height() < 2) || !frame.map(QVideoFrame::WriteOnly))
        return frame;
    for (int plane = 0; plane < frame.planeCount(); ++plane)
        std::fill_n(frame.bits(plane), frame.mappedBytes(plane), uchar(0x7f));
    frame.unmap();
    return frame;
}
#endif

} // namespace

class TestBadInput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    void framesInOtherFormatsAreDropped_data();
    void framesInOtherFormatsAreDropped();
    void pictureClaimingHugeSizeIsNotDecoded();
#else
    void framesOfEveryFormatLeaveTheGateOpen_data();
    void framesOfEveryFormatLeaveTheGateOpen();
#endif
    void badPinsFromAFeed();
};

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
void TestBadInput::framesInOtherFormatsAreDropped_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("height");
    // The formats the surface offers are read (tst_qnativecameraframes
    // shows them painted); every other one is dropped.
    QNativeCamera camera;
    const QList<QVideoFrame::PixelFormat> read = VideoSurface(&camera, nullptr).supportedPixelFormats();
    for (int format = QVideoFrame::Format_Invalid + 1; format < QVideoFrame::NPixelFormats; ++format) {
        if (read.contains(QVideoFrame::PixelFormat(format)))
            continue;
        // Planar formats one row high (or none) once divided by zero in map().
        for (const int height : {0, 1, 4})
            QTest::addRow("format %d, %d rows", format, height) << format << height;
    }
}

void TestBadInput::framesInOtherFormatsAreDropped()
{
    QFETCH(int, format);
    QFETCH(int, height);

    QNativeCamera camera;
    camera.setSize(QSizeF(8, 8));
    VideoSurface surface(&camera, nullptr);
    const QSize size(4, height);
    QVERIFY(surface.present(filledFrame(size, QVideoFrame::PixelFormat(format), 4 * 4 * qMax(height, 1))));
    QVERIFY(isBlack(painted(camera)));

    // The gate stayed open: the next ARGB32 frame is taken.
    QVERIFY(surface.present(filledFrame(QSize(8, 8), QVideoFrame::Format_ARGB32, 8 * 8 * 4)));
    QCOMPARE(painted(camera).pixel(4, 4), qRgb(0x7f, 0x7f, 0x7f));
}

void TestBadInput::pictureClaimingHugeSizeIsNotDecoded()
{
    ScratchHome home;
    SkyglassCamera camera;
    QSignalSpy saved(&camera, &QNativeCamera::imageSaved);
    QSignalSpy failed(&camera, &SkyglassCamera::captureFailed);
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Error saving result image to: ")));
    // 65000 x 65000 pixels would be 16 GB once decoded.
    camera.imageAvailable(1, jpegFrame(jpegClaiming(65000, 65000)));
    QTRY_COMPARE(failed.count(), 1);
    QCOMPARE(failed.at(0).at(0).toString(), QStringLiteral("The captured picture is larger than 128 megapixels"));
    QCOMPARE(saved.count(), 0);
    QVERIFY(QDir(home.pictures()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    camera.imageAvailable(2, jpegFrame(jpegClaiming(16, 16)));
    QTRY_COMPARE(saved.count(), 1);
}
#else
void TestBadInput::framesOfEveryFormatLeaveTheGateOpen_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QSize>("size");
    // No rows, one row, and small sizes of odd and even sides: Qt 6.4 sizes
    // and lays out the planes of some formats differently at such sizes.
    const QList<QSize> sizes{{4, 0}, {4, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 3}, {16, 9}};
    for (int format = QVideoFrameFormat::Format_Invalid + 1; format < QVideoFrameFormat::NPixelFormats; ++format) {
        for (const QSize &size : sizes)
            QTest::addRow("format %d, %dx%d", format, size.width(), size.height()) << format << size;
    }
}

// Qt 6 hands the item frames in any of its formats, of any size: the item
// converts them or drops them, and the next frame is taken either way.
void TestBadInput::framesOfEveryFormatLeaveTheGateOpen()
{
    QFETCH(int, format);
    QFETCH(QSize, size);

    QNativeCamera camera;
    camera.setSize(QSizeF(8, 8));
    // Qt 6.4 converts a YUV422P frame into more rows than its picture holds.
    const bool overrunByQt = format == QVideoFrameFormat::Format_YUV422P && QT_VERSION < QT_VERSION_CHECK(6, 5, 0);
    if (overrunByQt && !size.isEmpty())
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^QNativeCamera: cannot read a frame of .*YUV422P")));
    camera.updateFrame(filledFrame(size, QVideoFrameFormat::PixelFormat(format)));
    painted(camera);

    QImage grey(8, 8, QImage::Format_RGB32);
    grey.fill(qRgb(0x7f, 0x7f, 0x7f));
    QVERIFY(camera.updateFrame(frameOf(grey)));
    QCOMPARE(painted(camera).pixel(4, 4), qRgb(0x7f, 0x7f, 0x7f));
}
#endif

// A feed's pins, through append: only the one good pin is drawn, whatever
// its neighbours hold, and every paint shows the same.
void TestBadInput::badPinsFromAFeed()
{
    SimulatedDevice::instance()->reset();
    SimulatedDevice::instance()->setPosition(QGeoCoordinate(0, 0));
    SimulatedDevice::instance()->setHeading(90);
    QTemporaryDir icons;
    const QDir folder(icons.path());
    QFile text(folder.filePath(QStringLiteral("text.png")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("no picture\n");
    text.close();
    QVERIFY(folder.mkdir(QStringLiteral("folder.png")));

    ProbedCamera camera;
    SkyglassCameraModel model;
    const QVariant east = 0.01;
    const QList<std::pair<QVariant, QVariant>> badCoordinates{
        {QStringLiteral("NaN"), east}, {QStringLiteral("inf"), east}, {0, QStringLiteral("-inf")},
        {1e40, east}, {-90.0001, east}, {0, 180.5}, {0, -1e39}};
    for (const auto &[latitude, longitude] : badCoordinates) {
        model.append({{QStringLiteral("latitude"), latitude}, {QStringLiteral("longitude"), longitude},
                      {QStringLiteral("message"), QStringLiteral("bad")}, {QStringLiteral("infoBox"), QStringLiteral("red")}});
    }
    const QStringList badIcons{folder.filePath(QStringLiteral("text.png")), folder.filePath(QStringLiteral("folder.png")),
                               folder.filePath(QStringLiteral("missing.png")), QStringLiteral("/dev/null")};
    for (const QString &icon : badIcons) {
        model.append({{QStringLiteral("latitude"), 0}, {QStringLiteral("longitude"), east},
                      {QStringLiteral("infoBox"), QString(100000, QLatin1Char('#'))}, {QStringLiteral("source"), icon}});
    }
    camera.setModel(&model);
    QTRY_VERIFY(camera.observer().isValid());
    QTRY_COMPARE(camera.heading(), 90.0);

    const QImage image = camera.painted();
    const int firstIconRow = badCoordinates.size();
    // No box on the rows of impossible coordinates (row lines 77, 97, ...).
    QVERIFY(isBlack(image.copy(0, 0, 640, 77 + 20 * firstIconRow - 2)));
    // Boxes with the default green square and no icon on the others.
    for (int row = firstIconRow; row < model.rowCount(); ++row)
        QCOMPARE(image.pixel(221, 77 + 20 * row - 1), qRgb(30, 170, 30));
    QCOMPARE(camera.painted(), image);
}

QTEST_MAIN(TestBadInput)
#include "tst_badinput.moc"
