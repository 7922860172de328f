#include "upstream_client.h"

#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/post.hpp>
#include <curl/curl.h>

#include <algorithm>
#include <unistd.h>

namespace velloria::gateway {

struct UpstreamClient::Transfer {
    std::uint64_t id = 0;
    UpstreamRequest request;
    std::shared_ptr<DataHandler> onData;
    DoneHandler onDone;
    boost::asio::any_io_executor executor;
    CURL *easy = nullptr;
    curl_slist *headers = nullptr;
    char error[CURL_ERROR_SIZE] = {};
    long status = 0;
    bool streaming = false;
    bool statusKnown = false;
    bool tooLarge = false;
    std::size_t received = 0;
    std::string body;

    ~Transfer()
    {
        if (easy)
            curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }
};

// A socket of curl's, watched by Asio without being owned: curl opens and closes it.
struct UpstreamClient::Socket {
    Socket(const boost::asio::any_io_executor &executor, int fd) : descriptor(executor, fd), fd(fd) {}

    boost::asio::posix::stream_descriptor descriptor;
    int fd;
    // What curl wants to hear about (CURL_POLL_IN / CURL_POLL_OUT).
    int wanted = 0;
    bool reading = false;
    bool writing = false;
    bool gone = false;
};

UpstreamClient::UpstreamClient(boost::asio::any_io_executor executor)
    : m_executor(std::move(executor)), m_multi(curl_multi_init()), m_timer(m_executor)
{
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &UpstreamClient::onSocket);
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &UpstreamClient::onTimer);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
}

UpstreamClient::~UpstreamClient()
{
    for (auto &[id, transfer] : m_transfers)
        curl_multi_remove_handle(m_multi, transfer->easy);
    m_transfers.clear();
    curl_multi_cleanup(m_multi);
    for (auto &[fd, socket] : m_sockets) {
        socket->gone = true;
        socket->descriptor.release();
    }
}

std::uint64_t UpstreamClient::start(UpstreamRequest request, DataHandler onData, DoneHandler onDone)
{
    auto transfer = std::make_unique<Transfer>();
    Transfer &t = *transfer;
    t.id = m_nextId++;
    t.request = std::move(request);
    t.onData = std::make_shared<DataHandler>(std::move(onData));
    t.onDone = std::move(onDone);
    t.executor = m_executor;
    const UpstreamRequest &r = t.request;
    t.easy = curl_easy_init();
    CURL *e = t.easy;
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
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
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, std::min(r.timeoutSeconds, 30L));
    if (r.streamed) {
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, r.timeoutSeconds);
    } else {
        curl_easy_setopt(e, CURLOPT_TIMEOUT, r.timeoutSeconds);
    }
    if (r.followRedirects) {
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, 3L);
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    }
    if (r.post) {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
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
    curl_multi_add_handle(m_multi, e);
    return id;
}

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
        t.streaming = t.request.streamed && t.status >= 200 && t.status < 300;
    }
    if (t.received + length > t.request.maxBodyBytes) {
        t.tooLarge = true;
        return 0;
    }
    t.received += length;
    if (t.streaming) {
        // Posted, not called: a handler may cancel, which curl forbids inside its callbacks.
        boost::asio::post(t.executor, [handler = t.onData, bytes = std::string(data, length)]() mutable {
            (*handler)(std::move(bytes));
        });
    } else {
        t.body.append(data, length);
    }
    return length;
}

int UpstreamClient::onSocket(void *, int fd, int what, void *self, void *)
{
    auto &client = *static_cast<UpstreamClient *>(self);
    if (what == CURL_POLL_REMOVE) {
        client.forget(fd);
        return 0;
    }
    std::shared_ptr<Socket> &socket = client.m_sockets[fd];
    if (!socket)
        socket = std::make_shared<Socket>(client.m_executor, fd);
    socket->wanted = what;
    if (what & CURL_POLL_IN)
        client.watch(socket, false);
    if (what & CURL_POLL_OUT)
        client.watch(socket, true);
    return 0;
}

int UpstreamClient::onTimer(void *, long timeoutMs, void *self)
{
    auto &client = *static_cast<UpstreamClient *>(self);
    if (timeoutMs < 0) {
        client.m_timer.cancel();
        return 0;
    }
    client.m_timer.expires_after(std::chrono::milliseconds(timeoutMs));
    client.m_timer.async_wait([&client](boost::system::error_code error) {
        if (!error)
            client.act(CURL_SOCKET_TIMEOUT, 0);
    });
    return 0;
}

int UpstreamClient::onClose(void *self, int fd)
{
    static_cast<UpstreamClient *>(self)->forget(fd);
    return ::close(fd);
}

void UpstreamClient::forget(int fd)
{
    const auto found = m_sockets.find(fd);
    if (found == m_sockets.end())
        return;
    found->second->gone = true;
    // Stops watching without closing: the descriptor is curl's.
    found->second->descriptor.release();
    m_sockets.erase(found);
}

void UpstreamClient::watch(const std::shared_ptr<Socket> &socket, bool forWriting)
{
    bool &pending = forWriting ? socket->writing : socket->reading;
    if (pending)
        return;
    pending = true;
    using Wait = boost::asio::posix::stream_descriptor::wait_type;
    socket->descriptor.async_wait(forWriting ? Wait::wait_write : Wait::wait_read,
                                  [this, socket, forWriting](boost::system::error_code error) {
                                      (forWriting ? socket->writing : socket->reading) = false;
                                      const int interest = forWriting ? CURL_POLL_OUT : CURL_POLL_IN;
                                      if (error || socket->gone || !(socket->wanted & interest))
                                          return;
                                      act(socket->fd, forWriting ? CURL_CSELECT_OUT : CURL_CSELECT_IN);
                                      if (!socket->gone && (socket->wanted & interest))
                                          watch(socket, forWriting);
                                  });
}

void UpstreamClient::act(int fd, int events)
{
    int running = 0;
    curl_multi_socket_action(m_multi, fd, events, &running);
    collectFinished();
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
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &result.status);
    if (code == CURLE_OPERATION_TIMEDOUT) {
        result.failure = UpstreamResult::Failure::TimedOut;
        result.error = "the provider did not answer in time";
    } else if (t.tooLarge) {
        result.failure = UpstreamResult::Failure::TooLarge;
        result.error = "the provider's answer is too large";
    } else if (code != CURLE_OK) {
        result.failure = UpstreamResult::Failure::Failed;
        result.error = t.error[0] ? t.error : curl_easy_strerror(CURLcode(code));
    }
    result.body = std::move(t.body);
    boost::asio::post(t.executor, [handler = std::move(t.onDone), result = std::move(result)]() mutable {
        handler(std::move(result));
    });
    release(t);
}

} // namespace velloria::gateway
