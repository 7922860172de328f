/*
 * Counts open client connections against a total cap and a per-bucket cap; each close() must name
 * the bucket its open() did, and buckets are erased once their count reaches zero.
 */
#include "connection_limits.h"

namespace velloria::gateway {

std::size_t ConnectionLimits::descriptorCap(std::uint64_t fileLimit)
{
    if (fileLimit <= kReservedDescriptors + 2)
        return 1;
    // Two descriptors per connection after the reserve: a limit of 1024 gives (1024 - 64) / 2 =
    // 480.
    return std::size_t((fileLimit - kReservedDescriptors) / 2);
}

ConnectionLimits::ConnectionLimits(std::size_t total, std::size_t perAddress)
    : m_total(total), m_perAddress(perAddress)
{
}

bool ConnectionLimits::open(const std::string &bucket)
{
    if (m_open >= m_total)
        return false;
    if (bucket.empty()) {
        ++m_open;
        return true;
    }
    std::size_t &fromThere = m_byAddress[bucket];
    if (fromThere >= m_perAddress)
        return false;
    ++fromThere;
    ++m_open;
    return true;
}

void ConnectionLimits::close(const std::string &bucket)
{
    if (bucket.empty()) {
        --m_open;
        return;
    }
    const auto found = m_byAddress.find(bucket);
    if (found == m_byAddress.end())
        return;
    --m_open;
    if (--found->second == 0)
        m_byAddress.erase(found);
}

} // namespace velloria::gateway
