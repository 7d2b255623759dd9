#pragma once
// What the whole process costs, read from the system: resident and peak memory, and the CPU time
// of all its threads.

#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

namespace BenchSupport {

/// Resident memory now, in MB.
inline double ResidentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0));
}

/// The most memory the process has held resident so far, in MB.
inline double PeakResidentMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

/// CPU time of every thread of the process (decoding workers included), in ms.
inline double ProcessCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

} // namespace BenchSupport
