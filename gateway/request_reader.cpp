/*
 * Frames HTTP requests with a Beast request parser over a flat buffer capped at kMaxBufferedBytes.
 * Bytes arrive through space() and commit() from a socket read, or through feed() from a string.
 * parse() drains the buffer into the parser and turns its state and errors into a Progress. Once a
 * request is Complete or Refused, parse() keeps returning that until next() builds a fresh parser.
 * That parser then starts on whatever of the following request is already buffered.
 */
#include "request_reader.h"

#include <boost/beast/core/read_size.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>

#include <algorithm>
#include <cstring>

namespace velloria::gateway {

namespace beast = boost::beast;
namespace http = boost::beast::http;

namespace {

// Bytes asked of the socket at a time: a usual request in one read.
constexpr std::size_t kReadBytes = 16 * 1024;

} // namespace

RequestReader::RequestReader()
{
    next();
}

void RequestReader::next()
{
    // A fresh parser for each request, since a Beast parser is used for one message only; callers
    // must call next() between requests.
    m_parser.emplace();
    m_parser->body_limit(kMaxBodyBytes);
    m_parser->header_limit(kMaxHeaderBytes);
    // Eager lets one put() go on into the body instead of stopping after the head.
    m_parser->eager(true);
    m_progress = Progress::NeedMore;
    m_headerTold = false;
    m_refusal = {};
    // An idle connection does not keep the room a large request needed.
    if (m_buffer.size() == 0 && m_buffer.capacity() > kReadBytes)
        m_buffer.shrink_to_fit();
}

boost::asio::mutable_buffer RequestReader::space()
{
    // With the buffer full, the space given is empty; parse() then refuses a request that is still
    // unfinished.
    if (m_buffer.size() >= m_buffer.max_size())
        return {};
    // read_size asks for up to kReadBytes, or less when less room is left below max_size.
    return m_buffer.prepare(beast::read_size(m_buffer, kReadBytes));
}

void RequestReader::commit(std::size_t bytes)
{
    m_buffer.commit(bytes);
}

RequestReader::Progress RequestReader::parse()
{
    if (m_progress == Progress::Complete || m_progress == Progress::Refused)
        return m_progress;
    beast::error_code error;
    // Each put() gives back what it parsed. need_more means the rest is a partial element the
    // parser wants whole, so it stays buffered for a later call.
    while (m_buffer.size() > 0 && !m_parser->is_done()) {
        const std::size_t used = m_parser->put(m_buffer.data(), error);
        m_buffer.consume(used);
        if (error == http::error::need_more) {
            error = {};
            break;
        }
        if (error == http::error::body_limit)
            return refuse(413, "the request body is larger than 64 KB");
        if (error == http::error::header_limit)
            return refuse(431, "the request head is larger than 16 KB");
        if (error)
            return refuse(400, "the request is not well-formed HTTP");
        // No bytes taken and no error stops the loop rather than spinning.
        if (used == 0)
            break;
    }
    // A coding other than chunked last leaves the body's end unknown; taking it as no body would
    // read the body as the next request.
    if (m_parser->is_header_done() && !m_parser->chunked()
        && m_parser->get().find(http::field::transfer_encoding) != m_parser->get().end())
        return refuse(400, "the request body must be sent chunked or with a Content-Length");
    if (m_parser->is_done())
        return m_progress = Progress::Complete;
    // What is buffered is one unfinished line or trailer section that fills all the room.
    if (m_buffer.size() >= m_buffer.max_size())
        return refuse(400, "a line of the request is too long");
    if (m_parser->is_header_done() && !m_headerTold) {
        m_headerTold = true;
        return Progress::HeaderComplete;
    }
    return Progress::NeedMore;
}

RequestReader::Progress RequestReader::endOfInput()
{
    const Progress progress = parse();
    if (progress == Progress::Complete || progress == Progress::Refused || idle())
        return progress;
    return refuse(400, "the request is not well-formed HTTP");
}

RequestReader::Progress RequestReader::feed(std::string_view &bytes)
{
    Progress progress = parse();
    while (!bytes.empty() && progress != Progress::Complete && progress != Progress::Refused) {
        const boost::asio::mutable_buffer room = space();
        const std::size_t n = std::min(room.size(), bytes.size());
        std::memcpy(room.data(), bytes.data(), n);
        commit(n);
        bytes.remove_prefix(n);
        const Progress now = parse();
        // HeaderComplete is given once per request, so a later NeedMore in the same feed must not
        // hide it from the caller; any other result replaces it.
        if (now != Progress::NeedMore || progress != Progress::HeaderComplete)
            progress = now;
    }
    return progress;
}

bool RequestReader::expectsContinue() const
{
    return m_parser->is_header_done() && !m_parser->is_done()
           && beast::iequals(m_parser->get()[http::field::expect], "100-continue");
}

bool RequestReader::idle() const
{
    return m_buffer.size() == 0 && !m_parser->got_some();
}

RequestReader::Progress RequestReader::refuse(unsigned status, std::string message)
{
    m_refusal = {status, std::move(message)};
    return m_progress = Progress::Refused;
}

} // namespace velloria::gateway
