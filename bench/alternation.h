#ifndef ALTERNATION_H
#define ALTERNATION_H

#include <QVector>

#include <functional>

namespace Alternation {

/*
 * Runs the tasks in turn, `calls` calls of each per round, for `rounds`
 * rounds, the order reversed every other round, so that every task sees the
 * same machine state. Gives each task's median cost of one call, in seconds
 * of process CPU time.
 */
QVector<double> medianCosts(const QVector<std::function<void()>> &tasks, int rounds, int calls);

// Enough calls for one batch of `task` to take about `seconds` of CPU time.
int callsFor(const std::function<void()> &task, double seconds);

} // namespace Alternation

#endif
