#ifndef CHANGEDVALUE_P_H
#define CHANGEDVALUE_P_H

#include <utility>

// Stores `value` in `member` and tells whether that changed it, so that a
// setter announces only real changes.
template <typename T>
bool assignChanged(T &member, T value)
{
    if (member == value)
        return false;
    member = std::move(value);
    return true;
}

#endif
