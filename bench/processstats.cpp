/*
 * Asks the kernel for the process's CPU time through a clock and for its memory through text files
 * in /proc/self, which ties the memory figures to Linux. Nothing is kept between calls.
 */
#include "processstats.h"

#include <QByteArray>
#include <QFile>

#include <ctime>

namespace {

// A "Vm...:   1234 kB" line of /proc/self/status.
qint64 statusKilobytes(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // Files in /proc report a size of 0, so the end shows as an empty read; a blank line would
    // still hold its newline.
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

} // namespace

namespace ProcessStats {

double cpuSeconds()
{
    // The same account as getrusage's user + system time, at nanosecond resolution.
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

qint64 residentBytes()
{
    return statusKilobytes("VmRSS:") * 1024;
}

qint64 peakResidentBytes()
{
    return statusKilobytes("VmHWM:") * 1024;
}

bool resetPeak()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

} // namespace ProcessStats
