#include "headlessrun.h"

#include "complain.h"
#include "viewer.h"

#include <skyglasscamera.h>

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QStringList>

namespace {

// Frames come 30 times a second once the camera is active; after this long
// the window has painted several of them with the pins over them.
constexpr int SettleMs = 500;

} // namespace

HeadlessRun::HeadlessRun(QQuickWindow *window, SkyglassCamera *camera, Viewer *viewer, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_camera(camera)
    , m_viewer(viewer)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(SettleMs);
    connect(&m_settle, &QTimer::timeout, this, [this] {
        if (!m_screenshotFile.isEmpty())
            takeScreenshot();
        if (m_captureWanted && m_camera)
            m_camera->captureImage();
    });
    connect(camera, qOverload<>(&QNativeCamera::cameraStateChanged), this, &HeadlessRun::cameraStateChanged);
    connect(camera, &QNativeCamera::imageSaved, this, &HeadlessRun::pictureSaved);
}

void HeadlessRun::start(int quitAfterMs)
{
    m_quitting = quitAfterMs >= 0;
    if (m_quitting)
        QTimer::singleShot(quitAfterMs, this, &HeadlessRun::quit);
}

void HeadlessRun::cameraStateChanged()
{
    // Once per run: a camera that restarts is not photographed again.
    if (m_started || !m_camera || m_camera->cameraState() != QNativeCamera::ActiveState)
        return;
    m_started = true;
    m_settle.start();
}

void HeadlessRun::takeScreenshot()
{
    // grabWindow() gives an empty picture on the offscreen platform; grabbing
    // the scene's root item works on every platform.
    m_grab = m_window ? m_window->contentItem()->grabToImage() : nullptr;
    if (!m_grab) {
        complain("cannot grab the window for the screenshot");
        return;
    }
    connect(m_grab.data(), &QQuickItemGrabResult::ready, this, &HeadlessRun::screenshotReady);
}

void HeadlessRun::screenshotReady()
{
    if (!m_grab->saveToFile(m_screenshotFile)) {
        complain("cannot write the screenshot " + m_screenshotFile);
        return;
    }
    m_screenshotDone = true;
    if (m_viewer)
        m_viewer->reportSaved("screenshot", m_screenshotFile);
    quitWhenDone();
}

void HeadlessRun::pictureSaved()
{
    m_captureDone = true;
    quitWhenDone();
}

void HeadlessRun::quitWhenDone()
{
    const bool screenshotPending = !m_screenshotFile.isEmpty() && !m_screenshotDone;
    if (m_quitting && !screenshotPending && (!m_captureWanted || m_captureDone))
        quit();
}

void HeadlessRun::quit()
{
    QStringList missing;
    if (!m_screenshotFile.isEmpty() && !m_screenshotDone)
        missing.append("the screenshot");
    if (m_captureWanted && !m_captureDone)
        missing.append("the picture");
    if (!missing.isEmpty())
        complain("quitting without " + missing.join(" and ") + " (did the camera start?)");
    QGuiApplication::exit(missing.isEmpty() ? 0 : 1);
}
