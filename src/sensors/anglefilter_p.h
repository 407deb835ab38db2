#ifndef ANGLEFILTER_P_H
#define ANGLEFILTER_P_H

#include <QtGlobal>

/*
 * A low-pass filter of an angle, in degrees: from each reading on, the value
 * moves towards it by 1 - exp(-t / timeConstant) of the way after t seconds
 * (63 % in one time constant, 95 % in three), until the next reading. It is
 * timed, not counted, so it settles as fast at 10 readings a second as at
 * 100, or with a sensor that reports only changes; and it moves along the
 * circle, the short way, so a heading that crosses north never swings
 * through south.
 *
 * With a time constant of 0 the value is the latest reading as it came.
 */
class AngleFilter
{
public:
    void setTimeConstant(qreal seconds);
    // A reading at `nowMs` on a monotonic clock in milliseconds.
    void add(qreal degrees, qint64 nowMs);
    // The filtered angle at `nowMs`, in [-180, 180] while it moves.
    qreal value(qint64 nowMs) const;
    qreal latestReading() const { return reading; }

private:
    qreal timeConstant = 0;
    qreal from = 0;    // the value when the latest reading came
    qreal reading = 0;
    qint64 readAtMs = 0;
    bool primed = false;
};

#endif
