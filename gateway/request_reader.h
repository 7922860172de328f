#pragma once

#include <boost/asio/buffer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velloria::gateway {

// The framing of requests on one connection: takes bytes however they arrive into a buffer of
// bounded size and says when a request's head, or all of it, has come, or why it is refused.
// Whatever follows a request stays buffered for the next one.
class RequestReader {
public:
    using Request = boost::beast::http::request<boost::beast::http::string_body>;

    static constexpr std::size_t kMaxHeaderBytes = 16 * 1024;
    static constexpr std::size_t kMaxBodyBytes = 64 * 1024;
    // Bytes received and not yet taken by the parser: a head, or a chunk-size line with its
    // extensions, or a trailer section, must fit.
    static constexpr std::size_t kMaxBufferedBytes = kMaxHeaderBytes + kMaxBodyBytes;

    enum class Progress {
        NeedMore,
        // The head is complete and the body is still to come (given once a request).
        HeaderComplete,
        Complete,
        // Answer refusal() and close the connection.
        Refused,
    };
    struct Refusal {
        unsigned status = 0;
        std::string message;
    };

    RequestReader();

    // Starts on the next request.
    void next();
    // Where received bytes go; empty once the buffer is full.
    boost::asio::mutable_buffer space();
    void commit(std::size_t bytes);
    // Drops whatever is buffered (the connection is closing).
    void discard() { m_buffer.clear(); }
    // Parses what has been committed.
    Progress parse();
    // The client closed its side: a request it left half-sent is refused.
    Progress endOfInput();
    // space(), commit() and parse() over `bytes` until they are taken, the request is complete
    // or refused; what is left of them stays in `bytes`.
    Progress feed(std::string_view &bytes);

    // The client waits for "100 Continue" before it sends the body.
    bool expectsContinue() const;
    // Nothing of a request has come yet.
    bool idle() const;
    std::size_t buffered() const { return m_buffer.size(); }
    // Whatever of the request has been parsed; all of it once Complete.
    Request &request() { return m_parser->get(); }
    const Refusal &refusal() const { return m_refusal; }

private:
    Progress refuse(unsigned status, std::string message);

    boost::beast::flat_buffer m_buffer{kMaxBufferedBytes};
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> m_parser;
    Progress m_progress = Progress::NeedMore;
    bool m_headerTold = false;
    Refusal m_refusal;
};

} // namespace velloria::gateway
