#ifndef HEADINGBENCH_H
#define HEADINGBENCH_H

#include <QString>

/*
 * The overlay's heading against the simulated hand's truth, for the fused
 * source (accelerometer, magnetometer and gyroscope at 100 readings a
 * second) and, beside it, the compass with smoothing 0.5 s (100 a second):
 *
 * - <source>_heading_turn_error_deg: RMS error during a 90 degrees per
 *   second turn, sampled at each heading the overlay announces;
 * - <source>_heading_lag_ms: the mean error of that turn over its rate;
 * - <source>_heading_static_rms_deg: RMS error held still, with 3 degrees of
 *   noise on the magnetometer's heading (1.1 microtesla on each axis of a
 *   21 microtesla horizontal field) or on the compass;
 * - fused_heading_disturbance_jump_deg: the largest error while a field of
 *   30 microtesla comes for 3 s and goes, and 3 s after;
 * - fused_heading_cpu_percent: the process's CPU time over 10 s with the fused
 *   source, less that with the compass alone, in percent of one core.
 */
class HeadingBench
{
public:
    void run();

private:
    void turn(bool fused);
    void still(bool fused);
    void disturbance();
    void cpu();
};

#endif
