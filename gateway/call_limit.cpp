/*
 * Takes a slot by raising the shared count, then undoes the raise when it passes the cap.
 */
#include "call_limit.h"

namespace velloria::gateway {

std::shared_ptr<CallLimit::Slot> CallLimit::take()
{
    if (++m_taken > m_max) {
        --m_taken;
        return nullptr;
    }
    return std::make_shared<Slot>(m_taken);
}

} // namespace velloria::gateway
