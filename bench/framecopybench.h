#ifndef FRAMECOPYBENCH_H
#define FRAMECOPYBENCH_H

#include <QSize>

class QPainter;

/*
 * The cost of one accepted frame in QNativeCamera::updateFrame against a bare
 * memcpy of the same bytes. The frame gate is opened between frames by a
 * paint into a one-pixel image, whose cost alone is measured and taken off.
 * Then the same for a frame in each format a phone's camera hands over, its
 * lines packed and padded (converted by Qt where they are not 32-bit RGB).
 */
class FrameCopyBench
{
public:
    explicit FrameCopyBench(const QSize &frameSize);
    void run();

private:
    void runFormats(QPainter &painter);

    QSize frameSize;
};

#endif
