#include "sse_splitter.h"

namespace velloria::gateway {

SseSplitter::SseSplitter(std::size_t maxEventBytes) : m_maxEventBytes(maxEventBytes) {}

bool SseSplitter::feed(std::string_view bytes, std::vector<std::string> &events)
{
    if (m_failed)
        return false;
    m_pending.append(bytes);
    std::size_t eventStart = 0;
    std::size_t i = m_scanned;
    while (i < m_pending.size()) {
        const char c = m_pending[i];
        std::size_t ending = 0;
        if (c == '\n') {
            ending = 1;
        } else if (c == '\r') {
            // A '\r' at the end of what has arrived may be the first half of "\r\n".
            if (i + 1 == m_pending.size())
                break;
            ending = m_pending[i + 1] == '\n' ? 2 : 1;
        }
        if (ending == 0) {
            ++m_lineLength;
            ++i;
            continue;
        }
        i += ending;
        if (m_lineLength == 0) {
            // An event may arrive whole in one piece: the limit holds for it too.
            if (i - eventStart > m_maxEventBytes) {
                m_failed = true;
                return false;
            }
            events.emplace_back(m_pending, eventStart, i - eventStart);
            eventStart = i;
        }
        m_lineLength = 0;
    }
    m_pending.erase(0, eventStart);
    m_scanned = i - eventStart;
    if (m_pending.size() > m_maxEventBytes) {
        m_failed = true;
        return false;
    }
    return true;
}

} // namespace velloria::gateway
