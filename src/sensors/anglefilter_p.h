#ifndef ANGLEFILTER_P_H
#define ANGLEFILTER_P_H

#include <QtGlobal>

/*
 * A low-pass filter of an angle, in degrees. It moves along the circle, the
 * short way, so a heading that crosses north never swings through south; and
 * it is timed, not counted: each reading moves the value by
 * 1 - exp(-dt / timeConstant) of the way, so it settles as fast at 10 readings
 * a second as at 100 (in timeConstant, 63 % of a step; in 3 timeConstants, 95 %).
 *
 * With a time constant of 0 every reading is taken as it is.
 */
class AngleFilter
{
public:
    void setTimeConstant(qreal seconds);
    // A reading `seconds` after the one before; the first is taken as it is.
    void add(qreal degrees, qreal seconds);
    // The filtered angle, in (-180, 180] once filtered; a reading taken as it is stays as it came.
    qreal value() const { return angle; }

private:
    qreal timeConstant = 0;
    qreal angle = 0;
    bool primed = false;
};

#endif
