#ifndef PINPASSBENCH_H
#define PINPASSBENCH_H

/*
 * One SkyglassCamera::paint into a 640x480 image with a given number of pins
 * in the bearing window, against the same boxes, squares, icons and labels
 * drawn with bare QPainter calls from precomputed places (no model, no
 * projection, icons decoded once).
 */
class PinPassBench
{
public:
    explicit PinPassBench(int pinCount);
    void run();

private:
    int pinCount;
};

#endif
