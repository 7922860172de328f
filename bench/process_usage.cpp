/*
 * Reads Linux /proc to measure processes and the whole machine. It gives a process's processor
 * seconds from its stat file, the machine's busy and total processor time from /proc/stat, peak
 * resident memory from the status file, and a process's children by scanning every numeric entry
 * of /proc. statFields serves both processorSeconds and childProcesses, so both use its field
 * numbering. Each reader gives 0, -1 or an empty list when it finds nothing to read.
 */
#include "process_usage.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>

namespace velloria::bench {

namespace {

// The fields of /proc/PID/stat after the command name, which may hold spaces and parentheses;
// the first is the state (field 3).
std::vector<std::string> statFields(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The last ')' closes the name even when the name holds ')' itself: for "12 (a) b) S 1 …" the
    // fields start at "S".
    const std::size_t nameEnd = text.rfind(')');
    if (nameEnd == std::string::npos || nameEnd + 2 > text.size())
        return {};
    // Skipping ") " makes index 0 the state, so field N of the stat file sits at index N - 3.
    std::istringstream stream(text.substr(nameEnd + 2));
    return {std::istream_iterator<std::string>(stream), std::istream_iterator<std::string>()};
}

} // namespace

double processorSeconds(pid_t pid)
{
    const std::vector<std::string> fields = statFields(pid);
    // utime and stime are fields 14 and 15.
    if (fields.size() < 13)
        return 0;
    // Index 11 is utime and index 12 is stime; at 100 ticks a second, 240 + 10 ticks give 2.5 s.
    return double(std::stoull(fields[11]) + std::stoull(fields[12])) / double(sysconf(_SC_CLK_TCK));
}

MachineTimes machineTimes()
{
    // "cpu  user nice system idle iowait irq softirq steal ...", in clock ticks.
    std::ifstream stat("/proc/stat");
    std::string label;
    stat >> label;
    MachineTimes times;
    unsigned long long ticks = 0;
    // The eight figures are user, nice, system, idle, iowait, irq, softirq and steal; indexes 3
    // and 4 (idle, iowait) count toward all but not busy, and a failed read ends the loop early.
    for (int field = 0; field < 8 && stat >> ticks; ++field) {
        times.all += double(ticks);
        if (field != 3 && field != 4)
            times.busy += double(ticks);
    }
    const double perSecond = double(sysconf(_SC_CLK_TCK));
    times.busy /= perSecond;
    times.all /= perSecond;
    return times;
}

long peakMemoryKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // rfind at position 0 tests the prefix, and stol skips the spaces after "VmHWM:" and stops
        // at " kB".
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

std::vector<pid_t> childProcesses(pid_t pid)
{
    std::vector<pid_t> children;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        // Only all-digit names are processes; entries such as "self" are skipped.
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const pid_t candidate = pid_t(std::stol(name));
        // A process that ends between the listing and this read gives no fields and is passed
        // over.
        const std::vector<std::string> fields = statFields(candidate);
        // The parent is field 4.
        if (fields.size() > 1 && fields[1] == std::to_string(pid))
            children.push_back(candidate);
    }
    return children;
}

} // namespace velloria::bench
