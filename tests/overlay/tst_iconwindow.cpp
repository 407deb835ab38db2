#include "probedcamera.h"
#include "renderprobe.h"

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
        ++paints;
        if (QThread::currentThread() != thread())
            ++paintsOffGuiThread;
    }

    std::atomic<int> paints{0};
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

bool isCyan(QRgb pixel)
{
    return qRed(pixel) < 5 && qGreen(pixel) > 250 && qBlue(pixel) > 250;
}

bool isBlue(QRgb pixel)
{
    return qRed(pixel) < 5 && qGreen(pixel) < 5 && qBlue(pixel) > 250;
}

bool saveIcon(const QString &fileName, const QColor &colour, int side)
{
    QImage icon(side, side, QImage::Format_RGB32);
    icon.fill(colour);
    return icon.save(fileName, "PNG");
}

// A window showing the overlay item with one pin straight ahead, in row 0;
// nothing else runs, so only the pin makes the item repaint.
class PinWindow
{
public:
    explicit PinWindow(const QString &iconName)
    {
        auto *pin = new SkyglassCameraItem;
        pin->setLongitude(0.01f);
        pin->setInfoBox(QStringLiteral("blue"));
        pin->setSource(iconName);
        model.appendRow(pin);
        window.resize(640, 480);
        camera.setParentItem(window.contentItem());
        camera.setSize(QSizeF(640, 480));
    }

    bool show()
    {
        if (!QTest::qWaitFor([this] { return camera.heading() == 90.0 && camera.observer().isValid(); }))
            return false;
        camera.setModel(&model);
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }

    QRgb square() { return grabbed(&camera).pixel(245, 100); }

    SkyglassCameraModel model;
    QQuickWindow window;
    ThreadNotingCamera camera;
};

} // namespace

// A pin's icon in a real window: the pin shows its colour square while the
// icon is read off the paint path, then the icon. Offscreen with the software
// backend paint runs on the GUI thread; under Xvfb with OpenGL on the render
// thread, while the icon is announced from a pool thread.
class TestIconWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void iconShowsOnceRead();
    void replacedIconShowsByItself();
    void nameLongerThanAnyPath();
};

void TestIconWindow::initTestCase()
{
    SimulatedDevice::instance()->setPosition(QGeoCoordinate(0, 0));
    SimulatedDevice::instance()->setHeading(90);
}

void TestIconWindow::iconShowsOnceRead()
{
    const bool threaded = QGuiApplication::platformName() == QLatin1String("xcb");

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

// A changed icon file shows within about a second, although nothing else
// asks the item to repaint.
void TestIconWindow::replacedIconShowsByItself()
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("icon.png"));
    QVERIFY(saveIcon(fileName, Qt::yellow, 10));
    PinWindow shown(fileName);
    QVERIFY(shown.show());
    QTRY_VERIFY(isYellow(shown.square()));

    QVERIFY(saveIcon(fileName, Qt::cyan, 12));
    QTRY_VERIFY(isCyan(shown.square()));
    QVERIFY(QFile::remove(fileName));
    QTRY_VERIFY(isBlue(shown.square()));
}

// A name of some 17 million characters, as a data feed may hold, costs more
// than the whole cache may keep: the pin shows its colour square and the
// item stays still, as for any name that gives no icon.
void TestIconWindow::nameLongerThanAnyPath()
{
    PinWindow shown(QString(17 * 1024 * 1024, QLatin1Char('a')));
    QVERIFY(shown.show());
    QTRY_VERIFY(isBlue(shown.square()));

    RenderProbe probe(&shown.window);
    const int settled = probe.askForFrame();
    QTRY_VERIFY(probe.hasRendered(settled));
    const int paints = shown.camera.paints;
    for (int frame = 0; frame < 3; ++frame) {
        const int asked = probe.askForFrame();
        QTRY_VERIFY(probe.hasRendered(asked));
    }
    QCOMPARE(shown.camera.paints.load(), paints);
}

QTEST_MAIN(TestIconWindow)
#include "tst_iconwindow.moc"
