#ifndef PROCESSSTATS_H
#define PROCESSSTATS_H

#include <QtGlobal>

// What the kernel accounts to this process: CPU time of all its threads
// (user + system) and resident memory.
namespace ProcessStats {

// User + system time of every thread of the process, in seconds.
double cpuSeconds();
// Resident set size now, in bytes.
qint64 residentBytes();
// Highest resident set size since the process started or since the last
// resetPeak(), in bytes.
qint64 peakResidentBytes();
// Sets the peak back to the current resident size (Linux clear_refs "5").
bool resetPeak();

} // namespace ProcessStats

#endif
