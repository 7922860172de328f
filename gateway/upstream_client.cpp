#include "upstream_client.h"

#include <boost/asio/post.hpp>
#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <sys/epoll.h>
#include <sys/eventfd.h>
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

UpstreamClient::UpstreamClient(boost::asio::any_io_executor executor)
    : m_executor(std::move(executor)), m_multi(curl_multi_init()),
      m_epoll(epoll_create1(EPOLL_CLOEXEC)), m_wakeFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    epoll_event wake{};
    wake.events = EPOLLIN;
    wake.data.fd = m_wakeFd;
    epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wakeFd, &wake);
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &UpstreamClient::onSocket);
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &UpstreamClient::onTimer);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
    m_thread = std::thread([this] { run(); });
}

UpstreamClient::~UpstreamClient()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    wake();
    m_thread.join();
    for (auto &[id, transfer] : m_transfers)
        curl_multi_remove_handle(m_multi, transfer->easy);
    m_transfers.clear();
    curl_multi_cleanup(m_multi);
    ::close(m_wakeFd);
    ::close(m_epoll);
}

void UpstreamClient::wake()
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
}

int UpstreamClient::onSocket(void *, int socket, int what, void *self, void *)
{
    auto &client = *static_cast<UpstreamClient *>(self);
    if (what == CURL_POLL_REMOVE) {
        epoll_ctl(client.m_epoll, EPOLL_CTL_DEL, socket, nullptr);
        return 0;
    }
    epoll_event event{};
    event.events = ((what & CURL_POLL_IN) ? EPOLLIN : 0u) | ((what & CURL_POLL_OUT) ? EPOLLOUT : 0u);
    event.data.fd = socket;
    if (epoll_ctl(client.m_epoll, EPOLL_CTL_MOD, socket, &event) != 0 && errno == ENOENT)
        epoll_ctl(client.m_epoll, EPOLL_CTL_ADD, socket, &event);
    return 0;
}

int UpstreamClient::onTimer(void *, long timeoutMs, void *self)
{
    auto &client = *static_cast<UpstreamClient *>(self);
    if (timeoutMs < 0)
        client.m_deadline.reset();
    else
        client.m_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    return 0;
}

std::uint64_t UpstreamClient::start(UpstreamRequest request, DataHandler onData, DoneHandler onDone)
{
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::move(request);
    transfer->onData = std::make_shared<DataHandler>(std::move(onData));
    transfer->onDone = std::move(onDone);
    transfer->executor = m_executor;
    std::uint64_t id;
    {
        std::lock_guard lock(m_mutex);
        id = m_nextId++;
        m_commands.push_back({id, std::move(transfer)});
    }
    wake();
    return id;
}

void UpstreamClient::cancel(std::uint64_t id)
{
    {
        std::lock_guard lock(m_mutex);
        m_commands.push_back({id, nullptr});
    }
    wake();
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
        boost::asio::post(t.executor, [handler = t.onData, bytes = std::string(data, length)]() mutable {
            (*handler)(std::move(bytes));
        });
    } else {
        t.body.append(data, length);
    }
    return length;
}

void UpstreamClient::add(std::uint64_t id, std::unique_ptr<Transfer> transfer)
{
    Transfer &t = *transfer;
    const UpstreamRequest &r = t.request;
    t.id = id;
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
    // No waiting for "100 Continue": providers answer the body at once.
    t.headers = curl_slist_append(t.headers, "Expect:");
    for (const std::string &header : r.headers)
        t.headers = curl_slist_append(t.headers, header.c_str());
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
    curl_multi_add_handle(m_multi, e);
    m_transfers.emplace(id, std::move(transfer));
}

void UpstreamClient::release(Transfer &t)
{
    // What the handlers hold (the client's connection) is let go on the executor's thread.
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

void UpstreamClient::runCommands()
{
    std::vector<Command> commands;
    {
        std::lock_guard lock(m_mutex);
        commands.swap(m_commands);
    }
    for (Command &command : commands) {
        if (command.transfer) {
            add(command.id, std::move(command.transfer));
            continue;
        }
        const auto found = m_transfers.find(command.id);
        if (found == m_transfers.end())
            continue;
        curl_multi_remove_handle(m_multi, found->second->easy);
        release(*found->second);
        m_transfers.erase(found);
    }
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

void UpstreamClient::run()
{
    constexpr int kMaxEvents = 256;
    epoll_event events[kMaxEvents];
    int running = 0;
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping)
                return;
        }
        runCommands();
        int waitMs = 1000;
        if (m_deadline) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                *m_deadline - std::chrono::steady_clock::now());
            waitMs = int(std::clamp<long long>(left.count(), 0, 1000));
        }
        const int count = epoll_wait(m_epoll, events, kMaxEvents, waitMs);
        for (int i = 0; i < count; ++i) {
            const int fd = events[i].data.fd;
            if (fd == m_wakeFd) {
                std::uint64_t drained;
                [[maybe_unused]] const ssize_t n = ::read(m_wakeFd, &drained, sizeof drained);
                continue;
            }
            const std::uint32_t e = events[i].events;
            const int flags = ((e & EPOLLIN) ? CURL_CSELECT_IN : 0) | ((e & EPOLLOUT) ? CURL_CSELECT_OUT : 0)
                              | ((e & (EPOLLERR | EPOLLHUP)) ? CURL_CSELECT_ERR : 0);
            curl_multi_socket_action(m_multi, fd, flags, &running);
        }
        if (m_deadline && std::chrono::steady_clock::now() >= *m_deadline)
            curl_multi_socket_action(m_multi, CURL_SOCKET_TIMEOUT, 0, &running);
        collectFinished();
    }
}

} // namespace velloria::gateway
