/*
 * Gives the gateway tests a raw TCP client and parsers for the bodies the gateway sends back.
 * RawConnection owns one socket to a loopback port and keeps every byte it reads in m_received, so
 * later readUntil calls also search text that came in earlier. rawExchange chains its steps:
 * connect, send, then read until the gateway closes the socket or the time-out passes.
 * streamedContents, errorOf and apiErrorOf parse with boost::json and give a fixed placeholder
 * whenever the body is not the expected shape.
 */
#include "gateway_fixture.h"

#include <arpa/inet.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace velloria::test {

namespace json = boost::json;

// If connect fails, m_fd becomes -1 and every other method does nothing: send stops, readUntil
// returns false, sendWhileUnanswered returns 0 and unread returns 0.
RawConnection::RawConnection(int port, const char *from)
    : m_fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
{
    // Binding before connect sets the source address, so one test can appear to be several
    // clients; the zero port lets the kernel pick the local port.
    if (from) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, from, &local.sin_addr);
        bind(m_fd, reinterpret_cast<sockaddr *>(&local), sizeof local);
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        close(m_fd);
        m_fd = -1;
    }
}

RawConnection::~RawConnection()
{
    if (m_fd >= 0)
        close(m_fd);
}

void RawConnection::send(const std::string &bytes)
{
    std::size_t sent = 0;
    while (m_fd >= 0 && sent < bytes.size()) {
        // MSG_NOSIGNAL keeps a gateway that has already closed from raising SIGPIPE in the test
        // process; an error or a zero return stops the loop silently and leaves the rest unsent.
        const ssize_t n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += std::size_t(n);
    }
}

// Polls for both directions so it stops as soon as any answer, error or hangup is readable, or
// when 10 s pass with the socket neither readable nor writable. With MSG_DONTWAIT a full send
// buffer gives EAGAIN and goes back to poll instead of blocking. Each round sends at most one
// piece, and the last round is cut to total - sent: a 64 KiB piece and a 200 MiB total take 3200
// rounds if nothing comes back.
std::size_t RawConnection::sendWhileUnanswered(const std::string &piece, std::size_t total)
{
    std::size_t sent = 0;
    while (m_fd >= 0 && sent < total) {
        pollfd p{m_fd, POLLIN | POLLOUT, 0};
        if (poll(&p, 1, 10000) <= 0 || (p.revents & (POLLIN | POLLERR | POLLHUP)))
            break;
        const ssize_t n = ::send(m_fd, piece.data(), std::min(piece.size(), total - sent),
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno == EAGAIN)
            continue;
        if (n <= 0)
            break;
        sent += std::size_t(n);
    }
    return sent;
}

// FIONREAD counts bytes waiting in the kernel's receive queue, not m_received, so a test can see
// the gateway has started sending without reading anything.
std::size_t RawConnection::unread() const
{
    int bytes = 0;
    return m_fd >= 0 && ioctl(m_fd, FIONREAD, &bytes) == 0 ? std::size_t(bytes) : 0;
}

bool RawConnection::readUntil(const std::string &text, int timeoutMs)
{
    // The deadline is set once, so the whole call is bounded however many recv rounds it takes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // An empty text never counts as found, so the loop ends only on close or time-out and the call
    // then returns false even after a normal close.
    while (m_fd >= 0 && (text.empty() || m_received.find(text) == std::string::npos)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{m_fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, int(left.count())) <= 0)
            return false;
        char buffer[4096];
        const ssize_t n = recv(m_fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        m_received.append(buffer, std::size_t(n));
    }
    return m_fd >= 0;
}

// The result of readUntil is ignored: the caller gets whatever arrived, and the destructor closes
// the socket on return.
std::string rawExchange(int port, const std::string &bytes, int timeoutMs)
{
    RawConnection connection(port);
    connection.send(bytes);
    connection.readUntil({}, timeoutMs);
    return connection.received();
}

// Each "data: " line is parsed as JSON, and only a string at choices[0].delta.content is kept;
// lines that do not parse or have no such string are skipped. For example, data:
// {"choices":[{"delta":{"content":"Hi"}}]} adds "Hi".
std::vector<std::string> streamedContents(const std::string &stream)
{
    std::vector<std::string> contents;
    std::size_t at = 0;
    while ((at = stream.find("data: ", at)) != std::string::npos) {
        const std::size_t end = stream.find('\n', at);
        // The offset of 6 skips "data: " itself.
        const std::string data = stream.substr(at + 6, end - at - 6);
        at = end;
        std::error_code error;
        const json::value event = json::parse(data, error);
        if (error || !event.is_object())
            continue;
        const json::value *content = nullptr;
        if (const auto *choices = event.as_object().if_contains("choices"); choices && choices->is_array()
            && !choices->as_array().empty()) {
            if (const auto *delta = choices->as_array()[0].as_object().if_contains("delta"))
                content = delta->as_object().if_contains("content");
        }
        if (content && content->is_string())
            contents.emplace_back(content->as_string());
    }
    return contents;
}

// Only a top-level "error" string counts; an OpenAI-style nested error object also gives the
// placeholder.
std::string errorOf(const std::string &body)
{
    std::error_code error;
    const json::value value = json::parse(body, error);
    if (error || !value.is_object() || !value.as_object().contains("error")
        || !value.as_object().at("error").is_string())
        return "(not a JSON error)";
    return std::string(value.as_object().at("error").as_string());
}

ApiError apiErrorOf(const std::string &body)
{
    ApiError out;
    std::error_code error;
    const json::value value = json::parse(body, error);
    const json::object *answer = error ? nullptr : value.if_object();
    const json::value *inner = answer ? answer->if_contains("error") : nullptr;
    if (!inner || !inner->is_object())
        return out;
    // A field that is absent, or neither a string nor null, keeps the "(missing)" default.
    const auto field = [&](const char *name, std::string &into) {
        const json::value *v = inner->as_object().if_contains(name);
        if (v && v->is_string())
            into = std::string(v->as_string());
        else if (v && v->is_null())
            into = "null";
    };
    field("message", out.message);
    field("type", out.type);
    field("code", out.code);
    return out;
}

} // namespace velloria::test
