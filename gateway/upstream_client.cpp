#include "upstream_client.h"

#include <boost/asio/post.hpp>
#include <curl/curl.h>

#include <algorithm>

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
    : m_executor(std::move(executor)), m_multi(curl_multi_init())
{
    m_thread = std::thread([this] { run(); });
}

UpstreamClient::~UpstreamClient()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    curl_multi_wakeup(m_multi);
    m_thread.join();
    for (auto &[id, transfer] : m_transfers)
        curl_multi_remove_handle(m_multi, transfer->easy);
    m_transfers.clear();
    curl_multi_cleanup(m_multi);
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
    curl_multi_wakeup(m_multi);
    return id;
}

void UpstreamClient::cancel(std::uint64_t id)
{
    {
        std::lock_guard lock(m_mutex);
        m_commands.push_back({id, nullptr});
    }
    curl_multi_wakeup(m_multi);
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

void UpstreamClient::run()
{
    for (;;) {
        std::vector<Command> commands;
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping)
                return;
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
        int running = 0;
        curl_multi_perform(m_multi, &running);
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
        curl_multi_poll(m_multi, nullptr, 0, 1000, nullptr);
    }
}

} // namespace velloria::gateway
