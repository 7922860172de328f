/*
 * End-to-end tests that run the gateway as a separate process. The fixture gives startGateway,
 * whose optional lambda sets INI values and environment variables before the start. It also gives
 * a FakeProvider that scripts text and picture answers and records each request, plus two kinds of
 * client: client() for ordinary HTTP, and rawExchange and RawConnection for exact bytes on the
 * wire. Each test scripts the provider, starts the gateway and talks to it. It then checks the
 * answer and, through provider.requests(), what reached the provider, and sometimes the gateway's
 * log output or its images folder. Error bodies are read with errorOf and apiErrorOf, whose
 * placeholder results the tests treat as failure.
 */
#include "gateway_fixture.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

namespace velloria::test {
namespace {

namespace json = boost::json;

using GatewayEndpoints = GatewayFixture;

TEST_F(GatewayEndpoints, ConfigAnswersItsOwnServicesUnlessTold)
{
    // With no overrides, /config names the gateway's own /text and /generate addresses, and gives
    // max_tokens as the string "1500".
    startGateway();
    auto answer = client().Get("/config");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->get_header_value("Content-Type"), "application/json");
    const json::object config = json::parse(answer->body).as_object();
    EXPECT_EQ(config.at("chatApi").as_string(), gateway->url("/text"));
    EXPECT_EQ(config.at("aiInvitationApi").as_string(), gateway->url("/generate"));
    EXPECT_EQ(config.at("max_tokens").as_string(), "1500");
    // The gateway is stopped before it starts again with other settings.
    gateway->stop();

    // An explicit chatApi is passed on as given, aiInvitationApi is built from public_url with its
    // trailing slash dropped, and the environment's max tokens replaces the default.
    startGateway([](GatewayProcess &g) {
        g.set("config", "chatApi", "https://texts.example/text");
        g.set("server", "public_url", "https://gateway.example/");
        g.setEnv("VELLORIA_GATEWAY_CONFIG_MAX_TOKENS", "900");
    });
    answer = client().Get("/config");
    ASSERT_TRUE(answer);
    const json::object told = json::parse(answer->body).as_object();
    EXPECT_EQ(told.at("chatApi").as_string(), "https://texts.example/text");
    EXPECT_EQ(told.at("aiInvitationApi").as_string(), "https://gateway.example/generate");
    EXPECT_EQ(told.at("max_tokens").as_string(), "900");
}

TEST_F(GatewayEndpoints, TextSendsOnePromptAndAnswersPlainText)
{
    // The answer comes in three pieces, which the gateway must join into one plain-text body.
    provider.setPieces({"Dear ", "friends, ", "caf\xc3\xa9 \xf0\x9f\x8e\x89"});
    startGateway();
    // The app adds no header of its own: the form comes with and without a Content-Type.
    const std::string body = "prompt=1%2B1%20%26%20caf%C3%A9%20%F0%9F%8E%89";
    for (const bool withType : {false, true}) {
        const std::string type = withType ? "Content-Type: application/x-www-form-urlencoded\r\n" : "";
        // A raw socket makes the request carry exactly these headers, with no Content-Type unless
        // one is added.
        const std::string answer = rawExchange(
            gateway->port(), "POST /text HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" + type
                                 + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
        EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << answer;
        EXPECT_NE(answer.find("Content-Type: text/plain; charset=utf-8\r\n"), std::string::npos);
        EXPECT_EQ(answer.substr(answer.find("\r\n\r\n") + 4), "Dear friends, caf\xc3\xa9 \xf0\x9f\x8e\x89");
    }

    // Both rounds sent the same prompt, so the first recorded request stands for both.
    const ProviderRequest sent = provider.requests().at(0);
    EXPECT_EQ(sent.path, "/v1/chat/completions");
    EXPECT_EQ(sent.authorization, std::string("Bearer ") + GatewayProcess::kProviderKey);
    const json::object request = json::parse(sent.body).as_object();
    EXPECT_EQ(request.at("model").as_string(), "gateway-chat-model");
    EXPECT_EQ(request.at("max_tokens").as_int64(), 1500);
    // The stream flag is absent or false, so the provider is asked for one whole answer.
    EXPECT_FALSE(request.contains("stream") && request.at("stream").as_bool());
    const json::array &messages = request.at("messages").as_array();
    // Exactly one user message is sent, with nothing added before it.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].at("role").as_string(), "user");
    EXPECT_EQ(messages[0].at("content").as_string(), "1+1 & caf\xc3\xa9 \xf0\x9f\x8e\x89");
}

TEST_F(GatewayEndpoints, AsksForTheBodyOfAClientThatExpectsToBeAsked)
{
    provider.setPieces({"Dear friends"});
    startGateway();
    // The body is 7 + 2000 = 2007 bytes. The Expect header means the gateway must answer 100
    // Continue before the client sends it.
    const std::string body = "prompt=" + std::string(2000, 'a');
    RawConnection connection(gateway->port());
    connection.send("POST /text HTTP/1.1\r\nHost: x\r\nConnection: close\r\nExpect: 100-continue\r\n"
                    "Content-Length: "
                    + std::to_string(body.size()) + "\r\n\r\n");
    // Headers only are sent so far; the interim answer must arrive without the body.
    ASSERT_TRUE(connection.readUntil("\r\n\r\n")) << "nothing came before the body was sent";
    EXPECT_EQ(connection.received(), "HTTP/1.1 100 Continue\r\n\r\n");

    connection.send(body);
    connection.readUntil({});
    // received() holds everything read so far, and the 25 bytes skipped are the interim "HTTP/1.1
    // 100 Continue\r\n\r\n".
    const std::string answer = connection.received().substr(25);
    EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << answer;
    EXPECT_EQ(answer.substr(answer.find("\r\n\r\n") + 4), "Dear friends");
}

TEST_F(GatewayEndpoints, AnswersEveryClientOfABurst)
{
    // All 200 clients share one address, and the default per-address cap of 64 would refuse most
    // of them.
    startGateway([](GatewayProcess &g) { g.set("server", "max_connections_per_address", "1000"); });
    // Connected before the gateway gets to them, so several wait in its queue at once.
    std::vector<std::unique_ptr<RawConnection>> clients;
    // Every client connects and sends before any answer is read.
    for (int i = 0; i < 200; ++i) {
        clients.push_back(std::make_unique<RawConnection>(gateway->port()));
        clients.back()->send("GET /healthz HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    }
    int answered = 0;
    // Answers are read in connection order; fewer than 200 means some client got no answer or a
    // non-200 one.
    for (const auto &client : clients) {
        client->readUntil({});
        answered += client->received().rfind("HTTP/1.1 200 OK\r\n", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(answered, 200);
}

TEST_F(GatewayEndpoints, GenerateStoresTheCheckedPictureAndServesIt)
{
    using Answer = FakeProvider::ImageAnswer;
    // Each case gives how the provider returns the picture, inline base64 or by URL, and the bytes
    // and type the gateway must serve back.
    const struct {
        Answer answer;
        const std::string &bytes;
        const char *type;
    } cases[] = {
        {Answer::Base64Png, FakeProvider::pngBytes(), "image/png"},
        {Answer::UrlPng, FakeProvider::pngBytes(), "image/png"},
        {Answer::Base64Jpeg, FakeProvider::jpegBytes(), "image/jpeg"},
    };
    // The fake provider's picture address is on this machine.
    startGateway([](GatewayProcess &g) { g.set("upstream", "allow_private_picture_hosts", "true"); });
    const std::regex address("http://127\\.0\\.0\\.1:" + std::to_string(gateway->port())
                             + "(/images/[0-9a-f]{32}\\.png)");
    std::set<std::string> names;
    for (const auto &c : cases) {
        provider.setImageAnswer(c.answer);
        // An empty content type sends the form the way the app does, with no Content-Type.
        const auto answer = client().Post("/generate", "prompt=A%20wedding%20in%20spring", "");
        ASSERT_TRUE(answer);
        ASSERT_EQ(answer->status, 200) << answer->body;
        const json::array paths = json::parse(answer->body).at("imgpath").as_array();
        ASSERT_EQ(paths.size(), 1u);
        const std::string path(paths[0].as_string());
        std::smatch match;
        ASSERT_TRUE(std::regex_match(path, match, address)) << path;
        // Names are collected so the three pictures can be shown to be distinct.
        names.insert(match[1]);

        const auto picture = client().Get(match[1].str());
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->status, 200);
        EXPECT_EQ(picture->body, c.bytes);
        EXPECT_EQ(picture->get_header_value("Content-Type"), c.type);
        // Pictures are served as cacheable for 31536000 seconds, which is one year.
        EXPECT_EQ(picture->get_header_value("Cache-Control"), "public, max-age=31536000, immutable");
    }
    EXPECT_EQ(names.size(), 3u) << "every picture has a name of its own";

    // The first recorded request is the generation for the first case.
    const ProviderRequest sent = provider.requests().at(0);
    EXPECT_EQ(sent.path, "/v1/images/generations");
    const json::object request = json::parse(sent.body).as_object();
    EXPECT_EQ(request.at("model").as_string(), "gateway-image-model");
    EXPECT_EQ(request.at("prompt").as_string(), "A wedding in spring");
    // Nothing half-written is left beside the pictures.
    std::size_t files = 0;
    for (const auto &entry : std::filesystem::directory_iterator(gateway->imagesFolder())) {
        // A name starting with '.' would be left beside the pictures; three files means one per
        // case.
        EXPECT_NE(entry.path().filename().string().front(), '.');
        ++files;
    }
    EXPECT_EQ(files, 3u);
}

TEST_F(GatewayEndpoints, GenerateRefusesWhatIsNoPicture)
{
    startGateway();
    // Both bad answers must give 502 with a JSON error, and no file may be stored.
    for (const auto answer : {FakeProvider::ImageAnswer::NotAPicture, FakeProvider::ImageAnswer::NoData}) {
        provider.setImageAnswer(answer);
        const auto reply = client().Post("/generate", "prompt=cake", "application/x-www-form-urlencoded");
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 502);
        EXPECT_NE(errorOf(reply->body), "(not a JSON error)");
    }
    EXPECT_TRUE(std::filesystem::is_empty(gateway->imagesFolder()));
}

TEST_F(GatewayEndpoints, PictureAddressesMustBeHttpsAndPublicUnlessAllowed)
{
    provider.setImageAnswer(FakeProvider::ImageAnswer::UrlPng);
    startGateway();
    const std::string https = "https://127.0.0.1:" + std::to_string(provider.port()) + "/files/picture.png";
    for (const std::string &url : {std::string(), https}) {
        provider.setPictureUrl(url);
        const auto answer = client().Post("/generate", "prompt=cake", "");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 502) << url;
        EXPECT_EQ(errorOf(answer->body), "the AI provider's picture is at an address that is not allowed");
    }
    EXPECT_TRUE(gateway->waitForOutput("\"picture address not https\""));
    // Refused before connecting: no TLS error, since no connection was made.
    EXPECT_TRUE(gateway->waitForOutput("\"picture address not allowed: refused address 127.0.0.1\""))
        << gateway->output();
    // Only the two generations reached the provider; neither picture address was fetched.
    EXPECT_EQ(provider.requestCount(), 2u) << "only the two generations reached the provider";
    EXPECT_TRUE(std::filesystem::is_empty(gateway->imagesFolder()));
}

TEST_F(GatewayEndpoints, APictureAddressRedirectsThreeTimesAtMost)
{
    provider.setImageAnswer(FakeProvider::ImageAnswer::UrlPng);
    startGateway([](GatewayProcess &g) { g.set("upstream", "allow_private_picture_hosts", "true"); });
    // A chain of three redirects is followed to the picture.
    provider.setPictureUrl(provider.redirectingUrl(3));
    const auto three = client().Post("/generate", "prompt=cake", "");
    ASSERT_TRUE(three);
    EXPECT_EQ(three->status, 200) << three->body;

    provider.setPictureUrl(provider.redirectingUrl(4));
    const std::size_t before = provider.requestCount();
    const auto four = client().Post("/generate", "prompt=cake", "");
    ASSERT_TRUE(four);
    EXPECT_EQ(four->status, 502);
    EXPECT_EQ(errorOf(four->body), "the AI provider's picture is at an address that is not allowed");
    const std::vector<ProviderRequest> requests = provider.requests();
    // Five new requests are the generation and four chain addresses; the fourth redirect is
    // refused, so the picture is never fetched. The chain counts down, so the last address reached
    // is redirect/1.
    EXPECT_EQ(requests.size() - before, 5u) << "the generation and four addresses; never the picture";
    EXPECT_EQ(requests.back().path, "/files/redirect/1");
}

TEST_F(GatewayEndpoints, ErrorsUnderV1HaveTheApiShapeAndTheAppsEndpointsThePlainOne)
{
    startGateway();
    // A raw header line carrying the valid service key.
    const std::string key = std::string("Authorization: Bearer ") + GatewayProcess::kServiceKey + "\r\n";
    const struct {
        const char *line;
        bool withKey;
        int status;
        const char *type; // null: the app's plain shape
        const char *code;
    } cases[] = {
        {"GET /v1/models", false, 404, "invalid_request_error", "not_found"},
        {"GET /v1/chat/completions", false, 405, "invalid_request_error", "null"},
        {"POST /v1/chat/completions", false, 401, "invalid_request_error", "invalid_api_key"},
        {"POST /v1/chat/completions", true, 400, "invalid_request_error", "null"},
        {"GET /nothing", false, 404, nullptr, nullptr},
        {"GET /text", false, 405, nullptr, nullptr},
        {"POST /text", false, 400, nullptr, nullptr},
        {"POST /generate", false, 400, nullptr, nullptr},
        {"GET /images/0123456789abcdef0123456789abcdef.png", false, 404, nullptr, nullptr},
    };
    for (const auto &c : cases) {
        // Every request carries the two-byte body "{}", even GET. Under /v1 a request without a
        // key gets 401 before its body is looked at, while with the key "{}" gets 400.
        const std::string answer =
            rawExchange(gateway->port(), std::string(c.line) + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                                             + (c.withKey ? key : "") + "Content-Length: 2\r\n\r\n{}");
        EXPECT_EQ(answer.rfind("HTTP/1.1 " + std::to_string(c.status), 0), 0u) << c.line << "\n" << answer;
        const std::string body = answer.substr(answer.find("\r\n\r\n") + 4);
        if (c.type) {
            const ApiError error = apiErrorOf(body);
            EXPECT_NE(error.message, "(missing)") << c.line;
            EXPECT_EQ(error.type, c.type) << c.line;
            EXPECT_EQ(error.code, c.code) << c.line;
        } else {
            EXPECT_NE(errorOf(body), "(not a JSON error)") << c.line << " " << body;
        }
    }
}

TEST_F(GatewayEndpoints, RequestsFromOtherWebOriginsAre403)
{
    startGateway([](GatewayProcess &g) { g.set("server", "allowed_origins", "https://cards.example"); });
    const std::string question = R"({"messages":[{"role":"user","content":"Hi"}]})";
    auto c = client();
    // A foreign origin on the app's endpoint gets 403 with the plain error shape.
    const auto text = c.Post("/text", {{"Origin", "https://spender.example"}}, "prompt=hi", "");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->status, 403);
    EXPECT_EQ(errorOf(text->body), "requests from this web origin are not allowed");
    httplib::Headers headers = serviceKey();
    // The literal origin "null" is refused on the API even with a valid key, with the API error
    // type permission_error.
    headers.emplace("Origin", "null");
    const auto chat = c.Post("/v1/chat/completions", headers, question, "application/json");
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->status, 403);
    EXPECT_EQ(apiErrorOf(chat->body).type, "permission_error");
    // Neither refused request reached the provider.
    EXPECT_EQ(provider.requestCount(), 0u);

    EXPECT_EQ(c.Post("/text", {{"Origin", "https://cards.example"}}, "prompt=hi", "")->status, 200);
    // A request with no Origin header passes, as the app's requests do.
    EXPECT_EQ(c.Post("/text", "prompt=hi", "")->status, 200) << "the app sends no Origin";
}

TEST_F(GatewayEndpoints, OldPicturesAreSweptWhenItStarts)
{
    // The process is built directly instead of through startGateway, so files can be placed in its
    // images folder before it starts.
    gateway = std::make_unique<GatewayProcess>(VELLORIA_GATEWAY_PATH, provider.baseUrl());
    gateway->set("server", "images_max_age_hours", "24");
    std::filesystem::create_directories(gateway->imagesFolder());
    // put writes a file and sets its modification time back by the given age.
    const auto put = [&](const std::string &name, std::chrono::hours age) {
        const std::string path = gateway->imagesFolder() + "/" + name;
        std::ofstream(path) << "picture";
        std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - age);
    };
    // Both names have the shape of stored pictures: 32 hex characters and .png.
    const std::string old = std::string(32, 'a') + ".png";
    const std::string recent = std::string(32, 'b') + ".png";
    // 25 hours is past the 24-hour limit and 23 hours is within it.
    put(old, std::chrono::hours(25));
    put(recent, std::chrono::hours(23));
    ASSERT_TRUE(gateway->start()) << gateway->output();
    // The sweep may finish after start returns, so the test polls for up to 10 seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::filesystem::exists(gateway->imagesFolder() + "/" + old) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_FALSE(std::filesystem::exists(gateway->imagesFolder() + "/" + old));
    EXPECT_TRUE(std::filesystem::exists(gateway->imagesFolder() + "/" + recent));
}

TEST_F(GatewayEndpoints, ImagesServeOnlyStoredNamesAndOtherPathsAreJsonErrors)
{
    startGateway();
    // A file in the gateway's folder that the traversal cases try to reach.
    std::ofstream(gateway->folder() + "/secret.png") << "not for clients";
    const struct {
        const char *method;
        const char *path;
        int status;
    } cases[] = {
        {"GET", "/images/0123456789abcdef0123456789abcdef.png", 404},
        {"GET", "/images/../secret.png", 404},
        {"GET", "/images/%2e%2e/secret.png", 404},
        {"GET", "/nothing", 404},
        {"GET", "/text", 405},
        {"POST", "/config", 405},
        {"GET", "/healthz", 200},
    };
    for (const auto &c : cases) {
        const std::string answer = rawExchange(gateway->port(), std::string(c.method) + " " + c.path
                                                                    + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                                                                      "Content-Length: 0\r\n\r\n");
        EXPECT_EQ(answer.rfind("HTTP/1.1 " + std::to_string(c.status), 0), 0u) << c.path << "\n" << answer;
        const std::string body = answer.substr(answer.find("\r\n\r\n") + 4);
        // Every answer other than 200 must carry a JSON error body.
        if (c.status != 200) {
            EXPECT_NE(errorOf(body), "(not a JSON error)") << c.path;
        }
    }
}

TEST_F(GatewayEndpoints, LogsOneLinePerRequestWithoutPromptsOrKeys)
{
    // A marker that is easy to search for in the log.
    const std::string secretPrompt = "MarkerPromptZebra";
    startGateway();
    auto c = client();
    c.Post("/text", "prompt=" + secretPrompt, "");
    // This generation is expected to be refused with 400, and its prompt still must not be logged.
    c.Post("/generate", "prompt=" + secretPrompt + "%20sex", "");
    // The prompt in the query string must not be logged either; the logged path is /text without
    // its query.
    c.Post("/text?prompt=" + secretPrompt, "prompt=x", "");
    c.Post("/v1/chat/completions", serviceKey(),
           R"({"messages":[{"role":"user","content":")" + secretPrompt + R"("}],"stream":true})",
           "application/json");
    // A wrong key containing the marker gets 401 and must not appear in the log.
    c.Post("/v1/chat/completions", {{"Authorization", "Bearer wrong-" + secretPrompt}}, "{}", "application/json");
    // After SIGTERM the process must exit with code 0.
    EXPECT_EQ(gateway->stop(), 0) << "SIGTERM stops it cleanly";

    const std::string log = gateway->output();
    EXPECT_EQ(log.find(secretPrompt), std::string::npos) << log;
    EXPECT_EQ(log.find(GatewayProcess::kServiceKey), std::string::npos) << log;
    EXPECT_EQ(log.find(GatewayProcess::kProviderKey), std::string::npos) << log;
    // Each request line has a timestamp ending in Z, the method, the path (group 2), a three-digit
    // status (group 3), a duration in ms with one decimal, and a final number.
    const std::regex line(R"(\n\S+Z (GET|POST) (/\S*) (\d{3}) \d+\.\dms \d+)");
    std::vector<std::string> seen;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
        seen.push_back((*it)[2].str() + " " + (*it)[3].str());
    // The lines come in the order the requests were sent, each with its status and the query
    // dropped from the path.
    EXPECT_EQ(seen, (std::vector<std::string>{"/text 200", "/generate 400", "/text 200",
                                              "/v1/chat/completions 200", "/v1/chat/completions 401"}))
        << log;
}

} // namespace
} // namespace velloria::test
