#pragma once

#include "gateway_config.h"
#include "result.h"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct redisAsyncContext;

namespace velloria::gateway {

// A reply from Redis, copied out of the client library's own.
struct RedisReply {
    enum class Type { Text, Integer, Array, Nil };
    Type type = Type::Nil;
    std::string text;
    long long integer = 0;
    std::vector<RedisReply> elements;
};

// One connection to Redis, driven by hiredis' asynchronous API from the I/O thread: no thread of
// its own and no call that blocks the loop. It reconnects by itself about once a second while
// Redis is away, and no command waits more than kMaxWait: a command sent while the link is down
// fails at once, and one left unanswered fails after kMaxWait and drops the connection, so the
// requests that follow do not wait on a Redis that has stopped answering.
class RedisLink : public std::enable_shared_from_this<RedisLink> {
public:
    using Done = std::function<void(Result<RedisReply> reply)>;

    static constexpr std::chrono::milliseconds kMaxWait{100};

    // Used on the I/O thread only. The log says once when Redis goes away and once when it is back.
    static std::shared_ptr<RedisLink> create(boost::asio::any_io_executor io, HostPort address,
                                             std::string password);
    ~RedisLink();
    RedisLink(const RedisLink &) = delete;
    RedisLink &operator=(const RedisLink &) = delete;

    void start();
    // Closes the connection and stops reconnecting; pending commands fail.
    void stop();
    // Connected, and the last command did not go unanswered.
    bool up() const { return m_up; }
    // `done` runs later on the I/O thread with the reply, or a failure: the link down, no answer
    // in kMaxWait, or Redis's own error reply.
    void command(std::vector<std::string> arguments, Done done);

private:
    struct Connection;
    struct Pending;

    RedisLink(boost::asio::any_io_executor io, HostPort address, std::string password);

    void connect();
    void connectTo(const boost::asio::ip::tcp::endpoint &endpoint);
    // Drops the connection and says why once, then tries again a second later.
    void fail(const std::string &why);
    void retrySoon();
    void send(std::vector<std::string> arguments, std::chrono::milliseconds wait, Done done);
    void becomeUp();
    std::string where() const;

    static void connectCallback(const redisAsyncContext *context, int status);
    static void disconnectCallback(const redisAsyncContext *context, int status);
    // The connection failed or closed under hiredis, which frees its context itself.
    static void lost(const redisAsyncContext *context, const std::string &why);
    static void replyCallback(redisAsyncContext *context, void *reply, void *data);

    boost::asio::any_io_executor m_io;
    HostPort m_address;
    std::string m_password;
    boost::asio::ip::tcp::resolver m_resolver;
    boost::asio::steady_timer m_retry;
    std::shared_ptr<Connection> m_connection;
    bool m_up = false;
    bool m_stopped = false;
    // Whether the log last said Redis was in use (true) or away (false); nothing said yet: unset.
    std::optional<bool> m_said;
};

} // namespace velloria::gateway
