#pragma once

#include <boost/asio/any_io_executor.hpp>

#include <chrono>
#include <optional>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace velloria::gateway {

struct UpstreamRequest {
    std::string url;
    // POSTed when `post`, else a GET.
    bool post = true;
    std::string body;
    std::vector<std::string> headers;
    // A 2xx answer's body is handed on as it arrives instead of at the end.
    bool streamed = false;
    // The whole exchange for a plain answer; for a streamed one, the longest silence.
    long timeoutSeconds = 120;
    std::size_t maxBodyBytes = 4 << 20;
    // For picture addresses handed out by the provider (its storage may redirect).
    bool followRedirects = false;
};

struct UpstreamResult {
    enum class Failure { None, TimedOut, TooLarge, Failed };
    Failure failure = Failure::None;
    // Empty when the failure is None; safe to show (no keys, no bodies).
    std::string error;
    long status = 0;
    // The whole body of a plain answer and of every non-2xx answer; empty for a streamed one.
    std::string body;
};

// Calls the provider over HTTP(S) with libcurl (certificates checked). All transfers share one
// thread driving a curl multi handle by socket events (epoll), so a long stream costs no thread
// of its own and each event costs work for its own transfer only; handlers are posted to the
// given executor, data in order and before the end.
class UpstreamClient {
public:
    using DataHandler = std::function<void(std::string bytes)>;
    using DoneHandler = std::function<void(UpstreamResult result)>;

    explicit UpstreamClient(boost::asio::any_io_executor executor);
    // Abandons unfinished transfers without calling their handlers.
    ~UpstreamClient();
    UpstreamClient(const UpstreamClient &) = delete;
    UpstreamClient &operator=(const UpstreamClient &) = delete;

    std::uint64_t start(UpstreamRequest request, DataHandler onData, DoneHandler onDone);
    // Ends a transfer; no handler of it runs afterwards.
    void cancel(std::uint64_t id);

private:
    struct Transfer;
    struct Command {
        std::uint64_t id;
        std::unique_ptr<Transfer> transfer; // null: cancel
    };

    void run();
    void wake();
    void runCommands();
    void collectFinished();
    static int onSocket(void *easy, int socket, int what, void *self, void *socketData);
    static int onTimer(void *multi, long timeoutMs, void *self);
    void add(std::uint64_t id, std::unique_ptr<Transfer> transfer);
    void finish(Transfer &transfer, int code);
    static void release(Transfer &transfer);
    static std::size_t onWrite(char *data, std::size_t size, std::size_t count, void *user);

    boost::asio::any_io_executor m_executor;
    void *m_multi;
    int m_epoll;
    int m_wakeFd;
    // When curl wants to be called for its time-outs; set by onTimer on the curl thread.
    std::optional<std::chrono::steady_clock::time_point> m_deadline;
    std::mutex m_mutex;
    std::vector<Command> m_commands;
    std::uint64_t m_nextId = 1;
    bool m_stopping = false;
    // Owned by the curl thread alone.
    std::unordered_map<std::uint64_t, std::unique_ptr<Transfer>> m_transfers;
    std::thread m_thread;
};

} // namespace velloria::gateway
