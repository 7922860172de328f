#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velloria::gateway {

// Cuts a server-sent event stream into whole events as its bytes arrive, so that each event is
// passed on the moment it is complete and a stream cut mid-event passes on no half of one.
// Lines may end in "\n", "\r\n" or "\r"; an event ends at an empty line.
class SseSplitter {
public:
    explicit SseSplitter(std::size_t maxEventBytes = 1 << 20);

    // The events these bytes complete, each with its ending; false (and nothing more accepted)
    // once an event grows past the limit, whether it is complete or not.
    bool feed(std::string_view bytes, std::vector<std::string> &events);
    // Bytes of an event not yet complete.
    const std::string &pending() const { return m_pending; }

private:
    std::size_t m_maxEventBytes;
    std::string m_pending;
    // Where scanning resumes in m_pending, and the length of the line being read.
    std::size_t m_scanned = 0;
    std::size_t m_lineLength = 0;
    bool m_failed = false;
};

} // namespace velloria::gateway
