/*
 * Tests RemoteConfigManager's parsing of max_tokens and its fetches through a RemoteConfigClient
 * against a loopback /config route. serve() changes the route's body and status under a mutex the
 * route handler also takes. fetch() attaches a fresh client for one fetch, waits for the callback
 * and detaches it again. The manager keeps its values across fetches and stores max_tokens in a
 * UserDefaults file inside the temp home.
 */
#include "ai/remote_config_manager.h"

#include "platform/net/http_client.h"
#include "platform/remote/remote_config_client.h"
#include "platform/system/user_defaults.h"

#include "loopback_server.h"
#include "message_capture.h"
#include "temp_home.h"
#include "wait.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <mutex>

using velloria::HttpClient;
using velloria::RemoteConfigClient;
using velloria::RemoteConfigManager;
using velloria::UserDefaults;
using velloria::test::LoopbackServer;
using velloria::test::MessageCapture;
using velloria::test::waitUntil;

namespace {

class RemoteConfigManagerTest : public ::testing::Test {
protected:
    RemoteConfigManagerTest()
    {
        server.get("/config", [this](const httplib::Request &, httplib::Response &res) {
            std::lock_guard lock(mutex);
            res.status = status;
            res.set_content(document, "application/json");
        });
        EXPECT_TRUE(server.start());
        // Set before any fetch, so a successful fetch can write max_tokens to the defaults file.
        manager.setUserDefaults(&defaults);
    }

    void serve(std::string json, int code = 200)
    {
        std::lock_guard lock(mutex);
        document = std::move(json);
        status = code;
    }

    // One fetch through a new client at `url` (the config server's by default); its outcome.
    bool fetch(const QString &url = {})
    {
        // The default {} is a null QString and picks the server's route. An explicit
        // QStringLiteral("") is empty but not null, so it is passed through as the address, which
        // the not-configured failure depends on.
        RemoteConfigClient client(http, url.isNull() ? server.url(QStringLiteral("/config")).toString()
                                                     : url);
        manager.setClient(&client);
        std::optional<bool> fetched;
        manager.fetchRemoteConfig([&](bool ok) { fetched = ok; });
        // The callback must never run before fetchRemoteConfig returns, even when the fetch fails
        // at once.
        EXPECT_FALSE(fetched) << "ended inside the call";
        EXPECT_TRUE(waitUntil([&] { return fetched.has_value(); }, 10000));
        // The client is local and dies on return, so the manager must not keep pointing at it.
        manager.setClient(nullptr);
        return fetched.value_or(false);
    }

    velloria::test::TempHome home;
    // Built from home, which is declared just above and so exists first.
    UserDefaults defaults{home.file(QStringLiteral("defaults.ini"))};
    LoopbackServer server;
    HttpClient http;
    RemoteConfigManager manager;
    std::mutex mutex;
    std::string document = "{}";
    int status = 200;
};

} // namespace

// Accepted input is at most one leading + or -, then ASCII digits only, across the full qint64
// range. Whitespace, decimals, exponents, hex, a lone or doubled sign, overflow in either
// direction, empty text and non-ASCII digits all give 1500.
TEST(RemoteConfigMaxTokens, TakesAnOptionalSignAndDigitsOnly)
{
    const struct {
        const char *text;
        qint64 value;
    } cases[] = {
        {"2000", 2000},
        {"+2000", 2000},
        {"-5", -5},
        {"0", 0},
        {"007", 7},
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()},
        {"20 00", 1500},
        {" 2000", 1500},
        {"2000\n", 1500},
        {"20.5", 1500},
        {"2e3", 1500},
        {"2000a", 1500},
        {"0x10", 1500},
        {"", 1500},
        {"+", 1500},
        {"-", 1500},
        {"+-5", 1500},
        {"9223372036854775808", 1500},
        {"-9223372036854775809", 1500},
        {"99999999999999999999", 1500},
        {"\xD9\xA3", 1500}, // an Arabic-Indic digit three
    };
    for (const auto &c : cases)
        EXPECT_EQ(RemoteConfigManager::parseMaxTokens(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST_F(RemoteConfigManagerTest, ASuccessfulFetchFillsEveryFieldAndTheUserDefault)
{
    serve(R"({"chatApi": "https://ai.example.org/text", "aiInvitationApi":
              "https://ai.example.org/generate", "max_tokens": "+2000"})");
    // Before any fetch the address is an empty optional and the limit is 1500.
    EXPECT_FALSE(manager.apiUrl());
    EXPECT_EQ(manager.max_tokens(), 1500);
    ASSERT_TRUE(fetch());
    EXPECT_EQ(manager.apiUrl(), u"https://ai.example.org/text");
    EXPECT_EQ(manager.aiInvitationApi(), u"https://ai.example.org/generate");
    EXPECT_EQ(manager.max_tokens(), 2000);
    // A second UserDefaults on the same file reads back 2000, so the limit was persisted, not just
    // held in memory.
    EXPECT_EQ(UserDefaults(home.file(QStringLiteral("defaults.ini")))
                  .value(QStringLiteral("max_tokens"))
                  .toLongLong(),
              2000);
}

TEST_F(RemoteConfigManagerTest, AMissingKeyIsTheEmptyTextAndAMissingLimitTheDefault)
{
    // A missing chatApi still counts as a value, an empty string rather than nullopt. A JSON
    // number for max_tokens is taken as well.
    serve(R"({"aiInvitationApi": "https://ai.example.org/generate", "max_tokens": 250})");
    ASSERT_TRUE(fetch());
    ASSERT_TRUE(manager.apiUrl());
    EXPECT_EQ(*manager.apiUrl(), QString());
    EXPECT_EQ(manager.max_tokens(), 250);

    // "20.5" fails the sign-and-digits rule, so the limit falls back to 1500 instead of keeping
    // 250.
    serve(R"({"chatApi": "https://ai.example.org/text", "max_tokens": "20.5"})");
    ASSERT_TRUE(fetch());
    EXPECT_EQ(manager.aiInvitationApi(), QString());
    EXPECT_EQ(manager.max_tokens(), 1500);
}

TEST_F(RemoteConfigManagerTest, AFailedFetchPrintsWhyAndChangesNothing)
{
    const struct {
        QString url;
        std::string document;
        int status;
        const char *why;
    } failures[] = {
        {QStringLiteral(""), "{}", 200, "The service address (configUrl) is not configured."},
        {QStringLiteral("http://config.example.org/config"), "{}", 200,
         "plain http:// is only allowed on this computer"},
        {QString(), "{}", 503, "with status 503"},
        {QString(), "[\"chatApi\"]", 200, "not a JSON object"},
        {QString(), "{\"chatApi\": ", 200, "not valid JSON"},
        {QStringLiteral("http://127.0.0.1:%1/config").arg(velloria::test::closedLoopbackPort()),
         "{}", 200, "the connection was refused"},
    };
    // Each failure must print exactly one line starting with the common prefix and containing its
    // reason, and must leave every field unset and the limit at 1500.
    for (const auto &f : failures) {
        serve(f.document, f.status);
        MessageCapture console;
        EXPECT_FALSE(fetch(f.url)) << f.why;
        ASSERT_EQ(console.lines().size(), 1) << f.why;
        const QString line = console.lines().front().message;
        EXPECT_TRUE(line.startsWith(u"Error fetching Remote Config: ")) << line.toStdString();
        EXPECT_TRUE(line.contains(QString::fromUtf8(f.why))) << line.toStdString();
        EXPECT_FALSE(manager.apiUrl());
        EXPECT_FALSE(manager.aiInvitationApi());
        EXPECT_EQ(manager.max_tokens(), 1500);
    }
    // No failed fetch wrote the limit to the defaults file.
    EXPECT_FALSE(defaults.contains(QStringLiteral("max_tokens")));

    serve(R"({"chatApi": "https://ai.example.org/text", "max_tokens": "700"})");
    ASSERT_TRUE(fetch());
    // A failure after a success keeps the earlier values rather than clearing them.
    serve("{}", 500);
    EXPECT_FALSE(fetch());
    EXPECT_EQ(manager.apiUrl(), u"https://ai.example.org/text");
    EXPECT_EQ(manager.max_tokens(), 700);
}

TEST_F(RemoteConfigManagerTest, WithoutAClientTheFetchFailsWithUnknownError)
{
    // With no client attached, the failure is still reported asynchronously, with a fixed reason.
    MessageCapture console;
    std::optional<bool> fetched;
    manager.fetchRemoteConfig([&](bool ok) { fetched = ok; });
    ASSERT_TRUE(waitUntil([&] { return fetched.has_value(); }));
    EXPECT_FALSE(*fetched);
    ASSERT_EQ(console.lines().size(), 1);
    EXPECT_EQ(console.lines().front().message, u"Error fetching Remote Config: Unknown error");
}

TEST_F(RemoteConfigManagerTest, FetchedValuesAreReusedWithinTheExpiration)
{
    serve(R"({"chatApi": "https://ai.example.org/text"})");
    RemoteConfigClient client(http, server.url(QStringLiteral("/config")).toString());
    manager.setClient(&client);
    // Both fetches use the same client; the second must succeed without a request, since the
    // server sees only one hit.
    for (int i = 0; i < 2; ++i) {
        std::optional<bool> fetched;
        manager.fetchRemoteConfig([&](bool ok) { fetched = ok; });
        ASSERT_TRUE(waitUntil([&] { return fetched.has_value(); }));
        EXPECT_TRUE(*fetched);
    }
    EXPECT_EQ(server.hits(), 1);
    EXPECT_EQ(manager.apiUrl(), u"https://ai.example.org/text");
}
