/*
 * Runs paced limit checks on an event loop and thread of its own and collects each check's
 * round-trip time. start() makes the Redis link and SharedLimits on the loop's executor, starts
 * the thread, and asks the loop whether the link is up until it is or the timeout passes. begin()
 * resets the counters on the loop and calls checkNext(), which makes one check and sets the pace
 * timer for the next. checkNext() sets m_ended when stopped or out of checks, and end() and
 * finish() wait on it. Each begin() needs exactly one end() or finish(), because each promise's
 * future can be taken only once.
 */
#include "limit_probe.h"

#include "redis_link.h"
#include "shared_limits.h"

#include <boost/asio/post.hpp>

#include <string>

namespace velloria::bench {

namespace {

using Clock = std::chrono::steady_clock;

// Clients from many addresses, as the copies see them, rather than one bucket asked again and again.
constexpr int kAddresses = 1024;

} // namespace

LimitProbe::LimitProbe(gateway::GatewayConfig config, std::chrono::microseconds interval)
    : m_config(std::move(config)), m_interval(interval)
{
}

LimitProbe::~LimitProbe()
{
    if (!m_thread.joinable())
        return;
    if (m_checking)
        end();
    std::promise<void> stopped;
    // The link is stopped on its loop thread, and waiting here keeps `stopped` alive until the
    // posted handler has run.
    boost::asio::post(m_io, [this, &stopped] {
        m_link->stop();
        stopped.set_value();
    });
    stopped.get_future().wait();
    m_work.reset();
    m_io.stop();
    m_thread.join();
}

bool LimitProbe::start(std::chrono::milliseconds timeout)
{
    if (!m_config.redisAddress)
        return false;
    m_link = gateway::RedisLink::create(m_io.get_executor(), *m_config.redisAddress, m_config.redisPassword);
    m_limits = std::make_unique<gateway::SharedLimits>(m_config, m_link, m_io.get_executor());
    m_thread = std::thread([this] { m_io.run(); });
    boost::asio::post(m_io, [this] { m_link->start(); });
    const auto deadline = Clock::now() + timeout;
    while (Clock::now() < deadline) {
        std::promise<bool> up;
        // The link is only touched on the loop thread, so its state is fetched by posting and
        // waiting for the answer.
        boost::asio::post(m_io, [this, &up] { up.set_value(m_link->up()); });
        if (up.get_future().get())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

void LimitProbe::begin(int most)
{
    m_checking = true;
    m_stopping = false;
    m_ended = std::promise<void>();
    boost::asio::post(m_io, [this, most] {
        m_times = {};
        m_left = most;
        checkNext();
    });
}

LimitTimes LimitProbe::end()
{
    m_stopping = true;
    return finish();
}

LimitTimes LimitProbe::finish()
{
    m_ended.get_future().wait();
    m_checking = false;
    return m_times;
}

void LimitProbe::checkNext()
{
    // end() sets m_stopping from the caller's thread, and it is only seen here, so end() still
    // waits for the answer to a check already made.
    if (m_stopping || m_left == 0) {
        m_ended.set_value();
        return;
    }
    --m_left;
    gateway::LimitAsk ask;
    // Spreads checks over 1024 addresses; for example, check 1030 gives client 6, so the address
    // is 10.0.0.6.
    const int client = m_asked++ % kAddresses;
    ask.address = "10.0." + std::to_string(client / 256) + "." + std::to_string(client % 256);
    ask.key = "bench-probe-key";
    const bool upBefore = m_link->up();
    const Clock::time_point asked = Clock::now();
    m_limits->check(ask, [this, asked, upBefore](gateway::Result<gateway::LimitAnswer> answer) {
        const Clock::time_point answered = Clock::now();
        // A time counts as shared only if the answer succeeded and the link was up both before and
        // after the check.
        if (answer && upBefore && m_link->up())
            m_times.ms.push_back(std::chrono::duration<double, std::milli>(answered - asked).count());
        else
            ++m_times.notShared;
        // The deadline is counted from the moment of asking, so checks start at most one interval
        // apart. A check slower than the interval is followed at once.
        m_pace.expires_at(asked + m_interval);
        m_pace.async_wait([this](boost::system::error_code) { checkNext(); });
    });
}

} // namespace velloria::bench
