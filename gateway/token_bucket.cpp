#include "token_bucket.h"

#include <algorithm>
#include <cmath>

namespace velloria::gateway {

TokenBucket::TokenBucket(double burst, Clock::time_point now) : m_tokens(burst), m_updated(now) {}

int TokenBucket::take(double perSecond, double burst, Clock::time_point now)
{
    const double elapsed = std::chrono::duration<double>(now - m_updated).count();
    if (elapsed > 0) {
        m_tokens = std::min(burst, m_tokens + elapsed * perSecond);
        m_updated = now;
    }
    if (m_tokens >= 1) {
        m_tokens -= 1;
        return 0;
    }
    // The small margin keeps rounding noise from adding a whole second.
    return std::max(1, int(std::ceil((1 - m_tokens) / perSecond - 1e-6)));
}

bool TokenBucket::full(double perSecond, double burst, Clock::time_point now) const
{
    const double elapsed = std::chrono::duration<double>(now - m_updated).count();
    return m_tokens + elapsed * perSecond >= burst;
}

RateLimiter::RateLimiter(double perMinute, double burst, std::size_t maxClients)
    : m_perSecond(perMinute / 60), m_burst(std::max(1.0, burst)), m_maxClients(maxClients)
{
}

int RateLimiter::admit(const std::string &client, Clock::time_point now)
{
    if (m_perSecond <= 0)
        return 0;
    std::lock_guard lock(m_mutex);
    auto bucket = m_buckets.find(client);
    if (bucket == m_buckets.end()) {
        // Memory stays bounded however many clients come: refilled buckets are dropped first,
        // and only when that is not enough does everyone start afresh.
        if (m_buckets.size() >= m_maxClients) {
            std::erase_if(m_buckets, [&](const auto &entry) {
                return entry.second.full(m_perSecond, m_burst, now);
            });
            if (m_buckets.size() >= m_maxClients)
                m_buckets.clear();
        }
        bucket = m_buckets.emplace(client, TokenBucket(m_burst, now)).first;
    }
    return bucket->second.take(m_perSecond, m_burst, now);
}

} // namespace velloria::gateway
