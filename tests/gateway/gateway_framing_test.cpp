/*
 * Checks how the running gateway frames HTTP requests and bounds its connections: endless chunk
 * lines, unclear body lengths, pipelined requests, clients that leave, connection caps by address
 * and overall, a low descriptor limit, and pictures sent to clients that do not read. Each test
 * starts the real gateway through the fixture and uses RawConnection for bytes an HTTP client
 * would not send. It then checks the status line, the gateway's log output, its resident memory,
 * and how many requests the fake provider received.
 */
#include "gateway_fixture.h"

#include <filesystem>
#include <fstream>
#include <thread>

namespace velloria::test {
namespace {

using GatewayFraming = GatewayFixture;

// 1 << 20 = 1,048,576 bytes.
constexpr std::size_t kMB = 1 << 20;

bool answeredWith(const std::string &answer, const std::string &status)
{
    // A prefix test at position 0, so status may be partial: "4" matches any 4xx answer, and an
    // empty answer never matches.
    return answer.rfind("HTTP/1.1 " + status, 0) == 0;
}

// The two cases open a chunk size with an extension, or a trailer, that never ends. Then 64 KiB
// pieces are sent for up to 200 MiB, so the gateway must refuse the line before it is complete.
TEST_F(GatewayFraming, EndlessChunkLinesAndTrailersAreRefusedWithinBoundedMemory)
{
    startGateway();
    const std::size_t before = gateway->residentBytes();
    const std::string head = "POST /text HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n";
    const struct {
        const char *what;
        std::string start;
    } cases[] = {
        {"a chunk extension", head + "1;a="},
        {"a trailer", head + "1\r\nx\r\n0\r\nX-Trailer: "},
    };
    for (const auto &c : cases) {
        RawConnection connection(gateway->port());
        connection.send(c.start);
        // sent below 200 MiB shows the sending stopped because an answer or close came, not
        // because every byte went out.
        const std::size_t sent = connection.sendWhileUnanswered(std::string(64 * 1024, 'a'), 200 * kMB);
        // Reads until the gateway closes, so received() holds its whole answer.
        connection.readUntil({});
        EXPECT_TRUE(answeredWith(connection.received(), "4")) << c.what << ": " << connection.received();
        EXPECT_LT(sent, 200 * kMB) << c.what;
    }
    // Growth under 16 MiB, against 200 MiB offered per case, shows the endless line was not
    // buffered.
    EXPECT_LT(gateway->residentBytes(), before + 16 * kMB);
    EXPECT_EQ(provider.requestCount(), 0u);
}

TEST_F(GatewayFraming, AnUnclearBodyLengthIsOne400AndNothingAfterIt)
{
    startGateway();
    const char *framings[] = {
        "Transfer-Encoding: gzip\r\n",
        "Transfer-Encoding: chunked, gzip\r\n",
        "Transfer-Encoding: chunked\r\nContent-Length: 4\r\n",
        "Content-Length: 4\r\nContent-Length: 5\r\n",
        "Content-Length: -1\r\n",
    };
    for (const char *framing : framings) {
        // Each body "0\r\n\r\n" could also read as an empty chunked body, and a health check
        // follows it on the same connection.
        const std::string answer =
            rawExchange(gateway->port(), std::string("POST /text HTTP/1.1\r\nHost: x\r\n") + framing
                                             + "\r\n0\r\n\r\nGET /healthz HTTP/1.1\r\nHost: x\r\n\r\n");
        EXPECT_TRUE(answeredWith(answer, "400")) << framing << answer;
        // Searching from position 1 skips the first status line; finding no second one shows the
        // gateway closed after the 400 instead of reading the health check.
        EXPECT_EQ(answer.find("HTTP/1.1", 1), std::string::npos) << framing << answer;
    }
    EXPECT_EQ(provider.requestCount(), 0u);
}

TEST_F(GatewayFraming, AClientThatLeavesWhileItsAnswerIsWorkedOnIsNoticedAtOnce)
{
    startGateway();
    // Requests sent together are answered in order: what comes during an answer waits its turn.
    const std::string pipelined =
        rawExchange(gateway->port(), "POST /text HTTP/1.1\r\nHost: x\r\nContent-Length: 9\r\n\r\nprompt=hi"
                                     "GET /healthz HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_TRUE(answeredWith(pipelined, "200")) << pipelined;
    // The first answer's body runs straight into the second status line, so the health check was
    // answered after the POST and not between.
    EXPECT_NE(pipelined.find("Hello, world!HTTP/1.1 200 OK\r\n"), std::string::npos) << pipelined;

    provider.setStall(std::chrono::seconds(30));
    {
        // The provider now stalls 30 s; the block waits until the provider has this second POST
        // (the count includes the pipelined one), then the destructor closes the socket mid-call.
        RawConnection connection(gateway->port());
        connection.send("POST /text HTTP/1.1\r\nHost: x\r\nContent-Length: 9\r\n\r\nprompt=hi");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (provider.requestCount() < 2 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        ASSERT_EQ(provider.requestCount(), 2u);
    }
    // The log line with status 0 must appear within 10 s, well before the stall ends, showing the
    // gateway saw the close while waiting on the provider.
    EXPECT_TRUE(gateway->waitForOutput("POST /text 0 ", 10000)) << gateway->output();
    EXPECT_NE(gateway->output().find("\"the client went away\""), std::string::npos) << gateway->output();
    provider.stop();
}

TEST_F(GatewayFraming, ConnectionsPastEitherCapAreTurnedAwayWithA503)
{
    // Caps of 5 overall and 3 per address: three connections fill one address, two more from other
    // addresses fill the total.
    startGateway([](GatewayProcess &g) {
        g.set("server", "max_connections", "5");
        g.set("server", "max_connections_per_address", "3");
    });
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 3; ++i)
        held.push_back(std::make_unique<RawConnection>(gateway->port(), "127.0.0.1"));
    // A fourth connection from the default address sends nothing and still gets a 503 with
    // Connection: close.
    const std::string perAddress = rawExchange(gateway->port(), "");
    EXPECT_TRUE(answeredWith(perAddress, "503")) << perAddress;
    EXPECT_NE(perAddress.find("Connection: close\r\n"), std::string::npos);
    // The body starts after the first blank line.
    EXPECT_EQ(errorOf(perAddress.substr(perAddress.find("\r\n\r\n") + 4)), "too many open connections; try again");

    for (const char *from : {"127.0.0.2", "127.0.0.3"})
        held.push_back(std::make_unique<RawConnection>(gateway->port(), from));
    // A new address passes the per-address cap, so this 503 comes from the overall cap of 5.
    RawConnection overall(gateway->port(), "127.0.0.4");
    overall.readUntil({});
    EXPECT_TRUE(answeredWith(overall.received(), "503")) << overall.received();

    // The held connections are still served, so turning others away did not harm them.
    for (const auto &connection : held) {
        connection->send("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n");
        EXPECT_TRUE(connection->readUntil("\r\n\r\n{\"status\":\"ok\"}"));
    }
    // A closed connection makes room again.
    held.erase(held.begin());
    std::string again;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Retried because the gateway may notice the freed connection only after a while.
    while (!answeredWith(again, "200") && std::chrono::steady_clock::now() < deadline)
        again = rawExchange(gateway->port(), "GET /healthz HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_TRUE(answeredWith(again, "200")) << again;
}

TEST_F(GatewayFraming, ATrustedProxysConnectionsCountOnlyInAll)
{
    // With loopback as a trusted proxy, four connections from it pass a per-address cap of 2, and
    // two from another address bring the total to the cap of 6.
    startGateway([](GatewayProcess &g) {
        g.set("server", "client_address_header", "X-Forwarded-For");
        g.set("server", "trusted_proxies", "127.0.0.1");
        g.set("server", "max_connections", "6");
        g.set("server", "max_connections_per_address", "2");
    });
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 4; ++i)
        held.push_back(std::make_unique<RawConnection>(gateway->port(), "127.0.0.1"));
    for (int i = 0; i < 2; ++i)
        held.push_back(std::make_unique<RawConnection>(gateway->port(), "127.0.0.2"));
    for (const auto &connection : held) {
        connection->send("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n");
        EXPECT_TRUE(connection->readUntil("{\"status\":\"ok\"}")) << connection->received();
    }
    // A seventh connection from the proxy gets a 503, so its connections still count toward the
    // overall cap.
    RawConnection overall(gateway->port(), "127.0.0.1");
    overall.readUntil({});
    EXPECT_TRUE(answeredWith(overall.received(), "503")) << overall.received();
}

TEST_F(GatewayFraming, ALowDescriptorLimitLowersTheCapAndLeavesRoomForTheProvider)
{
    // A provider that serves every connection at once.
    FakeProvider wide(32);
    ASSERT_TRUE(wide.start());
    // The 300 ms stall makes all 16 provider calls overlap.
    wide.setStall(std::chrono::milliseconds(300));
    startGateway([&](GatewayProcess &g) {
        g.setFileLimit(96);
        // A per-address cap of 1000 leaves only the cap derived from the descriptor limit in
        // force.
        g.set("server", "max_connections_per_address", "1000");
        g.set("upstream", "base_url", wide.baseUrl());
    });
    EXPECT_NE(gateway->output().find("at most 16 client connections: the descriptor limit is 96"), std::string::npos)
        << gateway->output();
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 16; ++i)
        held.push_back(std::make_unique<RawConnection>(gateway->port()));
    // The seventeenth connection is turned away at the cap logged above.
    const std::string turnedAway = rawExchange(gateway->port(), "");
    EXPECT_TRUE(answeredWith(turnedAway, "503")) << turnedAway;

    // Every connection at the cap reaches the provider at the same time.
    for (const auto &connection : held)
        connection->send("POST /text HTTP/1.1\r\nHost: x\r\nContent-Length: 9\r\n\r\nprompt=hi");
    // Every held connection must get its answer, so enough descriptors were left for 16 provider
    // sockets at once.
    for (const auto &connection : held) {
        EXPECT_TRUE(connection->readUntil("Hello, world!", 20000)) << connection->received();
        EXPECT_TRUE(answeredWith(connection->received(), "200")) << connection->received();
    }
    EXPECT_EQ(wide.requestCount(), 16u);
}

// Pictures go into the gateway's images folder, so storePicture needs startGateway to have run
// first.
class GatewayPictures : public GatewayFixture {
protected:
    static constexpr const char *kName = "0123456789abcdef0123456789abcdef.png";

    // A stored picture of `bytes` bytes: a PNG signature and a pattern.
    std::string storePicture(std::size_t bytes)
    {
        std::string picture("\x89PNG\r\n\x1a\n", 8);
        picture.reserve(bytes);
        // Byte i is i * 7 % 251 (byte 8 is 56), so a piece sent twice or out of order changes the
        // content and the comparison below fails.
        for (std::size_t i = picture.size(); i < bytes; ++i)
            picture += char(i * 7 % 251);
        std::filesystem::create_directories(gateway->imagesFolder());
        std::ofstream(gateway->imagesFolder() + "/" + kName, std::ios::binary) << picture;
        return picture;
    }
};

TEST_F(GatewayPictures, ClientsThatDoNotReadCostAFewPiecesEach)
{
    startGateway([](GatewayProcess &g) {
        // A burst of 100 keeps the 21 requests from one address clear of the address limit.
        g.set("limits", "address_burst", "100");
    });
    const std::string picture = storePicture(20 * kMB);
    const std::size_t before = gateway->residentBytes();
    std::vector<std::unique_ptr<RawConnection>> stalled;
    for (int i = 0; i < 20; ++i) {
        stalled.push_back(std::make_unique<RawConnection>(gateway->port()));
        stalled.back()->send(std::string("GET /images/") + kName + " HTTP/1.1\r\nHost: x\r\n\r\n");
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Each stalled client must have at least 64 KiB waiting unread, showing the gateway began
    // sending to all 20.
    const auto allStarted = [&] {
        for (const auto &connection : stalled) {
            if (connection->unread() < 64 * 1024)
                return false;
        }
        return true;
    };
    while (!allStarted() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_TRUE(allStarted());
    // Buffering every copy would need 20 × 20 MiB = 400 MiB; growth under 64 MiB shows each client
    // holds only a few pieces.
    EXPECT_LT(gateway->residentBytes(), before + 64 * kMB);

    const auto whole = client().Get(std::string("/images/") + kName);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->status, 200);
    EXPECT_EQ(whole->get_header_value("Content-Type"), "image/png");
    EXPECT_EQ(whole->get_header_value("Content-Length"), std::to_string(picture.size()));
    EXPECT_EQ(whole->get_header_value("X-Content-Type-Options"), "nosniff");
    EXPECT_TRUE(whole->body == picture) << "the picture came back different";
    EXPECT_LT(gateway->residentBytes(), before + 64 * kMB);
}

TEST_F(GatewayPictures, OnlyRegularFilesAreServedAndTheAddressLimitHolds)
{
    // A burst of 3 at one per minute lets three requests through and refuses the fourth.
    startGateway([](GatewayProcess &g) {
        g.set("limits", "address_per_minute", "1");
        g.set("limits", "address_burst", "3");
    });
    storePicture(1000);
    const std::string linked = "00000000000000000000000000000000.png";
    std::filesystem::create_symlink(gateway->imagesFolder() + "/" + kName, gateway->imagesFolder() + "/" + linked);
    const std::string folder = "11111111111111111111111111111111.png";
    std::filesystem::create_directory(gateway->imagesFolder() + "/" + folder);
    auto c = client();
    // The symlink and the folder have names of the same form but get 404. The fourth request gets
    // 429, so the two 404 answers counted toward the address limit.
    EXPECT_EQ(c.Get(std::string("/images/") + kName)->status, 200);
    EXPECT_EQ(c.Get("/images/" + linked)->status, 404);
    EXPECT_EQ(c.Get("/images/" + folder)->status, 404);
    EXPECT_EQ(c.Get(std::string("/images/") + kName)->status, 429);
}

} // namespace
} // namespace velloria::test
