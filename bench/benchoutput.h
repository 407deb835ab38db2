#ifndef BENCHOUTPUT_H
#define BENCHOUTPUT_H

#include <QString>

// How a benchmark child hands its measurements to the driver: one line per
// item on standard output, "value <key> <number>" or "info <key> <text>".
namespace BenchOutput {

void value(const QString &key, double number);
void info(const QString &key, const QString &text);

} // namespace BenchOutput

#endif
