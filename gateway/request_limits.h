#pragma once

#include "call_limit.h"
#include "shared_limits.h"
#include "token_bucket.h"

#include <functional>
#include <memory>

namespace velloria::gateway {

// The rate limits and the cap on provider calls, as one check per request: shared with the other
// copies through Redis when one is configured and answering, else this copy's own.
class RequestLimits {
public:
    // link: null when no Redis is configured.
    RequestLimits(const GatewayConfig &config, std::shared_ptr<RedisLink> link, boost::asio::any_io_executor io);

    // `done` runs on the I/O thread, at once when the copy decides alone.
    void check(const LimitAsk &ask, std::function<void(LimitAnswer)> done);
    // A Redis is configured and cannot be used now.
    bool degraded() const;

private:
    LimitAnswer checkHere(const LimitAsk &ask);

    std::shared_ptr<RedisLink> m_link;
    std::unique_ptr<SharedLimits> m_shared;
    RateLimiter m_perAddress;
    RateLimiter m_perKey;
    CallLimit m_calls;
    bool m_saidScriptFailure = false;
};

} // namespace velloria::gateway
