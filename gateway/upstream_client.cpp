/*
 * Runs HTTP requests to providers on libcurl's multi interface, driven from a Boost.Asio executor.
 * start builds one easy handle per request and keeps it in a Transfer owned by m_transfers under
 * its id. curl names the sockets it wants through onSocket, which registers them in an epoll set
 * that Asio waits on, and it names its deadline through onTimer, which drives a steady timer. When
 * a socket is ready or the timer goes off, curl_multi_socket_action runs, and then afterAction
 * hands on streamed bytes and collects finished transfers. The handlers are not called from inside
 * curl's callbacks, so they may cancel transfers.
 */
#include "upstream_client.h"

#include "public_address.h"

#include <boost/asio/post.hpp>
#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace velloria::gateway {

namespace {

// Name resolution, connection and TLS failures are Unreachable, a refused protocol or too many
// redirects is NotAllowed, and anything else is Failed. Timeouts are sorted out in finish, before
// this mapping.
UpstreamResult::Failure failureOf(int code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
        return UpstreamResult::Failure::Unreachable;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_TOO_MANY_REDIRECTS:
        return UpstreamResult::Failure::NotAllowed;
    default:
        return UpstreamResult::Failure::Failed;
    }
}

// Opens a socket only to a public address; `refused` keeps the address it would not open one to.
curl_socket_t openPublicOnly(void *refused, curlsocktype, curl_sockaddr *address)
{
    boost::asio::ip::address ip;
    if (address->family == AF_INET) {
        const auto &v4 = reinterpret_cast<const sockaddr_in &>(address->addr);
        // s_addr is in network byte order; ntohl gives address_v4 the host-order number it takes.
        ip = boost::asio::ip::address_v4(ntohl(v4.sin_addr.s_addr));
    } else if (address->family == AF_INET6) {
        const auto &v6 = reinterpret_cast<const sockaddr_in6 &>(address->addr);
        boost::asio::ip::address_v6::bytes_type bytes;
        // IPv6 bytes are already in network order and are copied as they are.
        std::copy(std::begin(v6.sin6_addr.s6_addr), std::end(v6.sin6_addr.s6_addr), bytes.begin());
        ip = boost::asio::ip::address_v6(bytes);
    } else {
        *static_cast<std::string *>(refused) = "a socket that is not IP";
        // curl gets no socket for this address. If the transfer then fails, finish reports
        // NotAllowed with the text kept in refused.
        return CURL_SOCKET_BAD;
    }
    if (!isPublicAddress(ip)) {
        *static_cast<std::string *>(refused) = ip.to_string();
        return CURL_SOCKET_BAD;
    }
    // SOCK_CLOEXEC keeps the socket from passing to child processes.
    return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

} // namespace

// Holds all of a request's state for its lifetime. The easy handle's PRIVATE and WRITEDATA options
// point at it, so it must stay at one address; the unique_ptr in m_transfers gives it one.
struct UpstreamClient::Transfer {
    UpstreamClient *client = nullptr;
    std::uint64_t id = 0;
    UpstreamRequest request;
    std::shared_ptr<DataHandler> onData;
    DoneHandler onDone;
    boost::asio::any_io_executor executor;
    CURL *easy = nullptr;
    curl_slist *headers = nullptr;
    // curl fills this with a readable message, which finish prefers to the generic text of the
    // code.
    char error[CURL_ERROR_SIZE] = {};
    long status = 0;
    bool streaming = false;
    // status, streaming and statusKnown are fixed by the first piece of body that arrives.
    bool statusKnown = false;
    bool tooLarge = false;
    // The address a publicOnly request was kept from connecting to.
    std::string refused;
    // Counts every body byte against maxBodyBytes, whether streamed or not.
    std::size_t received = 0;
    std::string body;
    // Streamed data read in this round of curl's, not yet handed on.
    std::string pending;

    // Reached from cancel, collectFinished and the client's destructor, each of which first
    // removes the handle from the multi handle.
    ~Transfer()
    {
        if (easy)
            curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }
};

// The epoll set is wrapped in a stream_descriptor because the set itself becomes readable when any
// socket in it is ready, and Asio can wait for that.
UpstreamClient::UpstreamClient(boost::asio::any_io_executor executor)
    : m_executor(std::move(executor)), m_multi(curl_multi_init()), m_timer(m_executor),
      m_readySet(m_executor, epoll_create1(EPOLL_CLOEXEC))
{
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &UpstreamClient::onSocket);
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &UpstreamClient::onTimer);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
    // Idle provider connections kept for reuse take descriptors beyond the one each client
    // connection may hold: they are bounded, within ConnectionLimits::kReservedDescriptors.
    curl_multi_setopt(m_multi, CURLMOPT_MAXCONNECTS, 32L);
}

// Each handle leaves the multi handle before its Transfer frees it. No handler runs for these
// transfers.
UpstreamClient::~UpstreamClient()
{
    for (auto &[id, transfer] : m_transfers)
        curl_multi_remove_handle(m_multi, transfer->easy);
    m_transfers.clear();
    curl_multi_cleanup(m_multi);
}

std::uint64_t UpstreamClient::start(UpstreamRequest request, DataHandler onData, DoneHandler onDone)
{
    auto transfer = std::make_unique<Transfer>();
    Transfer &t = *transfer;
    t.client = this;
    t.id = m_nextId++;
    t.request = std::move(request);
    // Shared so that deliver can keep the handler alive while it runs, even when the handler
    // cancels and erases its Transfer.
    t.onData = std::make_shared<DataHandler>(std::move(onData));
    t.onDone = std::move(onDone);
    t.executor = m_executor;
    const UpstreamRequest &r = t.request;
    t.easy = curl_easy_init();
    CURL *e = t.easy;
    // Lets collectFinished find the Transfer from the easy handle that curl reports as done.
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
    // Other schemes end as CURLE_UNSUPPORTED_PROTOCOL, which failureOf maps to NotAllowed.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.error);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &UpstreamClient::onWrite);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_CLOSESOCKETFUNCTION, &UpstreamClient::onClose);
    curl_easy_setopt(e, CURLOPT_CLOSESOCKETDATA, this);
    // Connecting waits at most 30 seconds, and less when the request's own limit is lower:
    // timeoutSeconds 10 gives 10.
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, std::min(r.timeoutSeconds, 30L));
    // A streamed answer may last long, so only a stall ends it: less than 1 byte per second for
    // timeoutSeconds. A whole answer must be complete within timeoutSeconds.
    if (r.streamed) {
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, r.timeoutSeconds);
    } else {
        curl_easy_setopt(e, CURLOPT_TIMEOUT, r.timeoutSeconds);
    }
    if (r.followRedirects) {
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, 3L);
        // For publicOnly requests, redirects may only go to https, like the first request.
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, r.publicOnly ? "https" : "http,https");
    }
    if (r.publicOnly) {
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https");
        // Through a proxy, the address checked would be the proxy's.
        curl_easy_setopt(e, CURLOPT_PROXY, "");
        // Each socket curl opens for this transfer goes through openPublicOnly.
        curl_easy_setopt(e, CURLOPT_OPENSOCKETFUNCTION, &openPublicOnly);
        curl_easy_setopt(e, CURLOPT_OPENSOCKETDATA, &t.refused);
    }
    if (r.post) {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        // POSTFIELDS does not copy the body. r.body lives in the Transfer, so it lasts as long as
        // the handle.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(r.body.size()));
    }
    // No waiting for "100 Continue": providers take the body at once.
    t.headers = curl_slist_append(t.headers, "Expect:");
    for (const std::string &header : r.headers)
        t.headers = curl_slist_append(t.headers, header.c_str());
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
    const std::uint64_t id = t.id;
    m_transfers.emplace(id, std::move(transfer));
    // Adding the handle only hands it to curl; the transfer proceeds from the socket and timer
    // events that follow.
    curl_multi_add_handle(m_multi, e);
    return id;
}

// An unknown id, such as one already finished, does nothing. onDone is not called for a cancelled
// transfer; release only lets its handlers go later.
void UpstreamClient::cancel(std::uint64_t id)
{
    const auto found = m_transfers.find(id);
    if (found == m_transfers.end())
        return;
    curl_multi_remove_handle(m_multi, found->second->easy);
    release(*found->second);
    m_transfers.erase(found);
}

std::size_t UpstreamClient::onWrite(char *data, std::size_t size, std::size_t count, void *user)
{
    auto &t = *static_cast<Transfer *>(user);
    const std::size_t length = size * count;
    if (!t.statusKnown) {
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &t.status);
        t.statusKnown = true;
        // Only a 2xx answer to a streamed request is passed on piece by piece. An error answer is
        // gathered whole in body, like a plain one.
        t.streaming = t.request.streamed && t.status >= 200 && t.status < 300;
    }
    // With maxBodyBytes 1000, 900 received and a 200-byte piece, the transfer stops. Returning 0
    // makes curl end it with a write error, which finish reports as TooLarge.
    if (t.received + length > t.request.maxBodyBytes) {
        t.tooLarge = true;
        return 0;
    }
    t.received += length;
    if (t.streaming) {
        // Handed on once curl has returned: a handler may cancel, which curl forbids inside its
        // callbacks.
        if (t.pending.empty())
            t.client->m_arrived.push_back(t.id);
        t.pending.append(data, length);
    } else {
        t.body.append(data, length);
    }
    return length;
}

int UpstreamClient::onSocket(void *, int fd, int what, void *self, void *)
{
    auto &client = *static_cast<UpstreamClient *>(self);
    if (what == CURL_POLL_REMOVE)
        client.forget(fd);
    else
        client.watch(fd, what);
    return 0;
}

int UpstreamClient::onTimer(void *, long timeoutMs, void *self)
{
    auto &client = *static_cast<UpstreamClient *>(self);
    if (timeoutMs < 0) {
        // A negative timeout means curl wants no timer at all.
        client.m_timer.cancel();
        client.m_curlDue.reset();
        return 0;
    }
    // curl moves its deadline later with nearly every piece, and moving the timer costs a system
    // call. So a timer already set to go off sooner stays; when it goes off before curl's
    // deadline it is set again for that deadline, since curl does not say the same deadline twice.
    const auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const bool armed = client.m_curlDue.has_value();
    client.m_curlDue = due;
    // With the timer due in 2 s and curl now asking for 5 s, the timer stays. When it goes off
    // early, it is set again for 5 s.
    if (armed && client.m_timer.expiry() <= due)
        return 0;
    client.armTimer(due);
    return 0;
}

void UpstreamClient::armTimer(std::chrono::steady_clock::time_point at)
{
    m_timer.expires_at(at);
    m_timer.async_wait([this](boost::system::error_code error) {
        // Aborted when the timer is moved, and when the client is destroyed (`this` is gone then).
        if (error || !m_curlDue)
            return;
        if (*m_curlDue > std::chrono::steady_clock::now()) {
            armTimer(*m_curlDue);
            return;
        }
        m_curlDue.reset();
        // CURL_SOCKET_TIMEOUT tells curl that its deadline has passed, so it runs its timeouts.
        act(CURL_SOCKET_TIMEOUT, 0);
    });
}

int UpstreamClient::onClose(void *self, int fd)
{
    static_cast<UpstreamClient *>(self)->forget(fd);
    // curl's own closes come through here, so the descriptor leaves the epoll set and m_sockets
    // before its number can be reused.
    return ::close(fd);
}

void UpstreamClient::watch(int fd, int what)
{
    // curl's IN and OUT wishes become epoll events; a wish for neither gives no events.
    const std::uint32_t events = ((what & CURL_POLL_IN) ? EPOLLIN : 0u) | ((what & CURL_POLL_OUT) ? EPOLLOUT : 0u);
    const auto [found, added] = m_sockets.try_emplace(fd);
    Watched &watched = found->second;
    if (!added && watched.events == events)
        return;
    if (added)
        watched.serial = m_nextSerial++;
    watched.events = events;
    epoll_event event{};
    event.events = events;
    event.data.u64 = std::uint64_t(watched.serial) << 32 | std::uint32_t(fd);
    const int set = m_readySet.native_handle();
    // When the set already holds this descriptor, EEXIST turns the add into a change.
    if (epoll_ctl(set, added ? EPOLL_CTL_ADD : EPOLL_CTL_MOD, fd, &event) != 0 && errno == EEXIST)
        epoll_ctl(set, EPOLL_CTL_MOD, fd, &event);
    awaitReady();
}

void UpstreamClient::forget(int fd)
{
    // Only descriptors still known are removed, so forget reached from both onSocket and onClose
    // runs epoll_ctl once.
    if (m_sockets.erase(fd) != 0)
        epoll_ctl(m_readySet.native_handle(), EPOLL_CTL_DEL, fd, nullptr);
}

void UpstreamClient::awaitReady()
{
    // Only one wait on the set is outstanding at a time.
    if (m_awaiting)
        return;
    m_awaiting = true;
    m_readySet.async_wait(boost::asio::posix::stream_descriptor::wait_read,
                          [this](boost::system::error_code error) {
                              // Aborted when the client is destroyed: `this` is gone then.
                              if (error)
                                  return;
                              m_awaiting = false;
                              onReady();
                          });
}

void UpstreamClient::onReady()
{
    epoll_event events[64];
    // A timeout of 0 only collects what is ready now; at most 64 sockets are handled per round.
    const int count = epoll_wait(m_readySet.native_handle(), events, std::size(events), 0);
    for (int i = 0; i < count; ++i) {
        const int fd = int(std::uint32_t(events[i].data.u64));
        const auto found = m_sockets.find(fd);
        // Closed, or closed and reopened, by an earlier action of this round.
        if (found == m_sockets.end() || found->second.serial != events[i].data.u64 >> 32)
            continue;
        const std::uint32_t ready = events[i].events;
        int flags = 0;
        // A hang-up is handed to curl as readable, so that it reads the end of the stream.
        if (ready & (EPOLLIN | EPOLLHUP))
            flags |= CURL_CSELECT_IN;
        if (ready & EPOLLOUT)
            flags |= CURL_CSELECT_OUT;
        if (ready & EPOLLERR)
            flags |= CURL_CSELECT_ERR;
        int running = 0;
        curl_multi_socket_action(m_multi, fd, flags, &running);
    }
    afterAction();
    // The set is level-triggered: what was left ready, beyond the batch, shows at once again.
    if (!m_sockets.empty())
        awaitReady();
}

void UpstreamClient::act(int fd, int events)
{
    int running = 0;
    curl_multi_socket_action(m_multi, fd, events, &running);
    afterAction();
}

void UpstreamClient::afterAction()
{
    // Streamed bytes are handed on before finished transfers are reported, so a transfer's last
    // data reaches onData before its result is posted.
    deliver();
    collectFinished();
}

void UpstreamClient::deliver()
{
    // Swapped out so that the list being walked is not the one onWrite appends to.
    m_delivering.swap(m_arrived);
    for (const std::uint64_t id : m_delivering) {
        const auto found = m_transfers.find(id);
        // A transfer cancelled by an earlier handler in this round is skipped.
        if (found == m_transfers.end())
            continue;
        std::string bytes = std::move(found->second->pending);
        // clear leaves the moved-from string surely empty, so onWrite queues the id again for the
        // next piece.
        found->second->pending.clear();
        // Kept alive through the call: the handler may cancel its own transfer.
        const std::shared_ptr<DataHandler> handler = found->second->onData;
        (*handler)(std::move(bytes));
    }
    m_delivering.clear();
}

void UpstreamClient::collectFinished()
{
    int queued = 0;
    while (CURLMsg *message = curl_multi_info_read(m_multi, &queued)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        Transfer *done = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &done);
        const auto found = m_transfers.find(done->id);
        if (found == m_transfers.end())
            continue;
        const int code = message->data.result;
        curl_multi_remove_handle(m_multi, found->second->easy);
        finish(*found->second, code);
        m_transfers.erase(found);
    }
}

void UpstreamClient::release(Transfer &t)
{
    // What the handlers hold (the client's connection) is let go after the current handler.
    boost::asio::post(t.executor, [data = std::move(t.onData), done = std::move(t.onDone)] {});
}

void UpstreamClient::finish(Transfer &t, int code)
{
    UpstreamResult result;
    // The status is read again here because a transfer that got no body never set it in onWrite.
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &result.status);
    // The order decides which failure is reported: a timeout first, then the size limit, then a
    // refused address, then curl's own code.
    if (code == CURLE_OPERATION_TIMEDOUT) {
        result.failure = UpstreamResult::Failure::TimedOut;
        result.error = "timed out";
    } else if (t.tooLarge) {
        result.failure = UpstreamResult::Failure::TooLarge;
        result.error = "answer over " + std::to_string(t.request.maxBodyBytes) + " bytes";
    } else if (code != CURLE_OK && !t.refused.empty()) {
        result.failure = UpstreamResult::Failure::NotAllowed;
        result.error = "refused address " + t.refused;
    } else if (code != CURLE_OK) {
        result.failure = failureOf(code);
        result.error = t.error[0] ? t.error : curl_easy_strerror(CURLcode(code));
    }
    result.body = std::move(t.body);
    // onDone is posted, not called here, so it runs after curl and this round have finished.
    boost::asio::post(t.executor, [handler = std::move(t.onDone), result = std::move(result)]() mutable {
        handler(std::move(result));
    });
    release(t);
}

} // namespace velloria::gateway
