#ifndef POSITIONBENCH_H
#define POSITIONBENCH_H

/*
 * The overlay's coordinate under noisy fixes, as the simulated device reports
 * them (3 m of noise each way, reported as their accuracy), handed to the
 * overlay as its positioning source hands them, one a second by their time
 * stamps, in 200 seeded trials:
 *
 * - position_outlier_shift_m: while the device stands still, how far the
 *   coordinate moves on one fix 80 m off (with the same reported accuracy);
 *   the largest of the trials;
 * - position_follow_fixes: after a real move of 50 m, the fixes until the
 *   coordinate is within 5 m of the new place; nine trials in ten need no
 *   more.
 */
class PositionBench
{
public:
    static constexpr int Trials = 200;
    static constexpr double Noise = 3;
    void run();
};

#endif
