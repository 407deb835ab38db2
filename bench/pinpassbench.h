#ifndef PINPASSBENCH_H
#define PINPASSBENCH_H

#include <QtGlobal>

/*
 * One SkyglassCamera::paint into a 640x480 image with a given number of pins
 * in the bearing window, against the same boxes, squares, icons and labels
 * drawn with bare QPainter calls from precomputed places (no model, no
 * projection, icons decoded once).
 */
class PinPassBench
{
public:
    //! With a field of view, the overlay projects and stacks the pins, and the
    //! baseline draws only the boxes that it keeps.
    explicit PinPassBench(int pinCount, qreal fieldOfView = 0);
    static constexpr qreal FieldOfView = 62;
    void run();

private:
    int pinCount;
    qreal fieldOfView;
};

#endif
