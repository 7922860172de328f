#pragma once

#include "gateway_config.h"
#include "result.h"

#include <boost/asio/any_io_executor.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace velloria::gateway {

class RedisLink;

// What one request asks of the limits: a token from its address's bucket, from its service
// key's bucket, and a slot among the provider calls at once.
struct LimitAsk {
    std::string address;
    // A known service key (the whole Authorization value); it names the key's bucket.
    std::optional<std::string> key;
    bool call = false;
};

struct LimitAnswer {
    // Seconds to wait (for Retry-After) when a bucket was empty; 0 when it was not.
    int retryAfter = 0;
    // Every provider call is taken.
    bool busy = false;
    // The call's slot, held until the call ends; null unless a call was asked for and admitted.
    std::shared_ptr<void> slot;

    bool admitted() const { return retryAfter == 0 && !busy; }
};

// The limits every copy of the gateway shares, kept in Redis: each check is one script, run
// atomically in one round trip, on Redis's clock. Buckets are taken in order (address, key) and
// the first empty one refuses, as in a copy of its own. A call's slot is a lease that ends when
// the call does, or by itself a while after the longest call could last, so a copy that dies
// holding slots does not keep them.
class SharedLimits {
public:
    SharedLimits(const GatewayConfig &config, std::shared_ptr<RedisLink> link, boost::asio::any_io_executor io);

    // `done` runs on the I/O thread; a failure means Redis could not decide.
    void check(const LimitAsk &ask, std::function<void(Result<LimitAnswer>)> done);

private:
    const GatewayConfig &m_config;
    std::shared_ptr<RedisLink> m_link;
    boost::asio::any_io_executor m_io;
    std::string m_slotPrefix;
    std::uint64_t m_slots = 0;
};

} // namespace velloria::gateway
