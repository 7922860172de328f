#pragma once

#include "fake_provider.h"
#include "gateway_process.h"
#include "loopback_port.h"

#include <boost/json.hpp>
#include <gtest/gtest.h>
#include <httplib.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velloria::test {

// The real velloria-gateway in front of a FakeProvider, both on 127.0.0.1.
class GatewayFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(provider.start()); }

    // Starts the gateway after `configure` has adjusted its configuration.
    void startGateway(const std::function<void(GatewayProcess &)> &configure = {})
    {
        gateway = std::make_unique<GatewayProcess>(VELLORIA_GATEWAY_PATH, provider.baseUrl());
        if (configure)
            configure(*gateway);
        ASSERT_TRUE(gateway->start()) << gateway->output();
    }

    httplib::Client client() const
    {
        httplib::Client c("127.0.0.1", gateway->port());
        c.set_read_timeout(30, 0);
        return c;
    }

    httplib::Headers serviceKey() const
    {
        return {{"Authorization", std::string("Bearer ") + GatewayProcess::kServiceKey}};
    }

    FakeProvider provider;
    std::unique_ptr<GatewayProcess> gateway;
};

// A plain TCP connection to 127.0.0.1, for exchanges in steps and for bytes no HTTP client sends.
class RawConnection {
public:
    // from: the local address to connect from (any of 127.0.0.0/8); the default is 127.0.0.1.
    explicit RawConnection(int port, const char *from = nullptr);
    ~RawConnection();
    RawConnection(const RawConnection &) = delete;
    RawConnection &operator=(const RawConnection &) = delete;

    void send(const std::string &bytes);
    // Reads until what has come contains `text` (true), or the connection closes or the time-out
    // passes (false). An empty `text` reads until the close.
    bool readUntil(const std::string &text, int timeoutMs = 10000);
    const std::string &received() const { return m_received; }
    // Sends `piece` again and again until `total` bytes are sent, or something comes back, or the
    // connection fails; the bytes sent.
    std::size_t sendWhileUnanswered(const std::string &piece, std::size_t total);
    // Bytes that have come and are not read yet.
    std::size_t unread() const;

private:
    int m_fd = -1;
    std::string m_received;
};

// Sends these bytes as they are and returns all that comes back until the gateway closes the
// connection (or the time-out passes).
std::string rawExchange(int port, const std::string &bytes, int timeoutMs = 10000);

// The "content" of every chat event in a server-sent event stream, in order.
std::vector<std::string> streamedContents(const std::string &stream);

// The "error" text of a JSON error answer, or "(not a JSON error)".
std::string errorOf(const std::string &body);

// The error of an OpenAI-style error answer, {"error": {"message", "type", "code"}}; every
// field "(missing)" when the body is not one, and `code` "null" when it is null.
struct ApiError {
    std::string message = "(missing)";
    std::string type = "(missing)";
    std::string code = "(missing)";
};
ApiError apiErrorOf(const std::string &body);

} // namespace velloria::test
