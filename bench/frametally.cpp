/*
 * Pairs offers with paints through one flag: several offers before a paint count once, and a
 * repaint without a new offer adds nothing.
 */
#include "frametally.h"

FrameTally &FrameTally::instance()
{
    static FrameTally tally;
    return tally;
}

void FrameTally::offered()
{
    waiting = true;
}

void FrameTally::painted()
{
    if (waiting.exchange(false))
        ++shownCount;
}

void FrameTally::shown()
{
    ++shownCount;
}

int FrameTally::shownFrames() const
{
    return shownCount;
}
