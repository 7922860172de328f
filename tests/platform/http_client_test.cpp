/*
 * Tests HttpClient against a local cpp-httplib server whose routes give plain answers, echo
 * requests back, return any status, stall, trickle, or send fixed or chunked bodies of a chosen
 * length. The fixture helpers send a request, then spin the Qt event loop until the callback runs,
 * and they require that it never runs inside the call itself. Gate holds /slow and /trickle open
 * until a test or the fixture's destructor opens it. chunkedSent and chunkedDone let a test see
 * how far the server got after the client gave up. The tests cover statuses, whole-request
 * deadlines, body caps checked by Content-Length and by counting, streaming, bad addresses, file
 * URLs, downloads to temp files, and callbacks dropped when their context or client is destroyed.
 */
#include "platform/net/http_client.h"

#include "gate.h"
#include "loopback_server.h"
#include "temp_home.h"
#include "wait.h"

#include <httplib.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

using velloria::Error;
using velloria::HttpClient;
using velloria::HttpRequest;
using velloria::HttpResponse;
using velloria::Result;
using velloria::test::Gate;
using velloria::test::LoopbackServer;
using velloria::test::waitUntil;
using namespace std::chrono_literals;

namespace {

// Points QDir::tempPath() at a folder of the test, so leftover downloads can be seen.
class TempPathOverride {
public:
    // The old TMPDIR value is saved here and put back in the destructor. On Unix, QDir::tempPath()
    // follows TMPDIR, so downloads made in the meantime land in the test's folder.
    explicit TempPathOverride(const QString &dir) : m_old(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", QFile::encodeName(dir));
    }
    ~TempPathOverride() { qputenv("TMPDIR", m_old); }

private:
    QByteArray m_old;
};

class HttpClientTest : public ::testing::Test {
protected:
    HttpClientTest()
    {
        // The handlers registered here run on the server's threads while the client runs on the
        // test thread. The ones that capture this share gate and the counters below.
        server.get("/hello", [](const httplib::Request &, httplib::Response &res) {
            res.set_header("X-Greeting", "hi");
            res.set_content("hello", "text/plain");
        });
        server.post("/echo", [](const httplib::Request &req, httplib::Response &res) {
            res.set_header("X-Seen-Type", req.get_header_value("Content-Type"));
            res.set_header("X-Seen-Token", req.get_header_value("X-Token"));
            res.set_content(req.body, "application/octet-stream");
        });
        server.get(R"(/status/(\d+))", [](const httplib::Request &req, httplib::Response &res) {
            // matches[1] holds the digits in the path, so /status/404 answers with status 404.
            res.status = std::stoi(req.matches[1]);
            res.set_content("status page", "text/plain");
        });
        server.get("/slow", [this](const httplib::Request &, httplib::Response &res) {
            // The handler waits until the gate opens, for at most 10 s. A client with a 300 ms
            // deadline therefore gives up first.
            gate.waitFor(10s);
            res.set_content("late", "text/plain");
        });
        // Keeps sending a byte every 50 ms, so only a whole-request deadline ends it.
        server.get("/trickle", [this](const httplib::Request &, httplib::Response &res) {
            // Each call writes one byte and then waits 50 ms. A failed write means the client has
            // gone, and returning false stops the provider.
            res.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink &sink) {
                if (!sink.write("x", 1))
                    return false;
                // A true result from waitFor means the gate opened, which ends the body. Until
                // then the server never goes silent long enough to trip a read timeout.
                if (gate.waitFor(50ms))
                    sink.done();
                return true;
            });
        });
        server.get(R"(/fixed/(\d+))", [](const httplib::Request &req, httplib::Response &res) {
            // The whole body is set up front, so its length goes out as Content-Length. For
            // example, /fixed/16385 announces 16385 bytes.
            res.set_content(std::string(std::stoul(req.matches[1]), 'a'), "text/plain");
        });
        server.get(R"(/chunked/(\d+))", [this](const httplib::Request &req,
                                                 httplib::Response &res) {
            const size_t total = std::stoul(req.matches[1]);
            // These flags are reset for each request, so a test sees only the most recent chunked
            // response.
            chunkedDone = false;
            res.set_chunked_content_provider(
                "text/plain",
                [this, total](size_t offset, httplib::DataSink &sink) {
                    // Pieces are at most 16 KiB. For a total of 16385 the first call sends 16384
                    // bytes and the second sends 1.
                    const std::string piece(std::min<size_t>(16 * 1024, total - offset), 'b');
                    if (!sink.write(piece.data(), piece.size()))
                        return false;
                    chunkedSent += piece.size();
                    // The body ends only when offset plus this piece reaches the total. A client
                    // that stops earlier makes the write above fail instead.
                    if (offset + piece.size() == total)
                        sink.done();
                    return true;
                },
                [this](bool) { chunkedDone = true; });
        });
        EXPECT_TRUE(server.start());
    }

    // The gate opens before the members are destroyed. Handlers still blocked in waitFor then
    // return at once instead of running out their 10 s.
    ~HttpClientTest() override { gate.open(); }

    // Sends and spins the event loop until the answer; the answer must never come inside the call.
    Result<HttpResponse> send(const HttpRequest &request)
    {
        // The context is a stack object that lives until this helper returns. That covers the wait
        // below.
        QObject context;
        std::optional<Result<HttpResponse>> outcome;
        client.send(request, &context, [&](Result<HttpResponse> result) { outcome = result; });
        // If outcome were already set here, the callback would have run synchronously, and callers
        // that rely on it coming later would break.
        EXPECT_FALSE(outcome) << "answered inside the call";
        // The wait is capped at 10 s. After that the test gets an ordinary error result instead of
        // hanging.
        if (!waitUntil([&] { return outcome.has_value(); }, 10000))
            return Error{QStringLiteral("no answer")};
        return *outcome;
    }

    // The defaults are a 30 s deadline and a cap of 1 << 20 = 1048576 bytes, which is roomy enough
    // for every fixture route except the 1 GiB stream.
    Result<HttpResponse> get(const QUrl &url, int timeoutMs = 30000, qint64 maxBytes = 1 << 20)
    {
        HttpRequest request;
        request.url = url;
        request.timeoutMs = timeoutMs;
        request.maxBytes = maxBytes;
        return send(request);
    }

    Result<QString> download(const QUrl &url)
    {
        QObject context;
        std::optional<Result<QString>> outcome;
        client.download(url, &context, [&](Result<QString> result) { outcome = result; });
        EXPECT_FALSE(outcome) << "answered inside the call";
        if (!waitUntil([&] { return outcome.has_value(); }, 10000))
            return Error{QStringLiteral("no answer")};
        return *outcome;
    }

    Gate gate;
    std::atomic<size_t> chunkedSent{0};
    std::atomic<bool> chunkedDone{false};
    LoopbackServer server;
    HttpClient client;
};

TEST_F(HttpClientTest, GetReturnsStatusHeadersAndBody)
{
    const Result<HttpResponse> response = get(server.url(QStringLiteral("/hello")));
    ASSERT_TRUE(response.ok()) << response.error().message.toStdString();
    EXPECT_EQ(response->status, 200);
    EXPECT_TRUE(response->isSuccess());
    EXPECT_EQ(response->body, "hello");
    // The header was sent as X-Greeting and is looked up in lower case, so this also checks that
    // header names match without regard to case.
    EXPECT_EQ(response->header("x-greeting"), "hi");
}

TEST_F(HttpClientTest, PostSendsBodyAndHeaders)
{
    HttpRequest request;
    request.url = server.url(QStringLiteral("/echo"));
    // The method is given in lower case, so this also shows that lower case is accepted.
    request.method = "post";
    request.body = "raw bytes";
    request.headers = {{"Content-Type", "text/plain"}, {"X-Token", "secret"}};
    const Result<HttpResponse> echoed = send(request);
    ASSERT_TRUE(echoed.ok()) << echoed.error().message.toStdString();
    EXPECT_EQ(echoed->body, "raw bytes");
    EXPECT_EQ(echoed->header("X-Seen-Token"), "secret");

    QObject context;
    std::optional<Result<HttpResponse>> json;
    client.postJson(server.url(QStringLiteral("/echo")), R"({"prompt":"hi"})", &context,
                    [&](Result<HttpResponse> result) { json = result; });
    ASSERT_TRUE(waitUntil([&] { return json.has_value(); }));
    ASSERT_TRUE(json->ok()) << json->error().message.toStdString();
    EXPECT_EQ((*json)->body, R"({"prompt":"hi"})");
    EXPECT_EQ((*json)->header("X-Seen-Type"), "application/json");
}

TEST_F(HttpClientTest, AnyStatusIsAResponseForTheCallerToJudge)
{
    // Statuses below 300 count as success. Every status is still an ok() result, because only
    // transport failures are errors.
    for (const int status : {204, 404, 500, 503}) {
        const Result<HttpResponse> response =
            get(server.url(QStringLiteral("/status/%1").arg(status)));
        ASSERT_TRUE(response.ok()) << status << ": " << response.error().message.toStdString();
        EXPECT_EQ(response->status, status);
        EXPECT_EQ(response->isSuccess(), status < 300) << status;
        // A 204 response carries no body under HTTP, so its body is not compared.
        if (status != 204) {
            EXPECT_EQ(response->body, "status page") << status;
        }
    }
}

TEST_F(HttpClientTest, WholeRequestDeadlineEndsSilentAndTricklingServers)
{
    for (const char *path : {"/slow", "/trickle"}) {
        // The 300 ms deadline shows up in the error as "0.3 s", together with the server's
        // address.
        const Result<HttpResponse> response = get(server.url(QString::fromLatin1(path)), 300);
        ASSERT_FALSE(response.ok()) << path;
        const QString message = response.error().message;
        EXPECT_TRUE(message.contains(u"timed out after 0.3 s")) << message.toStdString();
        EXPECT_TRUE(message.contains(u"127.0.0.1")) << message.toStdString();
    }
}

TEST_F(HttpClientTest, BodiesOverTheCapFailAndBodiesAtTheCapPass)
{
    struct Case {
        const char *path;
        bool ok;
    };
    // The cap is 16 * 1024 = 16384. A body of exactly that size passes and one byte more fails,
    // both when the length is announced and when it must be counted as the body arrives.
    const Case cases[] = {
        {"/fixed/16384", true},    {"/fixed/16385", false}, // announced by Content-Length
        {"/chunked/16384", true},  {"/chunked/16385", false}, // counted as the bytes arrive
    };
    for (const Case &c : cases) {
        const Result<HttpResponse> response =
            get(server.url(QString::fromLatin1(c.path)), 30000, 16 * 1024);
        ASSERT_EQ(response.ok(), c.ok) << c.path;
        if (c.ok) {
            EXPECT_EQ(response->body.size(), 16384) << c.path;
        } else {
            EXPECT_TRUE(response.error().message.contains(u"larger than the limit of 16 KiB"))
                << response.error().message.toStdString();
        }
    }
}

TEST_F(HttpClientTest, StreamOverTheCapIsCutOffAtOnce)
{
    // 1 GiB against a 64 KiB cap. The client has to drop the connection soon after passing the
    // cap, so the server's writes start failing well before total / 4, which is 256 MiB.
    constexpr size_t total = 1024u * 1024 * 1024;
    const Result<HttpResponse> response =
        get(server.url(QStringLiteral("/chunked/%1").arg(total)), 30000, 64 * 1024);
    ASSERT_FALSE(response.ok());
    EXPECT_TRUE(response.error().message.contains(u"larger than the limit"));
    // The server stops when the connection goes away, long before the whole body.
    ASSERT_TRUE(waitUntil([&] { return chunkedDone.load(); }, 10000));
    EXPECT_LT(chunkedSent.load(), total / 4);
}

// The app's thread may be busy (decoding, painting) while a body streams in. The network thread
// must not read ahead of it without bound: with the app not reading, the server soon finds the
// connection full, and the cap still holds once the app reads again.
TEST(HttpClientReadAhead, EndlessBodyWithoutLengthIsNotReadAheadOfABusyApp)
{
    // readAheadLimit is 64 MiB, the amount the server may send while the app is busy. cap is 32
    // KiB, the limit applied once the app reads again.
    constexpr size_t readAheadLimit = 64u * 1024 * 1024;
    constexpr qint64 cap = 32 * 1024;
    std::mutex mutex;
    std::condition_variable progressed;
    size_t sent = 0;
    bool ended = false;

    LoopbackServer server;
    // A write that waits this long means the client stopped reading.
    server.setWriteTimeout(1s);
    server.get("/endless", [&](const httplib::Request &, httplib::Response &res) {
        res.set_chunked_content_provider(
            "application/octet-stream",
            [&](size_t, httplib::DataSink &sink) {
                const std::string piece(64 * 1024, 'e');
                const bool written = sink.write(piece.data(), piece.size());
                std::lock_guard lock(mutex);
                if (written)
                    sent += piece.size();
                progressed.notify_all();
                // The provider stops after a failed write or after 4 * 64 MiB = 256 MiB, so a
                // client that never stops reading cannot keep the test running for ever.
                return written && sent < 4 * readAheadLimit;
            },
            [&](bool) {
                std::lock_guard lock(mutex);
                ended = true;
                progressed.notify_all();
            });
    });
    ASSERT_TRUE(server.start());

    HttpClient client;
    HttpRequest request;
    request.url = server.url(QStringLiteral("/endless"));
    request.maxBytes = cap;
    std::optional<Result<HttpResponse>> outcome;
    // The client itself serves as the context, which keeps the callback alive for the whole test.
    client.send(request, &client, [&](Result<HttpResponse> result) { outcome = result; });
    // Once the first piece has gone out, the test thread blocks on the condition variable without
    // running the event loop, just as a busy app thread would.
    ASSERT_TRUE(waitUntil([&] {
        std::lock_guard lock(mutex);
        return sent > 0;
    }));

    // The app's thread is busy: no event of the client runs until the server stalls or the
    // network thread has taken far more than any buffer needs.
    size_t sentWhileBusy = 0;
    {
        std::unique_lock lock(mutex);
        // The wait lasts up to 30 s, until the server ends or has sent 64 MiB. With bounded
        // read-ahead, the server stalls and the 1 s write timeout ends it first.
        progressed.wait_for(lock, 30s, [&] { return ended || sent >= readAheadLimit; });
        sentWhileBusy = sent;
    }
    EXPECT_LT(sentWhileBusy, readAheadLimit) << "read ahead while the app was busy";

    // The event loop runs again from here, so the client handles what it buffered and must still
    // report the 32 KiB cap.
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }, 30000));
    ASSERT_FALSE(outcome->ok());
    EXPECT_TRUE(outcome->error().message.contains(u"larger than the limit of 32 KiB"))
        << outcome->error().message.toStdString();
    ASSERT_TRUE(waitUntil([&] {
        std::lock_guard lock(mutex);
        return ended;
    }, 30000));
    std::lock_guard lock(mutex);
    // A total under 16 MiB shows that the network thread stopped reading soon after the busy
    // stretch.
    EXPECT_LT(sent, size_t(16 * 1024 * 1024)) << "the server sent " << sent << " bytes";
}

TEST_F(HttpClientTest, StreamedPiecesArriveBeforeTheEnd)
{
    QByteArray pieces;
    bool endedAfterPieces = false;
    HttpRequest request;
    request.url = server.url(QStringLiteral("/chunked/5000"));
    // onChunk receives each piece as it arrives, separately from the final callback.
    request.onChunk = [&](const QByteArray &chunk) { pieces += chunk; };
    QObject context;
    std::optional<Result<HttpResponse>> outcome;
    client.send(request, &context, [&](Result<HttpResponse> result) {
        // Checked inside the final callback: all 5000 bytes must already have come through
        // onChunk.
        endedAfterPieces = pieces.size() == 5000;
        outcome = result;
    });
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    ASSERT_TRUE(outcome->ok());
    EXPECT_TRUE(endedAfterPieces);
    // The pieces joined in order must equal the full body, so nothing is dropped or repeated.
    EXPECT_EQ(pieces, (*outcome)->body);
}

TEST_F(HttpClientTest, RefusedConnectionNamesTheServer)
{
    // Taken from the test helper as a loopback port that is not listening, which gives a refused
    // connection.
    const int port = velloria::test::closedLoopbackPort();
    const Result<HttpResponse> response =
        get(QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(port)));
    ASSERT_FALSE(response.ok());
    EXPECT_TRUE(response.error().message.contains(u"refused"))
        << response.error().message.toStdString();
    EXPECT_TRUE(response.error().message.contains(QStringLiteral("127.0.0.1:%1").arg(port)));
}

TEST_F(HttpClientTest, BadAddressesFailLaterWithAReason)
{
    struct Case {
        QUrl url;
        const char16_t *reason;
    };
    // Each bad address must fail through the callback, which the send helper requires to come
    // after the call, with a message giving the specific reason.
    const Case cases[] = {
        {QUrl(), u"No address"},
        {QUrl(QStringLiteral("just words")), u"not a full address"},
        {QUrl(QStringLiteral("ftp://example.org/card.png")), u"not supported"},
        {QUrl(QStringLiteral("http:///card.png")), u"names no server"},
        {QUrl(QStringLiteral("http://exa mple.org/")), u"not valid"},
    };
    for (const Case &c : cases) {
        const Result<HttpResponse> response = get(c.url);
        ASSERT_FALSE(response.ok()) << c.url.toString().toStdString();
        EXPECT_TRUE(response.error().message.contains(QStringView(c.reason)))
            << response.error().message.toStdString();
    }
    // download rejects a non-HTTP scheme the same way get does.
    const Result<QString> downloaded = download(QUrl(QStringLiteral("mailto:a@example.org")));
    ASSERT_FALSE(downloaded.ok());
    EXPECT_TRUE(downloaded.error().message.contains(u"not supported"));
}

TEST_F(HttpClientTest, FileUrlsAreReadOrNamedWhenMissing)
{
    velloria::test::TempHome home;
    const QString path = home.file(QStringLiteral("card.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("on disk");
    file.close();

    // get also reads file URLs, and a file that was read counts as success.
    const Result<HttpResponse> read = get(QUrl::fromLocalFile(path));
    ASSERT_TRUE(read.ok()) << read.error().message.toStdString();
    EXPECT_TRUE(read->isSuccess());
    EXPECT_EQ(read->body, "on disk");

    const Result<HttpResponse> missing =
        get(QUrl::fromLocalFile(home.file(QStringLiteral("gone.txt"))));
    ASSERT_FALSE(missing.ok());
    EXPECT_TRUE(missing.error().message.contains(u"does not exist"));
    EXPECT_TRUE(missing.error().message.contains(u"gone.txt"));
}

TEST_F(HttpClientTest, DownloadKeepsOnlySuccessfulBodies)
{
    velloria::test::TempHome home;
    // Downloads go under the home root here, so the final emptiness check sees any temp file left
    // behind.
    TempPathOverride tempPath(home.root());

    const Result<QString> saved = download(server.url(QStringLiteral("/hello")));
    ASSERT_TRUE(saved.ok()) << saved.error().message.toStdString();
    QFile file(*saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "hello");
    file.close();
    // The good download is removed, so any file still there at the end can only come from a failed
    // one.
    ASSERT_TRUE(QFile::remove(*saved));

    // An error page saved as the picture would be a failure passed off as success.
    const Result<QString> notFound = download(server.url(QStringLiteral("/status/404")));
    ASSERT_FALSE(notFound.ok());
    EXPECT_TRUE(notFound.error().message.contains(u"404"));
    const Result<QString> refused = download(
        QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(velloria::test::closedLoopbackPort())));
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(QDir(home.root()).isEmpty()) << "a failed download left a file behind";
}

TEST_F(HttpClientTest, DestroyedContextGetsNoCallbackAndLeavesNoFile)
{
    velloria::test::TempHome home;
    TempPathOverride tempPath(home.root());
    auto context = std::make_unique<QObject>();
    bool called = false;
    client.get(server.url(QStringLiteral("/slow")), context.get(), [&](auto) { called = true; });
    client.download(server.url(QStringLiteral("/slow")), context.get(),
                    [&](auto) { called = true; });
    // Two hits mean both requests reached the server before the context is destroyed.
    ASSERT_TRUE(waitUntil([&] { return server.hits() == 2; }));
    // The context is destroyed before the gate opens, so both responses arrive with no live
    // context to receive them.
    context.reset();
    gate.open();

    // Destroying the context abandons its requests at once, so by the time a later request is
    // answered nothing for it can still be on its way.
    ASSERT_TRUE(get(server.url(QStringLiteral("/hello"))).ok());
    // Events still queued are run, so a late callback would set called before the check.
    velloria::test::drainEvents();
    EXPECT_FALSE(called);
    EXPECT_TRUE(QDir(home.root()).isEmpty()) << "an abandoned download left a file behind";
}

TEST_F(HttpClientTest, ClientCanBeDestroyedFromItsCallbackOrMidRequest)
{
    auto owned = std::make_unique<HttpClient>();
    bool answered = false;
    // With a null context the callback is bound to nothing, and it destroys the client that is
    // running it.
    owned->get(server.url(QStringLiteral("/hello")), nullptr, [&](Result<HttpResponse> response) {
        answered = response.ok();
        owned.reset();
    });
    ASSERT_TRUE(waitUntil([&] { return answered; }));
    EXPECT_FALSE(owned);

    auto busy = std::make_unique<HttpClient>();
    bool called = false;
    const int hitsBefore = server.hits();
    // /slow stays blocked because the gate is not opened here. The client is destroyed mid-request
    // and its callback must never run.
    busy->get(server.url(QStringLiteral("/slow")), nullptr, [&](auto) { called = true; });
    ASSERT_TRUE(waitUntil([&] { return server.hits() == hitsBefore + 1; }));
    busy.reset();
    velloria::test::drainEvents();
    EXPECT_FALSE(called);
}

} // namespace
