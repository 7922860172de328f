#pragma once

#include <sys/types.h>
#include <vector>

namespace velloria::bench {

// User and system time a process has used, all its threads together, in seconds (the kernel
// counts it in clock ticks, so a figure is good to about 10 ms).
double processorSeconds(pid_t pid);
// What all the machine's processors did since it started, in seconds of processor time: busy,
// and in all (busy and idle).
struct MachineTimes {
    double busy = 0;
    double all = 0;
};
MachineTimes machineTimes();
// The process's peak resident memory (VmHWM) in kB, -1 when it cannot be read.
long peakMemoryKb(pid_t pid);
// The processes whose parent is `pid` (a server's workers).
std::vector<pid_t> childProcesses(pid_t pid);

} // namespace velloria::bench
