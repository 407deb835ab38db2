#include "debuglines.h"
#include "../common/testpictures.h"

#include <qnativecamera.h>
#include <simulateddevice.h>

#include <QPainter>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSet>
#include <QThread>
#include <QVideoFrame>
#include <QtTest>

#include <atomic>
#include <memory>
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

// Every pixel different, so a shifted, scaled or misplaced row shows.
QImage gradient(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x * 4, y * 4, 200));
    }
    return image;
}

// What the scene shows of item: its parent rendered as the window renders
// it, with every transform on the way (the window grab is empty offscreen).
QImage shown(QQuickItem &item)
{
    const QSharedPointer<QQuickItemGrabResult> grab = item.parentItem()->grabToImage();
    if (!grab)
        return {};
    QSignalSpy ready(grab.data(), &QQuickItemGrabResult::ready);
    if (!ready.wait())
        return {};
    return grab->image().convertToFormat(QImage::Format_ARGB32).copy(item.mapRectToItem(item.parentItem(),
                                                                                         item.boundingRect())
                                                                          .toRect());
}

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
    void fillModesInTheScene_data();
    void fillModesInTheScene();
    void scaledInTheSceneSmoothedBySmooth_data();
    void scaledInTheSceneSmoothedBySmooth();

private:
    void showInWindow(QNativeCamera *camera, const QPointF &position, const QSize &size);

    std::unique_ptr<QQuickWindow> window;
};

// The camera in a fresh window, over an item of the window's own colour.
void TestQNativeCameraWindow::showInWindow(QNativeCamera *camera, const QPointF &position, const QSize &size)
{
    window = std::make_unique<QQuickWindow>();
    window->setColor(Qt::white);
    window->resize(size + QSize(20, 20));
    auto *stage = new QQuickItem(window->contentItem());
    stage->setSize(window->size());
    camera->setParentItem(stage);
    camera->setPosition(position);
    camera->setSize(size);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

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

    // On Qt 6 the frames are the size of the capture's camera format.
    camera.setResolution(frameSize);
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

void TestQNativeCameraWindow::fillModesInTheScene_data()
{
    QTest::addColumn<QSize>("itemSize");
    QTest::addColumn<QSize>("imageSize");
    QTest::addColumn<QNativeCamera::FillMode>("mode");
    QTest::addColumn<QRectF>("picture");

    QTest::newRow("unscaled, less wide and high") << QSize(61, 50) << QSize(40, 30) << QNativeCamera::Unscaled
                                                  << QRectF(10, 10, 40, 30);
    QTest::newRow("unscaled, larger than the item") << QSize(41, 31) << QSize(50, 40) << QNativeCamera::Unscaled
                                                    << QRectF(-4, -4, 50, 40);
    QTest::newRow("stretch") << QSize(60, 30) << QSize(40, 40) << QNativeCamera::Stretch << QRectF(0, 0, 60, 30);
    QTest::newRow("fit, bars left and right") << QSize(60, 30) << QSize(40, 40) << QNativeCamera::PreserveAspectFit
                                              << QRectF(15, 0, 30, 30);
    QTest::newRow("fit, bars above and below") << QSize(30, 60) << QSize(40, 40) << QNativeCamera::PreserveAspectFit
                                               << QRectF(0, 15, 30, 30);
    QTest::newRow("crop") << QSize(60, 30) << QSize(40, 40) << QNativeCamera::PreserveAspectCrop
                          << QRectF(0, -15, 60, 60);
}

// Drawn 1:1 in the scene, the item shows exactly what it paints, and black
// wherever the picture does not reach.
void TestQNativeCameraWindow::fillModesInTheScene()
{
    QFETCH(QSize, itemSize);
    QFETCH(QSize, imageSize);
    QFETCH(QNativeCamera::FillMode, mode);
    QFETCH(QRectF, picture);
    QNativeCamera camera;
    camera.setFillMode(mode);
    showInWindow(&camera, QPointF(3, 2), itemSize);
    const QImage frame = gradient(imageSize);
    QVERIFY(camera.updateFrame(frameOf(frame)));

    QImage expected(itemSize, QImage::Format_RGB32);
    expected.fill(Qt::black);
    QPainter painter(&expected);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(picture, frame.convertToFormat(QImage::Format_RGB32));
    painter.end();
    QCOMPARE(shown(camera), expected.convertToFormat(QImage::Format_ARGB32));
}

void TestQNativeCameraWindow::scaledInTheSceneSmoothedBySmooth_data()
{
    QTest::addColumn<bool>("smooth");
    QTest::newRow("smooth") << true;
    QTest::newRow("not smooth") << false;
}

// Scaled up in the scene, a picture of two colours gains the colours in
// between when the item is smooth, and only then: its texture is filtered
// Linear or Nearest as smooth says.
void TestQNativeCameraWindow::scaledInTheSceneSmoothedBySmooth()
{
    QFETCH(bool, smooth);
    QNativeCamera camera;
    camera.setSmooth(smooth);
    camera.setTransformOrigin(QQuickItem::TopLeft);
    camera.setScale(8);
    showInWindow(&camera, QPointF(0, 0), QSize(2, 2));
    QImage checkers(2, 2, QImage::Format_ARGB32);
    checkers.fill(Qt::white);
    checkers.setPixel(0, 0, qRgb(0, 0, 0));
    checkers.setPixel(1, 1, qRgb(0, 0, 0));
    QVERIFY(camera.updateFrame(frameOf(checkers)));
    if (window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software)
        QSKIP("The software backend draws a scaled painted item unsmoothed, whatever smooth says");

    const QImage seen = shown(camera);
    QCOMPARE(seen.size(), QSize(16, 16));
    QSet<QRgb> colours;
    for (int y = 0; y < seen.height(); ++y) {
        for (int x = 0; x < seen.width(); ++x)
            colours.insert(seen.pixel(x, y));
    }
    QCOMPARE(colours.size() > 2, smooth);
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
    const QVideoFrame frames[] = {frameOf(pictures[0]), frameOf(pictures[1])};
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
