#ifndef FRAMECOPYBENCH_H
#define FRAMECOPYBENCH_H

#include <QSize>

/*
 * The cost of one accepted frame in QNativeCamera::updateFrame against a bare
 * memcpy of the same bytes. The frame gate is opened between frames by a
 * paint into a one-pixel image, whose cost alone is measured and taken off.
 */
class FrameCopyBench
{
public:
    explicit FrameCopyBench(const QSize &frameSize);
    void run();

private:
    QSize frameSize;
};

#endif
