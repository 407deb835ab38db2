#ifndef VIEWFINDERBENCH_H
#define VIEWFINDERBENCH_H

#include <QMutex>
#include <QSize>
#include <QString>

/*
 * One viewfinder scene in a window the size of the camera frames, run for a
 * while on the simulated camera at 30 frames per second: the process CPU
 * time per frame shown, and how many of the frames the stream emitted never
 * reached the screen.
 *
 * Scenes: "ours" (QNativeCamera), "overlay" (SkyglassCamera with 50 pins),
 * "videooutput" (QtMultimedia's VideoOutput, fed by a Camera on Qt 5 and by
 * a capture session on Qt 6), "limit" (LimitItem, the least work a
 * viewfinder can do), and "videooutput-overlay" and "limit-overlay" (those
 * two with the 50 pins as QML items).
 */
class ViewfinderBench
{
public:
    static constexpr int PinCount = 50;
    static constexpr int FrameRate = 30;

    ViewfinderBench(const QString &scene, const QSize &frameSize, int seconds);
    int run();

private:
    void noteRenderer();

    QString scene;
    QSize frameSize;
    int seconds;
    QMutex rendererLock;
    QString renderLoop;
    QString renderer;
};

#endif
