#include <qnativecamera.h>

#include <QtTest>

// The simulated cameras through Qt 6's GStreamer backend: whatever the
// resolution, each start streams frames of that size.
class TestQNativeCameraStream : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyStartStreams_data();
    void everyStartStreams();
};

void TestQNativeCameraStream::everyStartStreams_data()
{
    QTest::addColumn<QSize>("resolution");
    // Each mode of the simulated cameras, twice: a stream that fails to
    // start fails for good, and does so on some starts only.
    for (int round = 1; round <= 2; ++round) {
        for (const QSize &size : { QSize(640, 480), QSize(1024, 768), QSize(1280, 720), QSize(1920, 1080) }) {
            const QByteArray name = QByteArray::number(size.width()) + "x" + QByteArray::number(size.height())
                + ", round " + QByteArray::number(round);
            QTest::newRow(name.constData()) << size;
        }
    }
}

void TestQNativeCameraStream::everyStartStreams()
{
    QFETCH(QSize, resolution);
    QNativeCamera item;
    item.setSize(QSizeF(100, 100));
    item.setResolution(resolution);
    QVERIFY(!item.availableDevices().isEmpty());
    item.start(item.availableDevices().first());
    // The painted picture takes the frame's size once a frame is held.
    QTRY_COMPARE_WITH_TIMEOUT(item.viewfinderRect().size(), QSizeF(resolution), 10000);
}

QTEST_MAIN(TestQNativeCameraStream)
#include "tst_qnativecamerastream.moc"
