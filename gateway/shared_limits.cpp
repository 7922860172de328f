#include "shared_limits.h"

#include "redis_link.h"

#include <boost/asio/post.hpp>
#include <openssl/evp.h>

#include <sys/random.h>

namespace velloria::gateway {

namespace net = boost::asio;

namespace {

// KEYS: the buckets, then the calls' lease set when a call is asked for.
// ARGV: the number of buckets; per bucket its tokens a millisecond and its burst; for a call, the
// cap, this call's id and its lease in milliseconds.
// Answers {0, 0} admitted, {1, seconds} a bucket was empty, {2, 0} every call is taken.
constexpr const char *kCheckScript = R"lua(
local time = redis.call('TIME')
local now = tonumber(time[1]) * 1000 + math.floor(tonumber(time[2]) / 1000)
local buckets = tonumber(ARGV[1])
for i = 1, buckets do
    local rate = tonumber(ARGV[2 * i])
    local burst = tonumber(ARGV[2 * i + 1])
    local state = redis.call('HMGET', KEYS[i], 'tokens', 'updated')
    local tokens = tonumber(state[1]) or burst
    local updated = tonumber(state[2]) or now
    if now > updated then
        tokens = math.min(burst, tokens + (now - updated) * rate)
        updated = now
    end
    if tokens < 1 then
        return {1, math.max(1, math.ceil((1 - tokens) / rate / 1000 - 1e-6))}
    end
    redis.call('HSET', KEYS[i], 'tokens', tostring(tokens - 1), 'updated', tostring(updated))
    redis.call('PEXPIRE', KEYS[i], math.ceil(burst / rate) + 1000)
end
if #KEYS > buckets then
    local calls = KEYS[buckets + 1]
    local lease = tonumber(ARGV[2 * buckets + 4])
    redis.call('ZREMRANGEBYSCORE', calls, '-inf', now)
    if redis.call('ZCARD', calls) >= tonumber(ARGV[2 * buckets + 2]) then
        return {2, 0}
    end
    redis.call('ZADD', calls, now + lease, ARGV[2 * buckets + 3])
    redis.call('PEXPIRE', calls, lease)
end
return {0, 0}
)lua";

constexpr const char *kCallsKey = "velloria:calls";

// Service keys name their buckets by a digest, so Redis never holds a key.
std::string digest(const std::string &text)
{
    unsigned char bytes[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), bytes, &length, EVP_sha256(), nullptr);
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out += hex[bytes[i] >> 4];
        out += hex[bytes[i] & 15];
    }
    return out;
}

std::string randomPrefix()
{
    unsigned char bytes[8] = {};
    if (getrandom(bytes, sizeof bytes, 0) != ssize_t(sizeof bytes))
        return std::to_string(::getpid()) + "-";
    std::string out;
    for (const unsigned char b : bytes)
        out += "0123456789abcdef"[b >> 4], out += "0123456789abcdef"[b & 15];
    return out + "-";
}

std::string number(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// A call's lease in Redis; ending it gives the slot back at once instead of at the lease's end.
class SharedSlot {
public:
    SharedSlot(std::weak_ptr<RedisLink> link, std::string id, net::any_io_executor io)
        : m_link(std::move(link)), m_id(std::move(id)), m_io(std::move(io))
    {
    }
    SharedSlot(const SharedSlot &) = delete;
    SharedSlot &operator=(const SharedSlot &) = delete;
    // Let go of on whichever thread held it last: the release is sent from the I/O thread.
    ~SharedSlot()
    {
        net::post(m_io, [link = std::move(m_link), id = std::move(m_id)] {
            if (const std::shared_ptr<RedisLink> redis = link.lock(); redis && redis->up())
                redis->command({"ZREM", kCallsKey, id}, [](const Result<RedisReply> &) {});
        });
    }

private:
    std::weak_ptr<RedisLink> m_link;
    std::string m_id;
    net::any_io_executor m_io;
};

} // namespace

SharedLimits::SharedLimits(const GatewayConfig &config, std::shared_ptr<RedisLink> link, net::any_io_executor io)
    : m_config(config), m_link(std::move(link)), m_io(std::move(io)), m_slotPrefix(randomPrefix())
{
}

void SharedLimits::check(const LimitAsk &ask, std::function<void(Result<LimitAnswer>)> done)
{
    std::vector<std::string> keys;
    std::vector<std::string> arguments;
    const auto bucket = [&](std::string key, double perMinute, double burst) {
        if (perMinute <= 0)
            return;
        keys.push_back(std::move(key));
        arguments.push_back(number(perMinute / 60000));
        arguments.push_back(number(std::max(1.0, burst)));
    };
    bucket("velloria:limit:address:" + ask.address, m_config.addressPerMinute, m_config.addressBurst);
    if (ask.key)
        bucket("velloria:limit:key:" + digest(*ask.key), m_config.keyPerMinute, m_config.keyBurst);
    const std::size_t buckets = keys.size();
    std::string slotId;
    if (ask.call) {
        slotId = m_slotPrefix + std::to_string(++m_slots);
        // A /generate call may wait on the provider twice (the picture, then its download).
        const std::int64_t leaseMs = (2 * std::int64_t(m_config.timeoutSeconds) + 60) * 1000;
        keys.push_back(kCallsKey);
        arguments.push_back(std::to_string(m_config.maxUpstreamCalls));
        arguments.push_back(slotId);
        arguments.push_back(std::to_string(leaseMs));
    }
    if (keys.empty()) {
        net::post(m_io, [done = std::move(done)] { done(LimitAnswer{}); });
        return;
    }
    std::vector<std::string> command{"EVAL", kCheckScript, std::to_string(keys.size())};
    command.insert(command.end(), keys.begin(), keys.end());
    command.push_back(std::to_string(buckets));
    command.insert(command.end(), arguments.begin(), arguments.end());
    m_link->command(std::move(command), [this, done = std::move(done), slotId = std::move(slotId)](
                                            Result<RedisReply> reply) {
        if (!reply) {
            done(Result<LimitAnswer>::failure(reply.error()));
            return;
        }
        if (reply->type != RedisReply::Type::Array || reply->elements.size() != 2) {
            done(Result<LimitAnswer>::failure("redis: the limits script answered something else"));
            return;
        }
        LimitAnswer answer;
        const long long verdict = reply->elements[0].integer;
        if (verdict == 1)
            answer.retryAfter = int(std::max(1LL, reply->elements[1].integer));
        else if (verdict == 2)
            answer.busy = true;
        else if (!slotId.empty())
            answer.slot = std::make_shared<SharedSlot>(m_link, slotId, m_io);
        done(std::move(answer));
    });
}

} // namespace velloria::gateway
