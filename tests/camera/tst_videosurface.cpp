#include <frameobserver.h>
#include "videosurface_p.h"

#include <QSignalSpy>
#include <QVideoSurfaceFormat>
#include <QtTest>

namespace {

// Notes each frame before returning the preset answer, so a rejected frame is counted as well as
// an accepted one.
class RecordingObserver : public FrameObserver
{
public:
    bool updateFrame(const QVideoFrame &frame) override
    {
        frames << frame;
        return answer;
    }

    QList<QVideoFrame> frames;
    bool answer = true;
};

QVideoSurfaceFormat format(const QSize &size)
{
    return QVideoSurfaceFormat(size, QVideoFrame::Format_ARGB32);
}

} // namespace

class TestVideoSurface : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void offersTheFormatsTheItemReads_data();
    void offersTheFormatsTheItemReads();
    void refusesEmptyFrameSizes_data();
    void refusesEmptyFrameSizes();
    void restartsAnActiveSurface();
    void presentForwardsTheObserversAnswer_data();
    void presentForwardsTheObserversAnswer();

private:
    // Shared by the tests that present no frame, so nothing gathers in it from one row to the
    // next; the present test has a recorder of its own.
    RecordingObserver observer;
};

void TestVideoSurface::offersTheFormatsTheItemReads_data()
{
    QTest::addColumn<QAbstractVideoBuffer::HandleType>("handleType");
    QTest::newRow("no handle") << QAbstractVideoBuffer::NoHandle;
    QTest::newRow("OpenGL texture") << QAbstractVideoBuffer::GLTextureHandle;
    QTest::newRow("QPixmap") << QAbstractVideoBuffer::QPixmapHandle;
    QTest::newRow("user handle") << QAbstractVideoBuffer::UserHandle;
}

void TestVideoSurface::offersTheFormatsTheItemReads()
{
    QFETCH(QAbstractVideoBuffer::HandleType, handleType);
    const VideoSurface surface(&observer, nullptr);
    // The same list is expected for every handle type. value(0) yields the invalid format on an
    // empty list, so that case fails the comparison instead of reading out of range.
    const QList<QVideoFrame::PixelFormat> formats = surface.supportedPixelFormats(handleType);
    // 32-bit ARGB first, as GStreamer takes the first format it can give.
    QCOMPARE(formats.value(0), QVideoFrame::Format_ARGB32);
    for (QVideoFrame::PixelFormat format : {QVideoFrame::Format_RGB32, QVideoFrame::Format_RGB24,
                                            QVideoFrame::Format_BGR24, QVideoFrame::Format_NV12, QVideoFrame::Format_NV21,
                                            QVideoFrame::Format_YUYV, QVideoFrame::Format_YUV420P})
        QVERIFY2(formats.contains(format), qPrintable(QString::number(format)));
}

void TestVideoSurface::refusesEmptyFrameSizes_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("no width") << QSize(0, 480);
    QTest::newRow("no height") << QSize(640, 0);
    QTest::newRow("negative width") << QSize(-640, 480);
}

void TestVideoSurface::refusesEmptyFrameSizes()
{
    QFETCH(QSize, size);
    VideoSurface surface(&observer, nullptr);
    QVERIFY(!surface.start(format(size)));
    QVERIFY(!surface.isActive());
    // A refused size leaves no error behind: false from start() is the only sign.
    QCOMPARE(surface.error(), QAbstractVideoSurface::NoError);
}

void TestVideoSurface::restartsAnActiveSurface()
{
    VideoSurface surface(&observer, nullptr);
    QVERIFY(surface.start(format(QSize(640, 480))));
    // Spying begins after the first start, so only the restart's signals count: inactive first,
    // then active with the new size.
    QSignalSpy activeChanges(&surface, &QAbstractVideoSurface::activeChanged);

    QVERIFY(surface.start(format(QSize(320, 240))));

    QCOMPARE(activeChanges.count(), 2);
    QCOMPARE(activeChanges.at(0).at(0).toBool(), false);
    QCOMPARE(activeChanges.at(1).at(0).toBool(), true);
    QCOMPARE(surface.surfaceFormat().frameSize(), QSize(320, 240));
}

void TestVideoSurface::presentForwardsTheObserversAnswer_data()
{
    QTest::addColumn<bool>("active");
    QTest::addColumn<bool>("answer");
    QTest::newRow("active, accepted") << true << true;
    QTest::newRow("active, rejected") << true << false;
    QTest::newRow("inactive, accepted") << false << true;
    QTest::newRow("inactive, rejected") << false << false;
}

void TestVideoSurface::presentForwardsTheObserversAnswer()
{
    QFETCH(bool, active);
    QFETCH(bool, answer);
    RecordingObserver recorder;
    recorder.answer = answer;
    VideoSurface surface(&recorder, nullptr);
    if (active)
        QVERIFY(surface.start(format(QSize(4, 4))));
    // Four pixels of 4 bytes make a line of 16 bytes, and four lines make 64.
    const QVideoFrame frame(64, QSize(4, 4), 16, QVideoFrame::Format_ARGB32);

    // The inactive rows expect the same result: forwarding does not depend on start().
    QCOMPARE(surface.present(frame), answer);

    QCOMPARE(recorder.frames.count(), 1);
    // Frames compare equal only when they share the same data, so a deep copy would fail here.
    QVERIFY(recorder.frames.first() == frame);
}

QTEST_GUILESS_MAIN(TestVideoSurface)
#include "tst_videosurface.moc"
