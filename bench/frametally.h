#ifndef FRAMETALLY_H
#define FRAMETALLY_H

#include <atomic>

/*
 * Counts the camera frames that reach the screen, for whichever viewfinder
 * the process runs (one per process). The items mirror the library's frame
 * gate: a frame offered while none waits is taken, the next paint shows it.
 * Offers come on the GUI thread, paints may come on the render thread.
 */
class FrameTally
{
public:
    static FrameTally &instance();

    void offered();
    void painted();
    // A frame that a renderer shows without a gate of ours (Qt 5's VideoOutput).
    void shown();
    int shownFrames() const;

private:
    std::atomic<bool> waiting { false };
    std::atomic<int> shownCount { 0 };
};

#endif
