/*
 * Prints each measurement as one line and flushes it, so that it survives if the process is killed
 * later.
 */
#include "benchoutput.h"

#include <cstdio>

namespace BenchOutput {

void value(const QString &key, double number)
{
    std::printf("value %s %.6g\n", qPrintable(key), number);
    std::fflush(stdout);
}

void info(const QString &key, const QString &text)
{
    std::printf("info %s %s\n", qPrintable(key), qPrintable(text));
    std::fflush(stdout);
}

} // namespace BenchOutput
