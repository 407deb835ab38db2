/*
 * Compares tasks by process CPU time: callsFor() sizes a batch from one trial call, then
 * medianCosts() runs the batches and keeps each task's median.
 */
#include "alternation.h"

#include "processstats.h"

#include <algorithm>

namespace {

double batchCost(const std::function<void()> &task, int calls)
{
    const double start = ProcessStats::cpuSeconds();
    for (int i = 0; i < calls; ++i)
        task();
    return (ProcessStats::cpuSeconds() - start) / calls;
}

double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

} // namespace

namespace Alternation {

QVector<double> medianCosts(const QVector<std::function<void()>> &tasks, int rounds, int calls)
{
    QVector<QVector<double>> costs(tasks.size());
    for (int round = 0; round < rounds; ++round) {
        for (int i = 0; i < tasks.size(); ++i) {
            // With three tasks, even rounds run 0, 1, 2 and odd rounds 2, 1, 0.
            const int task = round % 2 ? tasks.size() - 1 - i : i;
            costs[task] << batchCost(tasks.at(task), calls);
        }
    }
    QVector<double> medians;
    for (const QVector<double> &taskCosts : costs)
        medians << median(taskCosts);
    return medians;
}

int callsFor(const std::function<void()> &task, double seconds)
{
    const double once = batchCost(task, 1);
    // The 1e-9 floor avoids dividing by zero: a cost of 0 and 0.02 s give 20 million, cut to
    // 100000.
    return qBound(1, int(seconds / qMax(once, 1e-9)), 100000);
}

} // namespace Alternation
