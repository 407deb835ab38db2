#ifndef RENDERPROBE_H
#define RENDERPROBE_H

#include <QQuickWindow>

#include <atomic>

// Tells when a window has synchronised and rendered a whole frame that was
// asked for after a given moment, so that every repaint requested before it
// has been painted. Under the threaded render loop the scene graph signals
// come from the render thread, hence the atomics.
class RenderProbe
{
public:
    explicit RenderProbe(QQuickWindow *window)
        : window(window)
    {
        // The GUI thread waits while the window synchronises: `asked` is stable then.
        QObject::connect(window, &QQuickWindow::beforeSynchronizing, window,
                         [this] { syncing = asked.load(); }, Qt::DirectConnection);
        QObject::connect(window, &QQuickWindow::afterRendering, window,
                         [this] { rendered = syncing.load(); }, Qt::DirectConnection);
    }

    // Asks for one more frame; hasRendered() with its number tells when it is done.
    int askForFrame()
    {
        const int frame = ++asked;
        window->update();
        return frame;
    }

    bool hasRendered(int frame) const { return rendered.load() >= frame; }

private:
    QQuickWindow *window;
    std::atomic<int> asked{0};
    std::atomic<int> syncing{0};
    std::atomic<int> rendered{0};
};

#endif
