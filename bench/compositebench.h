#ifndef COMPOSITEBENCH_H
#define COMPOSITEBENCH_H

/*
 * Composite captures of a 4000x3000 JPEG with 20 pins, through
 * SkyglassCamera::imageAvailable until imageSaved ("ours"), alternating with
 * the same bytes decoded and encoded again into a file with QImage alone
 * ("baseline"): CPU time, peak memory above what the process held before,
 * and how long the call kept the GUI thread.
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
