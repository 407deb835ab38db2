#include "debuglines.h"

#include <qnativecamera.h>
#include <simulateddevice.h>

#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QThread>
#include <QVideoFrame>
#include <QtTest>

#include <atomic>
#include <thread>

namespace {

// Notes the thread that paints, as a subclass drawing over the picture would.
class ThreadNotingCamera : public QNativeCamera
{
public:
    void paint(QPainter *painter) override
    {
        QNativeCamera::paint(painter);
        ++paints;
        if (QThread::currentThread() != thread())
            ++paintsOffGuiThread;
    }

    std::atomic<int> paints{0};
    std::atomic<int> paintsOffGuiThread{0};
};

} // namespace

// The item in a real window. Offscreen with the software backend the scene
// graph paints on the GUI thread; under Xvfb with OpenGL the threaded render
// loop paints on its render thread while the GUI thread waits.
class TestQNativeCameraWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void framesKeepFlowingAndArePainted();
    void framesFromAnotherThreadArePainted();
};

void TestQNativeCameraWindow::framesKeepFlowingAndArePainted()
{
    const bool threaded = QGuiApplication::platformName() == QLatin1String("xcb");
    const QSize frameSize = SimulatedDevice::instance()->frameSize();
    QQuickWindow window;
    window.resize(frameSize);
    ThreadNotingCamera camera;
    camera.setParentItem(window.contentItem());
    camera.setSize(frameSize);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    DebugLines log;
    camera.start(camera.availableDevices().first());

    // The size lines come with the hundredth accepted frame, so every paint
    // before them reopened the gate for the next frame.
    const QString widthLine = QStringLiteral("width: \"%1\"").arg(frameSize.width());
    QTRY_VERIFY_WITH_TIMEOUT(log.lines.contains(widthLine), 20000);
    QVERIFY(camera.paints >= 99);
    QCOMPARE(camera.paintsOffGuiThread > 0, threaded);

    const QSharedPointer<QQuickItemGrabResult> grab = camera.grabToImage();
    QVERIFY(grab);
    QSignalSpy ready(grab.data(), &QQuickItemGrabResult::ready);
    QVERIFY(ready.wait());
    const QImage picture = grab->image().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(picture.size(), frameSize);
    const QPoint centre(frameSize.width() / 2, frameSize.height() / 2);
    QVERIFY(picture.pixel(centre) != qRgb(0, 0, 0));
    QCOMPARE(picture.pixel(centre), SimulatedDevice::instance()->renderScene(frameSize).pixel(centre));

    camera.stop();
}

// A backend presenting on a thread of its own (not a QThread), the frames
// changing size each time: each one asks for its paint through the item's
// thread, and the window keeps painting them.
void TestQNativeCameraWindow::framesFromAnotherThreadArePainted()
{
    QQuickWindow window;
    window.resize(64, 48);
    ThreadNotingCamera camera;
    camera.setParentItem(window.contentItem());
    camera.setSize(QSizeF(64, 48));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QImage pictures[] = {QImage(64, 48, QImage::Format_ARGB32), QImage(32, 24, QImage::Format_ARGB32)};
    pictures[0].fill(Qt::red);
    pictures[1].fill(Qt::blue);
    const QVideoFrame frames[] = {QVideoFrame(pictures[0]), QVideoFrame(pictures[1])};
    const int paintsBefore = camera.paints;
    std::atomic<bool> presenting{true};
    std::thread backend([&] {
        for (int i = 0; presenting; ++i) {
            camera.updateFrame(frames[i % 2]);
            std::this_thread::yield();
        }
    });
    const bool painted = QTest::qWaitFor([&] { return camera.paints >= paintsBefore + 100; }, 20000);
    presenting = false;
    backend.join();
    QVERIFY2(painted, qPrintable(QStringLiteral("%1 paints").arg(camera.paints - paintsBefore)));
}

QTEST_MAIN(TestQNativeCameraWindow)
#include "tst_qnativecamerawindow.moc"
