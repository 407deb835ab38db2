#ifndef PINPASSMOTIONBENCH_H
#define PINPASSMOTIONBENCH_H

/*
 * The overlay's heading in a moving hand, on the simulated device through
 * QCompass at 50 readings a second, a pin due north through a 62 degree lens:
 *
 * - heading_jitter_ratio: under 3 degrees of compass noise, the spread of the
 *   pin's x with smoothing 0.3 s over its spread without;
 * - heading_settle_ms: after a turn of 30 degrees across north (350 to 20)
 *   with smoothing 0.3 s, how long until the heading is within 1 degree, by
 *   the readings' time stamps, from the first reading of the new heading.
 */
class PinPassMotionBench
{
public:
    static constexpr int ReadingsPerSecond = 50;
    static constexpr double Smoothing = 0.3;
    void run();

private:
    void jitter();
    void settle();
};

#endif
