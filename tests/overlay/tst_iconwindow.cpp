#include "probedcamera.h"

#include <simulateddevice.h>
#include <skyglasscameraitem.h>
#include <skyglasscameramodel.h>

#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>

namespace {

class ThreadNotingCamera : public ProbedCamera
{
public:
    void paint(QPainter *painter) override
    {
        SkyglassCamera::paint(painter);
        if (QThread::currentThread() != thread())
            ++paintsOffGuiThread;
    }

    std::atomic<int> paintsOffGuiThread{0};
};

QImage grabbed(QQuickItem *item)
{
    const QSharedPointer<QQuickItemGrabResult> grab = item->grabToImage();
    if (!grab)
        return {};
    QSignalSpy ready(grab.data(), &QQuickItemGrabResult::ready);
    if (!ready.wait())
        return {};
    return grab->image().convertToFormat(QImage::Format_RGB32);
}

bool isYellow(QRgb pixel)
{
    return qRed(pixel) > 250 && qGreen(pixel) > 250 && qBlue(pixel) < 5;
}

} // namespace

// A pin's icon in a real window: the pin shows its colour square while the
// icon is read off the paint path, then the icon. Offscreen with the software
// backend paint runs on the GUI thread; under Xvfb with OpenGL on the render
// thread, while the icon is announced from a pool thread.
class TestIconWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void iconShowsOnceRead();
};

void TestIconWindow::iconShowsOnceRead()
{
    const bool threaded = QGuiApplication::platformName() == QLatin1String("xcb");
    SimulatedDevice::instance()->setPosition(QGeoCoordinate(0, 0));
    SimulatedDevice::instance()->setHeading(90);

    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("icon.png"));
    QImage icon(10, 10, QImage::Format_RGB32);
    icon.fill(Qt::yellow);
    QVERIFY(icon.save(fileName, "PNG"));
    SkyglassCameraModel model;
    auto *pin = new SkyglassCameraItem;
    pin->setLongitude(0.01f);
    pin->setInfoBox(QStringLiteral("blue"));
    pin->setSource(fileName);
    model.appendRow(pin);

    QQuickWindow window;
    window.resize(640, 480);
    ThreadNotingCamera camera;
    camera.setParentItem(window.contentItem());
    camera.setSize(QSizeF(640, 480));
    QTRY_COMPARE(camera.heading(), 90.0);
    QTRY_VERIFY(camera.observer().isValid());
    camera.setModel(&model);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QTRY_VERIFY(isYellow(grabbed(&camera).pixel(245, 100)));
    QCOMPARE(camera.paintsOffGuiThread > 0, threaded);
}

QTEST_MAIN(TestIconWindow)
#include "tst_iconwindow.moc"
