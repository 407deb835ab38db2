#include <qnativecamera.h>
#include <simulateddevice.h>

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

namespace {

QImage painted(QNativeCamera &item)
{
    QImage image(item.size().toSize(), QImage::Format_RGB32);
    QPainter painter(&image);
    item.paint(&painter);
    return image;
}

} // namespace

// The simulated cameras as Qt 6's GStreamer backend streams them, through
// the camera item: every opening delivers frames of the size it asked for,
// and goes on delivering them.
class TestGStreamerCameras : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyOpeningStreams_data();
    void everyOpeningStreams();
};

void TestGStreamerCameras::everyOpeningStreams_data()
{
    QTest::addColumn<int>("camera");
    QTest::addColumn<QSize>("resolution");
    QTest::newRow("back, 640 x 480") << 0 << QSize(640, 480);
    QTest::newRow("back, 1280 x 720") << 0 << QSize(1280, 720);
    QTest::newRow("front, 640 x 480") << 1 << QSize(640, 480);
}

// The session is complete before the camera streams: changed under a
// running source, Qt 6.4's pipeline may fail to negotiate the format, or
// keep its video sink in preroll, and then delivers no more frames and
// reports nothing.
void TestGStreamerCameras::everyOpeningStreams()
{
    QFETCH(int, camera);
    QFETCH(QSize, resolution);
    QNativeCamera item;
    // Smaller than every frame: the painted picture shows the frame's size.
    item.setSize(QSizeF(320, 240));
    item.setResolution(resolution);
    const QString name = item.availableDevices().value(camera);
    QVERIFY2(!name.isEmpty(), qPrintable(item.availableDevices().join(", ")));
    QSignalSpy errors(&item, &QNativeCamera::errorOccurred);
    // The scene turns: every frame is a new picture.
    SimulatedDevice::instance()->setHeadingSweep(90);
    // Several openings, since one that fails to negotiate is a race.
    for (int opening = 0; opening < 8; ++opening) {
        item.start(name);
        QTRY_COMPARE_WITH_TIMEOUT(item.viewfinderRect().size(), QSizeF(resolution), 10000);
        QImage seen = painted(item);
        for (int frame = 0; frame < 3; ++frame) {
            QTRY_VERIFY_WITH_TIMEOUT(painted(item) != seen, 5000);
            seen = painted(item);
        }
        item.stop();
        QCOMPARE(item.viewfinderRect().size(), QSizeF(320, 240));
    }
    QCOMPARE(errors.count(), 0);
}

QTEST_MAIN(TestGStreamerCameras)
#include "tst_gstreamercameras.moc"
