#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/steady_timer.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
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
    // For picture addresses handed out by the provider (its storage may redirect, 3 times at most).
    bool followRedirects = false;
    // Only https to public addresses (isPublicAddress), redirects included: every address is
    // checked as curl is about to connect to it, after the name has been resolved, and no proxy
    // stands between.
    bool publicOnly = false;
};

struct UpstreamResult {
    // Unreachable: no name, no connection or no TLS session; NotAllowed: an address, scheme or
    // number of redirects the request does not allow.
    enum class Failure { None, TimedOut, TooLarge, Unreachable, NotAllowed, Failed };
    Failure failure = Failure::None;
    // Empty when the failure is None; curl's own words, for the log only: it may name addresses.
    std::string error;
    long status = 0;
    // The whole body of a plain answer and of every non-2xx answer; empty for a streamed one.
    std::string body;

    // A 2xx answer that arrived whole; anything else is the provider's failure to report.
    bool ok() const { return failure == Failure::None && status >= 200 && status <= 299; }
};

// Calls the provider over HTTP(S) with libcurl (certificates checked). The curl multi handle is
// driven by the Asio loop itself (socket readiness and a timer), so a long stream costs no
// thread and a piece is handed on without changing threads. Use it on the executor's thread
// only. Data is handed on in order, as soon as curl has returned from reading it; the end is
// posted, after the last data.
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
    // A socket of curl's in the readiness set: `serial` tells it from a later socket that gets
    // the same descriptor number.
    struct Watched {
        std::uint32_t serial = 0;
        std::uint32_t events = 0;
    };

    void act(int socket, int events);
    void armTimer(std::chrono::steady_clock::time_point at);
    void watch(int socket, int what);
    void forget(int socket);
    void awaitReady();
    void onReady();
    void afterAction();
    void deliver();
    void collectFinished();
    void finish(Transfer &transfer, int code);
    void release(Transfer &transfer);
    static std::size_t onWrite(char *data, std::size_t size, std::size_t count, void *user);
    static int onSocket(void *easy, int socket, int what, void *self, void *socketData);
    static int onTimer(void *multi, long timeoutMs, void *self);
    static int onClose(void *self, int socket);

    boost::asio::any_io_executor m_executor;
    void *m_multi;
    boost::asio::steady_timer m_timer;
    // When curl last asked to be called, while that call is still due.
    std::optional<std::chrono::steady_clock::time_point> m_curlDue;
    // curl's sockets sit in a readiness set of their own, registered once and changed only when
    // curl's interest does; the Asio loop waits on the set as a whole. Waiting on each socket through
    // Asio instead rearms it with a system call for every piece that arrives.
    boost::asio::posix::stream_descriptor m_readySet;
    bool m_awaiting = false;
    std::unordered_map<int, Watched> m_sockets;
    std::uint32_t m_nextSerial = 1;
    std::unordered_map<std::uint64_t, std::unique_ptr<Transfer>> m_transfers;
    // Transfers with data waiting to be handed on, and the list being handed on.
    std::vector<std::uint64_t> m_arrived;
    std::vector<std::uint64_t> m_delivering;
    std::uint64_t m_nextId = 1;
};

} // namespace velloria::gateway
