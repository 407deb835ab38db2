/*
 * Runs one QML scene on the simulated camera and prints the CPU time per shown frame and the
 * number of frames dropped. The device is set up first, then the QML types and context properties,
 * which the scene needs when it loads. Once a first frame has been shown and start-up is over,
 * counters are read before and after one timed stretch and subtracted. The renderer's description
 * comes from a callback that may run on another thread, so a mutex guards it.
 */
#include "viewfinderbench.h"

#include "benchcamera.h"
#include "benchoutput.h"
#include "benchoverlay.h"
#include "frametally.h"
#include "limititem.h"
#include "pinscene.h"
#include "processstats.h"
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
#include "videooutputfeed.h"
#else
#include "framecountfilter.h"
#endif

#include <simulateddevice.h>
#include <skyglasscameramodel.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQmlContext>
#include <QQuickView>
#include <QThread>
#include <QTimer>

#include <functional>

namespace {

// Waits while handling events; a plain sleep would hold up the frames and repaints that this
// thread has to deliver.
void runEventsFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Tests the condition once more at the end, so that one which comes true during the last 50 ms
// step still counts.
bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < timeoutMs)
        runEventsFor(50);
    return condition();
}

} // namespace

ViewfinderBench::ViewfinderBench(const QString &scene, const QSize &frameSize, int seconds)
    : scene(scene)
    , frameSize(frameSize)
    , seconds(seconds)
{
}

int ViewfinderBench::run()
{
    SimulatedDevice *device = SimulatedDevice::instance();
    device->setFrameSize(frameSize);
    device->setFrameRate(FrameRate);
    device->setPosition(PinScene::observer());
    device->setHeading(PinScene::Heading);

    qmlRegisterType<BenchCamera>("SkyglassBench", 1, 0, "BenchCamera");
    qmlRegisterType<BenchOverlay>("SkyglassBench", 1, 0, "BenchOverlay");
    qmlRegisterType<LimitItem>("SkyglassBench", 1, 0, "LimitItem");
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    qmlRegisterType<VideoOutputFeed>("SkyglassBench", 1, 0, "VideoOutputFeed");
#else
    qmlRegisterType<FrameCountFilter>("SkyglassBench", 1, 0, "FrameCountFilter");
#endif

    // Locals are destroyed in reverse order: the view and its scene go first, then the model, then
    // the pins with their icon files.
    const PinScene pins(PinCount);
    SkyglassCameraModel model;
    pins.fill(&model);

    QQuickView view;
    view.rootContext()->setContextProperty("pinModel", &model);
    view.rootContext()->setContextProperty("pinBoxes", pins.boxMaps());
    view.rootContext()->setContextProperty("frameSize", frameSize);
    view.setColor(Qt::black);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    // The direct connection runs noteRenderer() on the thread that renders, where the OpenGL
    // context is current. A queued one would run on the GUI thread and always report that thread.
    QObject::connect(&view, &QQuickWindow::afterRendering, &view, [this] { noteRenderer(); },
                     Qt::DirectConnection);
    view.setSource(QUrl("qrc:/qml/" + scene + ".qml"));
    if (view.status() != QQuickView::Ready)
        return 1;
    view.resize(frameSize);
    view.show();

    FrameTally &tally = FrameTally::instance();
    if (!waitFor([&tally] { return tally.shownFrames() > 0; }, 20000))
        return 2;
    runEventsFor(2000); // past start-up: caches, first texture uploads, the first position

    const int shownBefore = tally.shownFrames();
    const double cpuBefore = ProcessStats::cpuSeconds();
    QElapsedTimer clock;
    clock.start();
    runEventsFor(seconds * 1000);
    const double cpu = ProcessStats::cpuSeconds() - cpuBefore;
    const qint64 elapsedMs = clock.elapsed();
    const int shown = tally.shownFrames() - shownBefore;

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    // The GStreamer source stamps its frames at exactly the frame rate.
    const int emitted = int(elapsedMs * FrameRate / 1000);
#else
    // The simulated stream emits one frame per rounded frame interval.
    const int emitted = int(elapsedMs / qRound(1000.0 / FrameRate));
#endif
    // Two CPU seconds over 100 shown frames give 20 ms; with no frame shown the value is 0, which
    // avoids a division by zero.
    BenchOutput::value("cpu_ms_per_frame", shown > 0 ? cpu * 1000 / shown : 0);
    BenchOutput::value("frames_shown", shown);
    BenchOutput::value("frames_emitted", emitted);
    // The emitted count is worked out from the elapsed time, so the shown count can exceed it by a
    // frame at the edges: 299 emitted and 300 shown give 0, not -1.
    BenchOutput::value("frames_dropped", qMax(0, emitted - shown));
    BenchOutput::value("cpu_s", cpu);
    BenchOutput::value("elapsed_s", elapsedMs / 1000.0);
    // The view is still alive here and may be rendering on its own thread.
    const QMutexLocker locker(&rendererLock);
    BenchOutput::info("render_loop", renderLoop);
    BenchOutput::info("renderer", renderer);
    return 0;
}

// Runs on the render thread under the threaded render loop.
void ViewfinderBench::noteRenderer()
{
    const QMutexLocker locker(&rendererLock);
    // Only the first rendered frame is noted; a filled `renderLoop` marks that as done, so both
    // strings are set under one lock.
    if (!renderLoop.isEmpty())
        return;
    renderLoop = QThread::currentThread() == qApp->thread() ? "basic (GUI thread)" : "threaded";
    QOpenGLContext *context = QOpenGLContext::currentContext();
    renderer = context ? QString("OpenGL, ")
            + reinterpret_cast<const char *>(context->functions()->glGetString(GL_RENDERER))
                       : QString("no OpenGL context");
}
