#ifndef PINPASSBENCH_H
#define PINPASSBENCH_H

#include <QtGlobal>

/*
 * One SkyglassCamera::paint into a 640x480 image with a given number of pins
 * in the bearing window, against the same boxes, squares, icons and labels
 * drawn with bare QPainter calls from precomputed places and sizes (no model,
 * no projection, icons decoded once), only those that reach the item.
 */
class PinPassBench
{
public:
    //! With a field of view, the overlay projects and stacks the pins, and the
    //! baseline draws only the boxes that it keeps. Following the tilt, the
    //! device is held turned by Roll degrees, and the baseline turns its
    //! painter as much.
    //! With `inView`, only that many of the pins lie in the bearing window.
    explicit PinPassBench(int pinCount, qreal fieldOfView = 0, bool followTilt = false, int inView = 0);
    static constexpr qreal FieldOfView = 62;
    static constexpr qreal Roll = 10;
    static constexpr int InView = 50;
    void run();

private:
    int pinCount;
    qreal fieldOfView;
    bool followTilt;
    int inView;
};

#endif
