#ifndef COMPOSITEBENCH_H
#define COMPOSITEBENCH_H

/*
 * Composite captures of a 4000x3000 picture with 20 pins, handed over as
 * the camera does until imageSaved ("ours"), alternating with the same
 * picture written into a file with QImage alone ("baseline"): CPU time,
 * peak memory above what the process held before, and how long the call
 * kept the GUI thread. On Qt 5 the capture is a JPEG (imageAvailable), which
 * the baseline decodes and encodes again; on Qt 6 a decoded picture
 * (imageCaptured), which the baseline only encodes.
 */
class CompositeBench
{
public:
    static constexpr int Width = 4000;
    static constexpr int Height = 3000;
    static constexpr int PinCount = 20;

    int run();
};

#endif
