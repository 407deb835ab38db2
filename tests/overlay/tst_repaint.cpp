/*
 * Counts how often a camera item in a shown window paints, and compares the count before and after
 * a single change. init() builds a scene with one pin in view and waits until it is drawn. The
 * tests then flush pending repaints with renderFrame() before they read the counter, so that
 * leftovers from the setup are not counted. Each data row names a change that change() applies to
 * the camera, a model, the pin or the simulated device.
 */
#include "probedcamera.h"
#include "../common/testpictures.h"
#include "renderprobe.h"

#include <simulateddevice.h>
#include <skyglasscameraitem.h>
#include <skyglasscameramodel.h>

#include <QQuickWindow>
#include <QTest>

#include <atomic>
#include <memory>

namespace {

const QGeoCoordinate Observer(0, 0);
const QGeoCoordinate North(0.01, 0);

class CountingCamera : public ProbedCamera
{
public:
    void paint(QPainter *painter) override
    {
        ProbedCamera::paint(painter);
        // Counted after the base class has painted, so a higher count means that the painting is
        // done.
        ++paints;
    }

    // Atomic because paint() may run on the render thread while the tests read the count on the
    // GUI thread.
    std::atomic<int> paints{0};
};

} // namespace

// The overlay in a real window repaints when something it draws changes, and
// only then. Offscreen with the software backend the scene graph paints on the
// GUI thread; under Xvfb with OpenGL the threaded render loop paints on its
// render thread.
class TestRepaint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void nothingReceivedNothingRepainted();
    void eachChangeRepaintsOnce_data();
    void eachChangeRepaintsOnce();

private:
    void change(const QByteArray &kind);
    void renderFrame();

    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<RenderProbe> probe;
    std::unique_ptr<SkyglassCameraModel> model;
    std::unique_ptr<SkyglassCameraModel> otherModel;
    // Made by init() and handed to the model; cleanup() does not delete it.
    SkyglassCameraItem *pin = nullptr;
    std::unique_ptr<CountingCamera> camera;
};

void TestRepaint::init()
{
    SimulatedDevice::instance()->reset();
    SimulatedDevice::instance()->setPosition(Observer);
    model = std::make_unique<SkyglassCameraModel>();
    pin = new SkyglassCameraItem;
    pin->setLatitude(float(North.latitude()));
    pin->setMessage(QStringLiteral("North"));
    model->appendRow(pin);

    window = std::make_unique<QQuickWindow>();
    window->resize(640, 480);
    probe = std::make_unique<RenderProbe>(window.get());
    camera = std::make_unique<CountingCamera>();
    camera->setSize(QSizeF(640, 480));
    camera->setModel(model.get());
    // This puts the item in the window's scene but does not pass ownership, which stays with the
    // unique_ptr.
    camera->setParentItem(window->contentItem());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTRY_COMPARE(camera->observer().coordinate(), Observer);
    QTRY_COMPARE(camera->pinsDrawn(), 1);
}

void TestRepaint::cleanup()
{
    // The camera goes first, while the window that shows it and the models set on it still exist.
    camera.reset();
    window.reset();
    model.reset();
    otherModel.reset();
}

// Every repaint asked for so far has been painted once this returns.
void TestRepaint::renderFrame()
{
    const int frame = probe->askForFrame();
    QTRY_VERIFY(probe->hasRendered(frame));
}

void TestRepaint::nothingReceivedNothingRepainted()
{
    renderFrame();
    const int paints = camera->paints;

    // The simulated source repeats its fixed position every second, and the
    // compass its heading with every reading.
    const QDateTime received = camera->observer().timestamp();
    // A later timestamp proves that a position did arrive, so an unchanged count is not just the
    // result of silence.
    QTRY_VERIFY(camera->observer().timestamp() > received);
    renderFrame();
    QCOMPARE(camera->paints.load(), paints);
}

void TestRepaint::eachChangeRepaintsOnce_data()
{
    QTest::addColumn<QByteArray>("kind");
    // Each name must match a branch in change(); an unknown one changes nothing, and the wait for
    // another paint times out.
    for (const char *kind : {"frame", "heading", "position", "model", "model gone", "rows", "pins list", "pin", "distance",
                             "field of view", "fill mode"})
        QTest::newRow(kind) << QByteArray(kind);
}

void TestRepaint::eachChangeRepaintsOnce()
{
    QFETCH(QByteArray, kind);
    renderFrame();
    const int paints = camera->paints;

    change(kind);
    QTRY_COMPARE(camera->paints.load(), paints + 1);
    // QTRY_COMPARE passes as soon as the count is reached: from 7 it stops at 8. One more frame
    // lets a second repaint show up as 9.
    renderFrame();
    QCOMPARE(camera->paints.load(), paints + 1);
}

void TestRepaint::change(const QByteArray &kind)
{
    SimulatedDevice *device = SimulatedDevice::instance();
    if (kind == "frame") {
        QImage picture(640, 480, QImage::Format_ARGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(camera->updateFrame(frameOf(picture)));
    } else if (kind == "heading") {
        device->setHeading(10);
    } else if (kind == "position") {
        device->setPosition(QGeoCoordinate(0.001, 0));
    } else if (kind == "model") {
        otherModel = std::make_unique<SkyglassCameraModel>();
        // otherModel is a member so that it outlives this call, as the camera keeps using it until
        // cleanup().
        camera->setModel(otherModel.get());
    } else if (kind == "model gone") {
        // Destroys the model while it is still set on the camera; the reset in cleanup() then
        // finds it empty.
        model.reset();
    } else if (kind == "rows") {
        model->append({{QStringLiteral("latitude"), -0.01}, {QStringLiteral("message"), QStringLiteral("South")}});
    } else if (kind == "pins list") {
        QQmlListProperty<SkyglassCameraItem> pins = model->pins();
        pins.append(&pins, new SkyglassCameraItem); // the model owns it
    } else if (kind == "pin") {
        pin->setMessage(QStringLiteral("Still north"));
    } else if (kind == "distance") {
        camera->setDistance(500);
    } else if (kind == "field of view") {
        camera->setFieldOfView(60);
    } else if (kind == "fill mode") {
        camera->setFillMode(QNativeCamera::Stretch);
    }
}

QTEST_MAIN(TestRepaint)
#include "tst_repaint.moc"
