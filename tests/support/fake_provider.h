#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace velloria::test {

// One request the fake provider received, as it arrived.
struct ProviderRequest {
    std::string method;
    std::string path;
    std::string authorization;
    std::string contentType;
    std::string body;
};

// An OpenAI-compatible provider on 127.0.0.1 and a free port, for tests and benchmarks: chat
// completions streamed (server-sent events) and not, image generations answered with base64 or a
// URL. It serves on its own threads, so a test's event loop stays free; the switches may be
// changed at any time, also while it serves. Plain C++: usable from Qt and non-Qt programs.
class FakeProvider {
public:
    // GeneratedPng: a 512 x 512 gradient, a picture worth looking at when walking through the app.
    // NoisyPng: 512 x 512 of noise, which does not compress (about 770 KB), for stores that keep
    // a picture in pieces.
    enum class ImageAnswer { Base64Png, Base64Jpeg, UrlPng, NotAPicture, NoData, GeneratedPng, NoisyPng };

    // threads: how many requests it serves at once (each open stream holds one).
    explicit FakeProvider(int threads = 8);
    ~FakeProvider();
    FakeProvider(const FakeProvider &) = delete;
    FakeProvider &operator=(const FakeProvider &) = delete;

    // Starts listening; false when no port could be bound.
    bool start();
    // Ends stalls and drips at once and stops serving; the destructor calls it.
    void stop();

    int port() const { return m_port; }
    // The OpenAI-style base address, "http://127.0.0.1:PORT/v1".
    std::string baseUrl() const;

    // The answer's pieces, streamed one event each; a non-streamed answer is their concatenation.
    void setPieces(std::vector<std::string> pieces);
    // Answers every call with this status and an OpenAI-style {"error": {"message": …}}; 0 = off.
    void setError(int status, std::string message);
    // Waits this long before each piece.
    void setDrip(std::chrono::milliseconds interval);
    // Waits this long before answering at all (headers included).
    void setStall(std::chrono::milliseconds delay);
    // Sends each piece only once releasePieces() has allowed it, so a test sees it arrive alone.
    void setStepped(bool stepped);
    void releasePieces(int count);
    // Closes the connection after this many pieces, without the end of the stream; -1 = off.
    void setCutAfter(int pieces);
    // Sends an event that is not JSON after this many pieces, then ends normally; -1 = off.
    void setBadEventAfter(int pieces);
    // Streams with neither chunks nor a length, so that closing the connection ends the body (as
    // HTTP/1.0 servers and some proxies do): a cut (setCutAfter) looks like a clean end.
    void setUnframed(bool on);
    // Sends a comment line before each piece, as servers do to keep a connection alive.
    void setKeepAliveComments(bool on);
    // Starts each piece's text with the steady clock's time in nanoseconds when it is sent and a
    // '|', so a client on this machine can tell how long the piece took to reach it.
    void setStampPieces(bool on);
    void setImageAnswer(ImageAnswer answer);
    // The address an UrlPng answer gives instead of its own picture's; see redirectingUrl().
    void setPictureUrl(std::string url);
    // An address of this provider that redirects `hops` times before it serves the picture.
    std::string redirectingUrl(int hops) const;

    // Pieces written to clients so far, and streams whose client went away before their end.
    std::size_t piecesSent() const;
    std::size_t abandonedStreams() const;

    // Every request received so far, in order.
    std::vector<ProviderRequest> requests() const;
    std::size_t requestCount() const;

    // The pictures it hands out, for comparing with what a gateway stored.
    static const std::string &pngBytes();
    static const std::string &jpegBytes();
    static const std::string &generatedPngBytes();
    static const std::string &noisyPngBytes();

private:
    struct Switches {
        std::vector<std::string> pieces{"Hello", ", ", "world", "!"};
        int errorStatus = 0;
        std::string errorMessage;
        std::chrono::milliseconds drip{0};
        std::chrono::milliseconds stall{0};
        bool stepped = false;
        int cutAfter = -1;
        int badEventAfter = -1;
        bool keepAlive = false;
        bool unframed = false;
        std::string pictureUrl;
        bool stamp = false;
        ImageAnswer image = ImageAnswer::Base64Png;
    };

    // Sets one switch under the lock, so the serving threads see it whole.
    template <typename T>
    void change(T Switches::*field, T value)
    {
        std::lock_guard lock(m_mutex);
        m_switches.*field = std::move(value);
    }
    void record(const httplib::Request &req);
    Switches switches() const;
    // Waits for the time-out or stop(); false when stopped.
    bool pause(std::chrono::milliseconds delay);
    // Waits until piece `index` may go or stop(); false when stopped.
    bool awaitRelease(int index);
    void chat(const httplib::Request &req, httplib::Response &res);
    void images(const httplib::Request &req, httplib::Response &res);

    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = -1;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    Switches m_switches;
    int m_released = 0;
    std::size_t m_piecesSent = 0;
    std::size_t m_abandoned = 0;
    bool m_stopping = false;
    std::vector<ProviderRequest> m_requests;
};

} // namespace velloria::test
