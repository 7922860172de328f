/*
 * Tests the prompt checks, the decoding of the generation service's answer, and
 * InvitationGenerator end to end against a loopback server. The fixture's /generate route records
 * the request body and replies with whatever answer holds. The picture routes serve PNGs, an HTML
 * page, a 307 to whatever location holds, and a header reporting an oversized width. generate()
 * builds a fresh generator for each call over a store in the temp home's documents folder. Its
 * clock never moves, so stored names are known in advance and collide on purpose. The test then
 * waits up to 20 s for the outcome.
 */
#include "ai/generation_answer.h"
#include "ai/invitation_generator.h"
#include "ai/invitation_prompt.h"
#include "platform/net/http_client.h"
#include "platform/system/clock.h"

#include "loopback_server.h"
#include "temp_home.h"
#include "test_images.h"
#include "wait.h"

#include <httplib.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace velloria;
using velloria::test::LoopbackServer;
using velloria::test::waitUntil;

namespace {

// Every call returns the same moment, so every picture stored in a test gets the same dated base
// name.
class FixedClock : public Clock {
public:
    QDateTime now() const override { return QDateTime(QDate(2026, 12, 14), QTime(9, 5, 3)); }
};

// httplib's set_content takes a std::string; toStdString keeps the full byte length, including the
// zero bytes inside PNG data.
std::string text(const QByteArray &bytes)
{
    return bytes.toStdString();
}

// A generation service of our own on loopback, for the answers the gateway never gives.
class InvitationGeneratorTest : public ::testing::Test {
protected:
    InvitationGeneratorTest()
    {
        server.post("/generate", [this](const httplib::Request &req, httplib::Response &res) {
            // Kept so a test can check exactly how the prompt was encoded on the wire.
            seenBody = req.body;
            res.set_content(answer, "application/json");
        });
        server.get("/red.png", [](const httplib::Request &, httplib::Response &res) {
            res.set_content(text(test::pngBytes(Qt::red)), "image/png");
        });
        server.get("/blue.png", [](const httplib::Request &, httplib::Response &res) {
            res.set_content(text(test::pngBytes(Qt::blue)), "image/png");
        });
        server.get("/page.png", [](const httplib::Request &, httplib::Response &res) {
            res.set_content("<html>Not found</html>", "text/html");
        });
        server.get("/moved.png", [this](const httplib::Request &, httplib::Response &res) {
            // The target is read from location at request time, so a test can change where the
            // redirect leads between generations.
            res.status = 307;
            res.set_header("Location", location);
        });
        // A header that claims more pixels a side than any invitation has.
        server.get("/wide.png", [](const httplib::Request &, httplib::Response &res) {
            // The PNG is really 9000 x 1, which is enough to trip the generator's size check.
            res.set_content(text(test::pngBytes(Qt::green, QSize(9000, 1))), "image/png");
        });
        EXPECT_TRUE(server.start());
    }

    std::string url(const char *path) const
    {
        return server.url(QString::fromLatin1(path)).toString().toStdString();
    }

    InvitationGenerator::Outcome generate(std::optional<QString> api = std::nullopt,
                                          const QString &prompt = QStringLiteral("A garden party"))
    {
        // An explicit nullopt is replaced as well, so the no-address case has to call the
        // generator directly.
        if (!api)
            api = server.url(QStringLiteral("/generate")).toString();
        InvitationGenerator generator(http, InvitationStore(folder(), clock));
        std::optional<InvitationGenerator::Outcome> outcome;
        QObject context;
        generator.generate(api, prompt, &context,
                           [&](const InvitationGenerator::Outcome &result) { outcome = result; });
        EXPECT_TRUE(waitUntil([&] { return outcome.has_value(); }, 20000));
        // If no outcome arrived, a default Outcome is returned after the failed expectation, so
        // the caller's checks still run.
        return outcome.value_or(InvitationGenerator::Outcome{});
    }

    QString folder() const { return InvitationStore::folderIn(home.paths().documentsDir()); }
    QStringList stored() const
    {
        // QDir::System makes FIFOs count and QDir::Hidden makes dot-files count, so a left-behind
        // temporary file or a non-picture entry shows up in these checks.
        return QDir(folder()).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
    }

    LoopbackServer server;
    std::string answer;
    std::string location;
    std::string seenBody;
    test::TempHome home;
    FixedClock clock;
    HttpClient http;
};

} // namespace

// The whitespace-only case shows that checking trims first. The remaining cases show blocked words
// are found regardless of case, inside longer words, and after leading whitespace.
TEST(InvitationPromptTest, TrimsAndRefusesEmptyAndBlockedWords)
{
    const struct {
        const char16_t *text;
        InvitationPrompt::Problem problem;
    } cases[] = {
        {u"A garden party", InvitationPrompt::Problem::None},
        {u" \n\t\r\n ", InvitationPrompt::Problem::Empty},
        {u"Sussex garden party", InvitationPrompt::Problem::Blocked},
        {u"PORN", InvitationPrompt::Problem::Blocked},
        {u"\n Pornography-free picnic", InvitationPrompt::Problem::Blocked},
    };
    for (const auto &c : cases) {
        const QString prompt = QString::fromUtf16(c.text);
        SCOPED_TRACE(prompt.toStdString());
        EXPECT_EQ(InvitationPrompt::check(prompt), c.problem);
    }
    EXPECT_EQ(InvitationPrompt::trimmed(QStringLiteral("\n  Wedding in May \n")),
              u"Wedding in May");
    EXPECT_EQ(InvitationPrompt::message(InvitationPrompt::Problem::Empty),
              u"Please enter the prompt.");
    EXPECT_EQ(InvitationPrompt::message(InvitationPrompt::Problem::Blocked),
              u"Please enter another prompt.");
}

// Pictures needs an object whose imgpath is a non-empty array of strings only. A string value, a
// mixed array, an empty array or a missing key are all NoPicture. A top-level array is
// NotAnObject, and an empty or non-JSON body is NotJson. Extra keys are ignored, and addresses
// keep their order.
TEST(GenerationAnswerTest, TellsTheShapesApart)
{
    using Kind = GenerationAnswer::Kind;
    const struct {
        const char *body;
        Kind kind;
    } cases[] = {
        {R"({"imgpath": ["https://a/1.png", "https://a/2.png"], "other": 1})", Kind::Pictures},
        {R"({"imgpath": []})", Kind::NoPicture},
        {R"({"error": "busy"})", Kind::NoPicture},
        {R"({"imgpath": "https://a/1.png"})", Kind::NoPicture},
        {R"({"imgpath": ["https://a/1.png", 2]})", Kind::NoPicture},
        {R"(["https://a/1.png"])", Kind::NotAnObject},
        {"<html>502</html>", Kind::NotJson},
        {"", Kind::NotJson},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(GenerationAnswer::decode(QByteArray(c.body)).kind, c.kind);
    }
    EXPECT_EQ(GenerationAnswer::decode(QByteArray(cases[0].body)).imgpath,
              (QStringList{QStringLiteral("https://a/1.png"), QStringLiteral("https://a/2.png")}));
}

TEST_F(InvitationGeneratorTest, TwoAddressesFetchOnlyTheFirstAndStoreItUnderTheDatedName)
{
    answer = R"({"imgpath": [")" + url("/red.png") + R"(", ")" + url("/blue.png") + R"("]})";
    const InvitationGenerator::Outcome outcome =
        generate(std::nullopt, QStringLiteral("1+1 & tea"));
    ASSERT_EQ(outcome.failure, InvitationGenerator::Failure::None)
        << outcome.consoleLines.join(u'\n').toStdString();
    // +, space and & arrive percent-encoded, so the service cannot misread them as form syntax.
    EXPECT_EQ(seenBody, "prompt=1%2B1%20%26%20tea");
    // The name is "Invitation" followed by the fixed clock's day-month-year and time.
    EXPECT_EQ(outcome.path, folder() + QStringLiteral("/Invitation14-12-2026 09:05:03.png"));
    EXPECT_EQ(QImage(outcome.path).pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(stored(), QStringList{QStringLiteral("Invitation14-12-2026 09:05:03.png")})
        << "no temporary file is left";
    // Two hits: the service call and the first picture only; the second address is never fetched.
    EXPECT_EQ(server.hits(), 2) << "the service and the first picture only";
}

// With the clock fixed, the first picture takes the base name, the second takes " 2", and " 3" is
// already taken by a FIFO. The third therefore skips to " 4", showing that any existing entry,
// even one that is not a regular file, makes a name unavailable.
TEST_F(InvitationGeneratorTest, TheSameSecondKeepsBothPicturesAndNothingThereIsReplaced)
{
    answer = R"({"imgpath": [")" + url("/red.png") + R"("]})";
    ASSERT_EQ(generate().failure, InvitationGenerator::Failure::None);
    answer = R"({"imgpath": [")" + url("/blue.png") + R"("]})";
    // Something that is no picture already holds the third name: a FIFO is never written into.
    const QString fifo = folder() + QStringLiteral("/Invitation14-12-2026 09:05:03 3.png");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    const InvitationGenerator::Outcome second = generate();
    ASSERT_EQ(second.failure, InvitationGenerator::Failure::None);
    EXPECT_EQ(second.path, folder() + QStringLiteral("/Invitation14-12-2026 09:05:03 2.png"));
    const InvitationGenerator::Outcome third = generate();
    ASSERT_EQ(third.failure, InvitationGenerator::Failure::None);
    EXPECT_EQ(third.path, folder() + QStringLiteral("/Invitation14-12-2026 09:05:03 4.png"));

    const QImage first(folder() + QStringLiteral("/Invitation14-12-2026 09:05:03.png"));
    EXPECT_EQ(first.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(QImage(second.path).pixelColor(0, 0), QColor(Qt::blue));
    // The FIFO is still not a regular file, so nothing was written over it.
    EXPECT_FALSE(QFileInfo(fifo).isFile());
    // Four entries: three pictures plus the FIFO, which stored() counts through QDir::System.
    EXPECT_EQ(stored().size(), 4);
}

// Each case checks the last console line's prefix, an empty path and an empty folder. The loop
// reuses one fixture, so the folder check also covers every earlier case. NoPicture lines echo the
// raw body, and NotJson's line continues with the parser's own message.
TEST_F(InvitationGeneratorTest, FailuresSayHowFarItGotAndStoreNothing)
{
    using Failure = InvitationGenerator::Failure;
    const struct {
        std::string answer;
        std::optional<QString> api;
        Failure failure;
        const char16_t *line;
    } cases[] = {
        {R"({"imgpath": []})", {}, Failure::NoPicture, u"{\"imgpath\": []}"},
        {R"({"detail": "busy"})", {}, Failure::NoPicture, u"{\"detail\": \"busy\"}"},
        {R"(["x"])", {}, Failure::NotAnObject, u"Error: Invalid response data"},
        {"<html>", {}, Failure::NotJson, u"Error decoding JSON: "},
        {R"({"imgpath": [")" + url("/page.png") + R"("]})", {}, Failure::Download,
         u"Error downloading the picture: The answer is not a PNG or JPEG picture."},
        {R"({"imgpath": [")" + url("/wide.png") + R"("]})", {}, Failure::Download,
         u"Error downloading the picture: The picture is 9000 x 1 pixels"},
        {R"({"imgpath": ["http://192.0.2.7/a.png"]})", {}, Failure::Download,
         u"Error downloading the picture: The picture's address http://192.0.2.7/a.png is refused"},
        {R"({"imgpath": ["file:///etc/passwd"]})", {}, Failure::Download,
         u"Error downloading the picture: The picture's address"},
        {R"({"imgpath": [")" + url("/missing.png") + R"("]})", {}, Failure::Download,
         u"Error downloading the picture: The server 127.0.0.1:"},
        {"", QStringLiteral("ftp://127.0.0.1/generate"), Failure::InvalidUrl, u"Invalid URL"},
        {"", QStringLiteral("http://127.0.0.1:%1/generate").arg(test::closedLoopbackPort()),
         Failure::Transport, u"Error: Could not connect to 127.0.0.1:"},
    };
    // The last two cases send to their own address, an ftp URL refused before sending and a closed
    // loopback port, so the answer text they set is never served.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        answer = c.answer;
        const InvitationGenerator::Outcome outcome = generate(c.api);
        EXPECT_EQ(outcome.failure, c.failure);
        ASSERT_FALSE(outcome.consoleLines.isEmpty());
        EXPECT_TRUE(outcome.consoleLines.last().startsWith(QString::fromUtf16(c.line)))
            << outcome.consoleLines.last().toStdString();
        EXPECT_TRUE(outcome.path.isEmpty());
        EXPECT_TRUE(stored().isEmpty()) << stored().join(u',').toStdString();
    }
}

// 0.0.0.0 reaches this computer's servers, yet it is no loopback address: the rule refuses it.
TEST_F(InvitationGeneratorTest, EachRedirectIsJudgedBeforeItIsFollowed)
{
    LoopbackServer elsewhere;
    elsewhere.get("/red.png", [](const httplib::Request &, httplib::Response &res) {
        res.set_content(text(test::pngBytes(Qt::red)), "image/png");
    });
    ASSERT_TRUE(elsewhere.start());
    const std::string refused =
        "http://0.0.0.0:" + std::to_string(elsewhere.port()) + "/red.png";
    answer = R"({"imgpath": [")" + url("/moved.png") + R"("]})";

    location = url("/red.png");
    EXPECT_EQ(generate().failure, InvitationGenerator::Failure::None) << "a redirect the rule takes";

    location = refused;
    const InvitationGenerator::Outcome outcome = generate();
    EXPECT_EQ(outcome.failure, InvitationGenerator::Failure::Download);
    ASSERT_FALSE(outcome.consoleLines.isEmpty());
    EXPECT_TRUE(outcome.consoleLines.last().contains(QString::fromStdString(refused)))
        << outcome.consoleLines.last().toStdString();
    EXPECT_EQ(elsewhere.hits(), 0);
    // Only the picture from the accepted redirect is stored.
    EXPECT_EQ(stored().size(), 1);
}

// With no address, the generator must still answer later rather than inside the call, and must
// send nothing to the server.
TEST_F(InvitationGeneratorTest, WithoutAnAddressNothingIsSent)
{
    InvitationGenerator generator(http, InvitationStore(folder(), clock));
    std::optional<InvitationGenerator::Outcome> outcome;
    QObject context;
    generator.generate(std::nullopt, QStringLiteral("A garden party"), &context,
                       [&](const InvitationGenerator::Outcome &result) { outcome = result; });
    EXPECT_FALSE(outcome) << "never inside the call";
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    // waitUntil runs here with its default timeout, long enough for a reply that needs no network.
    EXPECT_EQ(outcome->failure, InvitationGenerator::Failure::NoAddress);
    EXPECT_EQ(server.hits(), 0);
}
