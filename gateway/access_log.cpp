/*
 * Writes one log line per request to standard output. The line has a UTC timestamp and the method
 * and path cut to 16 and 200 bytes. Spaces, control bytes and bytes of 0x80 and above show as '?'.
 * It also has the status, the duration to one decimal, the byte count and an optional reason in
 * quotes.
 */
#include "access_log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

namespace velloria::gateway {

namespace {

// Whatever a client put in its request line stays one line of plain text in the log.
std::string printable(std::string_view text, std::size_t max)
{
    std::string out;
    for (const char c : text.substr(0, max))
        out += c > 0x20 && c < 0x7f ? c : '?';
    return out;
}

} // namespace

void AccessLog::write(std::string_view method, std::string_view path, unsigned status,
                      double milliseconds, std::size_t bytes, std::string_view reason)
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    std::string said;
    // Unlike printable, this keeps spaces but turns a double quote into '?', so the reason cannot
    // close its own quotes early. It is cut at 160 bytes.
    for (const char c : reason.substr(0, 160))
        said += c >= 0x20 && c < 0x7f && c != '"' ? c : '?';
    std::printf("%s %s %s %u %.1fms %zu%s\n", stamp, printable(method, 16).c_str(),
                printable(path, 200).c_str(), status, milliseconds, bytes,
                said.empty() ? "" : (" \"" + said + "\"").c_str());
    // Flushed at once, so each line shows up at once even when standard output is a pipe.
    std::fflush(stdout);
}

} // namespace velloria::gateway
