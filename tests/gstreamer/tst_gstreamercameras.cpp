#include <qnativecamera.h>

#include <QSignalSpy>
#include <QTest>

// The simulated cameras as Qt 6's GStreamer backend streams them, through
// the camera item: every opening delivers frames of the size it asked for.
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

// The camera's format is asked for before the camera streams: changed under
// a running source, the stream may fail to negotiate, and Qt 6.4 then
// delivers no frame and reports nothing.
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
    // Several openings, since one that fails to negotiate is a race.
    for (int opening = 0; opening < 8; ++opening) {
        item.start(name);
        QTRY_COMPARE_WITH_TIMEOUT(item.viewfinderRect().size(), QSizeF(resolution), 10000);
        item.stop();
        QCOMPARE(item.viewfinderRect().size(), QSizeF(320, 240));
    }
    QCOMPARE(errors.count(), 0);
}

QTEST_MAIN(TestGStreamerCameras)
#include "tst_gstreamercameras.moc"
