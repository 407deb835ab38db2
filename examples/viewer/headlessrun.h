#ifndef HEADLESSRUN_H
#define HEADLESSRUN_H

#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QTimer>

class QQuickItemGrabResult;
class QQuickWindow;
class SkyglassCamera;
class Viewer;

/*
 * The unattended part of a viewer run: once the camera is active it saves a
 * screenshot of the window and takes one composite picture, as asked. Given a
 * time limit, it quits the application as soon as both are done, or at the
 * limit, with exit code 1 when something asked for is not done by then.
 */
class HeadlessRun : public QObject
{
    Q_OBJECT

public:
    HeadlessRun(QQuickWindow *window, SkyglassCamera *camera, Viewer *viewer, QObject *parent = nullptr);

    void setScreenshotFile(const QString &fileName) { m_screenshotFile = fileName; }
    void setCapture(bool capture) { m_captureWanted = capture; }
    //! Starts the clock; quitAfterMs < 0 lets the application run on until its window closes.
    void start(int quitAfterMs);

private:
    void cameraStateChanged();
    void takeScreenshot();
    void screenshotReady();
    void pictureSaved();
    void quitWhenDone();
    void quit();

    QPointer<QQuickWindow> m_window;
    QPointer<SkyglassCamera> m_camera;
    QPointer<Viewer> m_viewer;
    QString m_screenshotFile;
    bool m_captureWanted = false;
    bool m_screenshotDone = false;
    bool m_captureDone = false;
    bool m_started = false;
    bool m_quitting = false;
    QTimer m_settle;
    QSharedPointer<QQuickItemGrabResult> m_grab;
};

#endif
