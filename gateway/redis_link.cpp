/*
 * Keeps one connection to Redis through hiredis's asynchronous API, driven by the gateway's
 * Boost.Asio loop. connect looks the host up with the Asio resolver, and connectTo opens a hiredis
 * context whose read and write hooks become one-shot waits on its socket. An optional AUTH and a
 * PING with a short deadline prove the link, and PONG marks it up. Any failure frees the context,
 * logs only a change of state and retries after kRetryInterval. Each command carries a Pending
 * whose reply or deadline, whichever comes first, is posted to the I/O executor as a copied
 * RedisReply.
 */
#include "redis_link.h"

#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/post.hpp>
#include <hiredis/async.h>
#include <hiredis/hiredis.h>

#include <cstdio>

namespace velloria::gateway {

namespace net = boost::asio;

namespace {

// Connecting, and the password and first PING, may take this long before the try is given up.
constexpr std::chrono::milliseconds kSetupWait{1000};
constexpr auto kRetryInterval = std::chrono::seconds(1);

// Copies the reply deeply, arrays recursively, so the copy outlives hiredis's own reply, which
// hiredis frees after the callback. A status reply such as PONG becomes Text; nil and other types
// keep RedisReply's defaults.
RedisReply copyReply(const redisReply &reply)
{
    RedisReply copy;
    switch (reply.type) {
    case REDIS_REPLY_STRING:
    case REDIS_REPLY_STATUS:
        copy.type = RedisReply::Type::Text;
        copy.text.assign(reply.str, reply.len);
        break;
    case REDIS_REPLY_INTEGER:
        copy.type = RedisReply::Type::Integer;
        copy.integer = reply.integer;
        break;
    case REDIS_REPLY_ARRAY:
        copy.type = RedisReply::Type::Array;
        copy.elements.reserve(reply.elements);
        for (std::size_t i = 0; i < reply.elements; ++i)
            copy.elements.push_back(copyReply(*reply.element[i]));
        break;
    default: break;
    }
    return copy;
}

} // namespace

// One hiredis context and the socket it is watched through. hiredis owns the descriptor; the
// socket only waits on it, and lets go of it when hiredis cleans the context up. hiredis calls
// back only from within our calls into it, and each of those holds the connection alive, so its
// hooks can take it by plain pointer.
struct RedisLink::Connection : std::enable_shared_from_this<Connection> {
    Connection(net::any_io_executor io, std::weak_ptr<RedisLink> link) : socket(io), link(std::move(link)) {}

    // Null once hiredis has freed the context, or is about to.
    redisAsyncContext *context = nullptr;
    net::posix::stream_descriptor socket;
    std::weak_ptr<RedisLink> link;
    // The want flags mirror what hiredis last asked for through its hooks, and the armed flags
    // mark an outstanding wait, so each direction has at most one wait at a time.
    bool wantRead = false;
    bool wantWrite = false;
    bool readArmed = false;
    bool writeArmed = false;
    // Let go of by the link: what hiredis reports about it from now on is not news.
    bool dropped = false;

    // Waits once for the socket to be readable (or writable) while hiredis wants it, and hands
    // it over to hiredis then.
    void arm(bool write)
    {
        bool &armed = write ? writeArmed : readArmed;
        if (armed || !(write ? wantWrite : wantRead) || !context)
            return;
        armed = true;
        socket.async_wait(write ? net::posix::stream_descriptor::wait_write : net::posix::stream_descriptor::wait_read,
                          [self = shared_from_this(), write](boost::system::error_code error) {
                              (write ? self->writeArmed : self->readArmed) = false;
                              // The wait may end after cleanup has nulled the context or after
                              // hiredis has withdrawn its interest; in either case nothing is
                              // handed over.
                              if (error || !self->context || !(write ? self->wantWrite : self->wantRead))
                                  return;
                              if (write)
                                  redisAsyncHandleWrite(self->context);
                              else
                                  redisAsyncHandleRead(self->context);
                              // Waits again, since hiredis keeps its interest until it calls
                              // delRead or delWrite.
                              self->arm(write);
                          });
    }

    static Connection &of(void *data) { return *static_cast<Connection *>(data); }
    // Hooks that hiredis calls with ev.data, which points at this Connection.
    static void addRead(void *data) { of(data).wantRead = true, of(data).arm(false); }
    static void delRead(void *data) { of(data).wantRead = false; }
    static void addWrite(void *data) { of(data).wantWrite = true, of(data).arm(true); }
    static void delWrite(void *data) { of(data).wantWrite = false; }
    static void cleanup(void *data)
    {
        Connection &connection = of(data);
        connection.context = nullptr;
        connection.wantRead = connection.wantWrite = false;
        // Ends the waits; hiredis closes the descriptor itself.
        if (connection.socket.is_open())
            connection.socket.release();
    }
};

// A command on its way: answered once, by Redis or by its deadline, whichever comes first.
struct RedisLink::Pending {
    Pending(net::any_io_executor io, Done done) : io(io), timer(io), done(std::move(done)) {}

    // The guard makes the first of the reply and the deadline the only answer. done is posted,
    // never called here, so it runs neither inside a hiredis callback nor inside the caller's own
    // call to send.
    void finish(Result<RedisReply> reply)
    {
        if (answered)
            return;
        answered = true;
        timer.cancel();
        net::post(io, [done = std::move(done), reply = std::move(reply)]() mutable { done(std::move(reply)); });
    }

    net::any_io_executor io;
    net::steady_timer timer;
    Done done;
    bool answered = false;
};

// The link lives in a shared_ptr because its callbacks hold weak_from_this, which would otherwise
// be empty.
std::shared_ptr<RedisLink> RedisLink::create(net::any_io_executor io, HostPort address, std::string password)
{
    return std::shared_ptr<RedisLink>(new RedisLink(std::move(io), std::move(address), std::move(password)));
}

RedisLink::RedisLink(net::any_io_executor io, HostPort address, std::string password)
    : m_io(io), m_address(std::move(address)), m_password(std::move(password)), m_resolver(io), m_retry(io)
{
}

RedisLink::~RedisLink()
{
    stop();
}

std::string RedisLink::where() const
{
    return m_address.host + ":" + std::to_string(m_address.port);
}

// Clears m_stopped, so a stopped link can be started again.
void RedisLink::start()
{
    m_stopped = false;
    connect();
}

// dropped is set before freeing, so lost ignores any disconnect that hiredis reports while the
// context is freed; outstanding commands are answered with a null reply.
void RedisLink::stop()
{
    m_stopped = true;
    m_up = false;
    m_retry.cancel();
    m_resolver.cancel();
    if (const std::shared_ptr<Connection> connection = std::exchange(m_connection, nullptr)) {
        connection->dropped = true;
        if (redisAsyncContext *context = std::exchange(connection->context, nullptr))
            redisAsyncFree(context);
    }
}

void RedisLink::connect()
{
    // A host name is looked up off the loop (the resolver has a thread of its own); hiredis
    // would look it up with a blocking call.
    m_resolver.async_resolve(m_address.host, std::to_string(m_address.port),
                             [weak = weak_from_this()](boost::system::error_code error,
                                                       net::ip::tcp::resolver::results_type results) {
                                 const std::shared_ptr<RedisLink> self = weak.lock();
                                 // operation_aborted comes from stop's cancel and is not a
                                 // failure; a link that is gone or stopped does nothing.
                                 if (!self || self->m_stopped || error == net::error::operation_aborted)
                                     return;
                                 if (error || results.empty()) {
                                     self->fail("its address cannot be looked up");
                                     return;
                                 }
                                 // Only the first resolved endpoint is tried; a failure there
                                 // makes the whole lookup run again after kRetryInterval.
                                 self->connectTo(results.begin()->endpoint());
                             });
}

void RedisLink::connectTo(const net::ip::tcp::endpoint &endpoint)
{
    // The connect does not block; err is set at once only for errors hiredis meets before waiting,
    // and the context is freed here because no Connection holds it yet.
    redisAsyncContext *context = redisAsyncConnect(endpoint.address().to_string().c_str(), endpoint.port());
    if (!context) {
        fail("out of memory");
        return;
    }
    if (context->err) {
        const std::string why = context->errstr;
        redisAsyncFree(context);
        fail(why);
        return;
    }
    auto connection = std::make_shared<Connection>(m_io, weak_from_this());
    connection->context = context;
    connection->socket.assign(context->c.fd);
    // From here on, hiredis's hooks reach this Connection through ev.data. The Connection stays
    // alive through m_connection and through the handlers of its pending waits.
    context->ev.data = connection.get();
    context->ev.addRead = &Connection::addRead;
    context->ev.delRead = &Connection::delRead;
    context->ev.addWrite = &Connection::addWrite;
    context->ev.delWrite = &Connection::delWrite;
    context->ev.cleanup = &Connection::cleanup;
    redisAsyncSetConnectCallback(context, &RedisLink::connectCallback);
    redisAsyncSetDisconnectCallback(context, &RedisLink::disconnectCallback);
    m_connection = connection;

    // hiredis holds commands until the connection is made; the first PING that comes back
    // proves Redis is there and takes our password.
    if (!m_password.empty()) {
        // These go through send, not command, because the link is not up yet. AUTH is queued
        // before PING, so PONG arrives only after the password was taken. A refusal calls fail,
        // which drops this connection, and PING's callback then finds m_connection changed and
        // returns.
        send({"AUTH", m_password}, kSetupWait, [weak = weak_from_this(), connection](Result<RedisReply> reply) {
            const std::shared_ptr<RedisLink> self = weak.lock();
            if (self && !reply && self->m_connection == connection)
                self->fail("it refused the password: " + reply.error());
        });
    }
    send({"PING"}, kSetupWait, [weak = weak_from_this(), connection](Result<RedisReply> reply) {
        const std::shared_ptr<RedisLink> self = weak.lock();
        // A callback for a connection that has since been replaced or dropped says nothing about
        // the current one.
        if (!self || self->m_connection != connection)
            return;
        if (reply && reply->text == "PONG")
            self->becomeUp();
        else
            self->fail(reply ? "it answered PING with \"" + reply->text + "\"" : reply.error());
    });
}

// Only a failed connect is acted on; the link counts as up only once PING is answered.
void RedisLink::connectCallback(const redisAsyncContext *context, int status)
{
    if (status != REDIS_OK)
        lost(context, context->errstr);
}

void RedisLink::disconnectCallback(const redisAsyncContext *context, int)
{
    lost(context, context->err ? context->errstr : "it closed the connection");
}

// The dropped flag and the identity check keep a connection that the link has already let go of or
// replaced from causing a second fail and retry.
void RedisLink::lost(const redisAsyncContext *context, const std::string &why)
{
    Connection &connection = Connection::of(context->ev.data);
    // hiredis frees the context once its callback returns: it is let go of, not freed, here.
    connection.context = nullptr;
    const std::shared_ptr<RedisLink> self = connection.link.lock();
    if (self && !connection.dropped && self->m_connection.get() == &connection)
        self->fail(why);
}

void RedisLink::replyCallback(redisAsyncContext *, void *reply, void *data)
{
    // Takes back the heap shared_ptr made in send and deletes it on every path. A null reply means
    // hiredis gave up on the command, as when the context is freed or the connection drops.
    const std::unique_ptr<std::shared_ptr<Pending>> holder(static_cast<std::shared_ptr<Pending> *>(data));
    Pending &pending = **holder;
    const auto *answer = static_cast<const redisReply *>(reply);
    if (!answer)
        pending.finish(Result<RedisReply>::failure("the connection to redis was lost"));
    else if (answer->type == REDIS_REPLY_ERROR)
        pending.finish(Result<RedisReply>::failure("redis: " + std::string(answer->str, answer->len)));
    else
        pending.finish(copyReply(*answer));
}

void RedisLink::command(std::vector<std::string> arguments, Done done)
{
    // While the link is down, callers get a failure at once, posted so that done still runs after
    // command returns.
    if (!m_up) {
        net::post(m_io, [done = std::move(done)] { done(Result<RedisReply>::failure("redis is not connected")); });
        return;
    }
    send(std::move(arguments), kMaxWait, std::move(done));
}

void RedisLink::send(std::vector<std::string> arguments, std::chrono::milliseconds wait, Done done)
{
    auto pending = std::make_shared<Pending>(m_io, std::move(done));
    const std::shared_ptr<Connection> connection = m_connection;
    if (!connection || !connection->context) {
        pending->finish(Result<RedisReply>::failure("redis is not connected"));
        return;
    }
    pending->timer.expires_after(wait);
    // At the deadline the caller is answered and, if the connection is still the current one, the
    // link fails and reconnects; a reply that arrives later finds answered already set.
    pending->timer.async_wait([weak = weak_from_this(), pending, connection, wait](boost::system::error_code error) {
        if (error || pending->answered)
            return;
        const std::string why = "it did not answer in " + std::to_string(wait.count()) + " ms";
        pending->finish(Result<RedisReply>::failure("redis: " + why));
        const std::shared_ptr<RedisLink> self = weak.lock();
        if (self && self->m_connection == connection)
            self->fail(why);
    });
    // hiredis formats the command during the call, so argv and lengths need arguments alive only
    // until it returns; the lengths let arguments hold any bytes, zeros included.
    std::vector<const char *> argv;
    std::vector<std::size_t> lengths;
    for (const std::string &argument : arguments) {
        argv.push_back(argument.data());
        lengths.push_back(argument.size());
    }
    // hiredis takes its private data as a void pointer, so a shared_ptr on the heap keeps Pending
    // alive until replyCallback frees it. It is deleted here instead when the command was refused.
    auto *holder = new std::shared_ptr<Pending>(pending);
    if (redisAsyncCommandArgv(connection->context, &RedisLink::replyCallback, holder, int(argv.size()),
                              argv.data(), lengths.data())
        != REDIS_OK) {
        delete holder;
        pending->finish(Result<RedisReply>::failure("redis: the command could not be sent"));
    }
}

void RedisLink::becomeUp()
{
    // m_said records the state last logged, so a link that keeps dropping and returning logs each
    // change once rather than on every retry.
    m_up = true;
    if (m_said != true)
        std::fprintf(stderr, "velloria-gateway: redis at %s is in use: limits are shared\n", where().c_str());
    m_said = true;
}

// Frees the current context, which answers its outstanding commands with failures. It then logs
// unless the last message already said Redis cannot be used, and schedules a retry.
void RedisLink::fail(const std::string &why)
{
    m_up = false;
    if (const std::shared_ptr<Connection> connection = std::exchange(m_connection, nullptr)) {
        connection->dropped = true;
        if (redisAsyncContext *context = std::exchange(connection->context, nullptr))
            redisAsyncFree(context);
    }
    if (m_said != false)
        std::fprintf(stderr, "velloria-gateway: redis at %s cannot be used (%s): this copy keeps its own limits "
                     "until it answers again\n", where().c_str(), why.c_str());
    m_said = false;
    retrySoon();
}

void RedisLink::retrySoon()
{
    if (m_stopped)
        return;
    m_retry.expires_after(kRetryInterval);
    m_retry.async_wait([weak = weak_from_this()](boost::system::error_code error) {
        const std::shared_ptr<RedisLink> self = weak.lock();
        // Does nothing after stop or while a connection already exists.
        if (!error && self && !self->m_stopped && !self->m_connection)
            self->connect();
    });
}

} // namespace velloria::gateway
