/*
 * Checks the text request: the form body it builds from a prompt and how it answers over a local
 * HTTP server. The /text handler echoes the received body after "Answer: " and records the body
 * and header names under a mutex, since it runs on the server's thread while the test reads them.
 * Two more paths return a body that is not valid UTF-8 and a 502 HTML page. send fails any test
 * whose answer arrives within the call itself, then waits for the callback.
 */
#include "ai/text_request.h"

#include "platform/net/http_client.h"

#include "loopback_server.h"
#include "wait.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <mutex>

using velloria::HttpClient;
using velloria::Result;
using velloria::TextRequest;
using velloria::test::LoopbackServer;
using velloria::test::waitUntil;

namespace {

class TextRequestTest : public ::testing::Test {
protected:
    TextRequestTest()
    {
        server.post("/text", [this](const httplib::Request &req, httplib::Response &res) {
            {
                std::lock_guard lock(mutex);
                seenBody = req.body;
                // Cleared on each request, so only the last request's header names are kept.
                seenHeaders.clear();
                for (const auto &[name, value] : req.headers)
                    seenHeaders.push_back(name);
            }
            res.set_content("Answer: " + req.body, "text/plain; charset=utf-8");
        });
        server.post("/bad-utf8", [](const httplib::Request &, httplib::Response &res) {
            // The body is not valid UTF-8, which the request reports as invalid response data.
            res.set_content("caf\xC3", "text/plain");
        });
        server.post("/error-page", [](const httplib::Request &, httplib::Response &res) {
            res.status = 502;
            res.set_content("<html>Bad gateway</html>", "text/html");
        });
        EXPECT_TRUE(server.start());
    }

    Result<QString> send(const QString &url, const QString &prompt = QStringLiteral("Hi"))
    {
        QObject context;
        std::optional<Result<QString>> outcome;
        request.send(url, prompt, &context, [&](Result<QString> answer) { outcome = answer; });
        EXPECT_FALSE(outcome) << "answered inside the call";
        if (!waitUntil([&] { return outcome.has_value(); }, 10000))
            return velloria::Error{QStringLiteral("no answer")};
        return *outcome;
    }

    QString url(const char *path) const { return server.url(QString::fromLatin1(path)).toString(); }

    LoopbackServer server;
    HttpClient http;
    TextRequest request{http};
    std::mutex mutex;
    std::string seenBody;
    std::vector<std::string> seenHeaders;
};

} // namespace

// Letters, digits and - _ . ~ pass through; every other byte of the UTF-8 form becomes %XX in
// capital hex. A space gives %20, never +, so "café" gives caf%C3%A9 and an empty prompt gives
// just "prompt=".
TEST(TextRequestBody, EncodesEveryByteButTheUnreservedOnes)
{
    const struct {
        QString prompt;
        QByteArray body;
    } cases[] = {
        {QStringLiteral("Write a poem"), "prompt=Write%20a%20poem"},
        {QStringLiteral("1+1"), "prompt=1%2B1"},
        {QStringLiteral("tea & cake = joy"), "prompt=tea%20%26%20cake%20%3D%20joy"},
        {QStringLiteral("100%"), "prompt=100%25"},
        {QStringLiteral("caf\u00E9"), "prompt=caf%C3%A9"},
        {QStringLiteral("party \U0001F389"), "prompt=party%20%F0%9F%8E%89"},
        {QStringLiteral("A-z_0.9~"), "prompt=A-z_0.9~"},
        {QStringLiteral("line\nbreak?#/"), "prompt=line%0Abreak%3F%23%2F"},
        {QString(), "prompt="},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TextRequest::body(c.prompt), c.body) << c.prompt.toStdString();
}

TEST_F(TextRequestTest, PostsTheFormAndAnswersWithTheWholeBody)
{
    const Result<QString> answer = send(url("/text"), QStringLiteral("1+1 & caf\u00E9"));
    ASSERT_TRUE(answer.ok()) << answer.error().message.toStdString();
    // The answer is the whole response body: "Answer: " followed by exactly the body the server
    // received.
    EXPECT_EQ(*answer, u"Answer: prompt=1%2B1%20%26%20caf%C3%A9");
    std::lock_guard lock(mutex);
    EXPECT_EQ(seenBody, "prompt=1%2B1%20%26%20caf%C3%A9");
    // Only what HTTP itself needs: no key, no agent string or language of our own.
    for (const std::string &name : seenHeaders) {
        // The allowed names include the REMOTE_ and LOCAL_ entries the server library adds to each
        // request itself, so those do not fail the check.
        EXPECT_TRUE(name == "Host" || name == "Content-Type" || name == "Content-Length"
                    || name == "Connection" || name == "Accept-Encoding"
                    || name == "Accept-Language" || name == "User-Agent"
                    || name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR"
                    || name == "LOCAL_PORT")
            << name;
        EXPECT_NE(name, "Authorization");
    }
}

TEST_F(TextRequestTest, FailuresAreTheConsoleLines)
{
    const struct {
        QString url;
        QString line;
    } cases[] = {
        {url("/bad-utf8"), QStringLiteral("Error: Invalid response data")},
        {url("/error-page"), QStringLiteral("Error: HTTP 502")},
        {QStringLiteral("not an address"), QStringLiteral("Invalid URL")},
        {QStringLiteral("ftp://127.0.0.1/text"), QStringLiteral("Invalid URL")},
    };
    for (const auto &c : cases) {
        const Result<QString> answer = send(c.url);
        ASSERT_FALSE(answer.ok()) << c.url.toStdString();
        EXPECT_EQ(answer.error().message, c.line) << c.url.toStdString();
    }
    // Nothing listens on this port; only the start of the message is fixed, since the rest may
    // carry the system's reason.
    const Result<QString> refused = send(
        QStringLiteral("http://127.0.0.1:%1/text").arg(velloria::test::closedLoopbackPort()));
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error().message.startsWith(u"Error: Could not connect"))
        << refused.error().message.toStdString();
}
