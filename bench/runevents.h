#ifndef RUNEVENTS_H
#define RUNEVENTS_H

#include <functional>

// Runs the event loop for `seconds`, or until `done` (looked at every 5 ms)
// says so first.
void runEvents(double seconds, const std::function<bool()> &done = {});

#endif
