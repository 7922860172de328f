/*
 * Answers each request's limit check. While the link is up it asks Redis through SharedLimits;
 * otherwise, or when that check fails, it uses this copy's own rate limiters and call cap.
 */
#include "request_limits.h"

#include "redis_link.h"

#include <cstdio>

namespace velloria::gateway {

RequestLimits::RequestLimits(const GatewayConfig &config, std::shared_ptr<RedisLink> link,
                             boost::asio::any_io_executor io)
    : m_link(std::move(link)),
      m_shared(m_link ? std::make_unique<SharedLimits>(config, m_link, std::move(io)) : nullptr),
      m_perAddress(config.addressPerMinute, config.addressBurst),
      m_perKey(config.keyPerMinute, config.keyBurst), m_calls(config.maxUpstreamCalls)
{
}

void RequestLimits::check(const LimitAsk &ask, std::function<void(LimitAnswer)> done)
{
    // Deciding here calls `done` before check returns.
    if (!m_link || !m_link->up()) {
        done(checkHere(ask));
        return;
    }
    // The callback captures `this`, so this object must outlive the pending Redis check.
    m_shared->check(ask, [this, ask, done = std::move(done)](Result<LimitAnswer> answer) {
        if (answer) {
            done(std::move(*answer));
            return;
        }
        // A lost connection is said by the link; what Redis refuses to run is said here, once.
        if (m_link->up() && !std::exchange(m_saidScriptFailure, true))
            std::fprintf(stderr, "velloria-gateway: the shared limits failed (%s): this copy uses its own "
                         "for such checks\n", answer.error().c_str());
        done(checkHere(ask));
    });
}

bool RequestLimits::degraded() const
{
    return m_link && !m_link->up();
}

LimitAnswer RequestLimits::checkHere(const LimitAsk &ask)
{
    LimitAnswer answer;
    answer.retryAfter = m_perAddress.admit(ask.address);
    // Checks stop at the first refusal: a refused address spends no key token, and neither refusal
    // takes a call slot.
    if (answer.retryAfter == 0 && ask.key)
        answer.retryAfter = m_perKey.admit(*ask.key);
    if (answer.retryAfter == 0 && ask.call) {
        answer.slot = m_calls.take();
        answer.busy = !answer.slot;
    }
    return answer;
}

} // namespace velloria::gateway
