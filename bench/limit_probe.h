#pragma once

#include "gateway_config.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace velloria::gateway {
class RedisLink;
class SharedLimits;
} // namespace velloria::gateway

namespace velloria::bench {

struct LimitTimes {
    // Each check's time from asking to the answer, in ms, for checks Redis answered.
    std::vector<double> ms;
    // Checks that failed, or that the link was down for (answered by the copy's own limits).
    int notShared = 0;
};

// Times the limit check a gateway copy makes for every request, with the gateway's own
// SharedLimits against the Redis the copies share, on a thread and event loop of its own: one
// check at a time, one every `interval` at most, so that it measures the round trip on a busy
// machine rather than adding to what keeps the machine busy.
class LimitProbe {
public:
    // `config` names the Redis server and the limits; they should be loose enough never to refuse.
    LimitProbe(gateway::GatewayConfig config, std::chrono::microseconds interval);
    ~LimitProbe();
    LimitProbe(const LimitProbe &) = delete;
    LimitProbe &operator=(const LimitProbe &) = delete;

    // Connects to Redis; false when the link was not up within `timeout`.
    bool start(std::chrono::milliseconds timeout);
    // Checks until end() or finish(), or until `most` checks were made.
    void begin(int most);
    // Stops checking; the times of the checks since begin().
    LimitTimes end();
    // Waits until the `most` checks were made; their times.
    LimitTimes finish();

private:
    void checkNext();

    const gateway::GatewayConfig m_config;
    const std::chrono::microseconds m_interval;
    boost::asio::io_context m_io{1};
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> m_work{m_io.get_executor()};
    boost::asio::steady_timer m_pace{m_io};
    std::shared_ptr<gateway::RedisLink> m_link;
    std::unique_ptr<gateway::SharedLimits> m_limits;
    std::thread m_thread;
    // Whether begin() was called without its end(); the caller's thread only.
    bool m_checking = false;
    std::atomic<bool> m_stopping = false;
    // The probe's own thread only, and the caller's once m_ended is set.
    int m_left = 0;
    int m_asked = 0;
    LimitTimes m_times;
    std::promise<void> m_ended;
};

} // namespace velloria::bench
