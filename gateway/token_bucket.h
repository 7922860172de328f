#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace velloria::gateway {

using Clock = std::chrono::steady_clock;

// A bucket of `burst` tokens refilled at `perSecond`; each admitted request takes one.
class TokenBucket {
public:
    TokenBucket(double burst, Clock::time_point now);

    // 0 when a token was taken, else the seconds until one will be there (at least 1).
    int take(double perSecond, double burst, Clock::time_point now);
    // True once the bucket has refilled completely: forgetting it changes nothing.
    bool full(double perSecond, double burst, Clock::time_point now) const;

private:
    double m_tokens;
    Clock::time_point m_updated;
};

// One token bucket per client (an address or a service key), each limited the same way.
class RateLimiter {
public:
    // perMinute 0 admits everything.
    RateLimiter(double perMinute, double burst, std::size_t maxClients = 100000);

    // 0 when admitted, else the seconds to wait (for Retry-After).
    int admit(const std::string &client, Clock::time_point now = Clock::now());

private:
    double m_perSecond;
    double m_burst;
    std::size_t m_maxClients;
    std::mutex m_mutex;
    std::unordered_map<std::string, TokenBucket> m_buckets;
};

} // namespace velloria::gateway
