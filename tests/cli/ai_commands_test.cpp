/*
 * Runs the velloria-cli program as a child process and checks its exit code, stdout and stderr. It
 * runs against a LoopbackServer that serves a configuration document, a text service that echoes
 * the request body, an image service whose JSON answer each test sets, image and non-image
 * downloads, a failing service, and a streaming chat service that checks a bearer key. In these
 * cases, 0 means success, 1 a failure while running, and 2 a usage error. run() fills in
 * VELLORIA_CONFIG_URL unless the test gives one, and blanks the D-Bus and logging settings.
 * server.hits() shows which runs never reach the network.
 */
#include "cli_run.h"
#include "loopback_server.h"
#include "test_images.h"

#include <httplib.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using velloria::test::CliRun;
using velloria::test::LoopbackServer;

namespace {

// The chat service accepts only this key as a bearer token. One test also writes it to a key file.
const QString Key = QStringLiteral("vk-test-cli-0123456789abcdefghijklmnopqrstuvwxyzABC");

std::string piece(const std::string &text)
{
    // This builds one server-sent-events frame that carries the text as a chat delta with a null
    // finish reason, followed by a blank line. The text is inserted as-is, so it must hold no
    // quotes or backslashes.
    return R"(data: {"choices":[{"delta":{"content":")" + text + R"("},"finish_reason":null}]})"
           "\n\n";
}

// A gateway stand-in on loopback: the configuration, the text service and the chat service.
class AiCommands : public ::testing::Test {
protected:
    AiCommands()
    {
        server.get("/config", [this](const httplib::Request &, httplib::Response &res) {
            // The configuration names /text as chatApi and gives max_tokens as the string "42".
            res.set_content(R"({"chatApi": ")" + url("/text") + R"(", "max_tokens": "42"})",
                            "application/json");
        });
        server.get("/broken/config", [](const httplib::Request &, httplib::Response &res) {
            res.status = 500;
        });
        server.post("/text", [](const httplib::Request &req, httplib::Response &res) {
            // Echoing the body lets tests see exactly how the prompt was encoded.
            res.set_content("You asked: " + req.body, "text/plain; charset=utf-8");
        });
        server.get("/gen/config", [this](const httplib::Request &, httplib::Response &res) {
            // This configuration names only the image service.
            res.set_content(R"({"aiInvitationApi": ")" + url("/generate") + R"("})",
                            "application/json");
        });
        server.post("/generate", [this](const httplib::Request &, httplib::Response &res) {
            // It answers with whatever the test stored in generateAnswer before the run.
            res.set_content(generateAnswer, "application/json");
        });
        server.get("/red.png", [](const httplib::Request &, httplib::Response &res) {
            res.set_content(velloria::test::pngBytes(Qt::red).toStdString(), "image/png");
        });
        server.get("/page.png", [](const httplib::Request &, httplib::Response &res) {
            // HTML served under a .png name tests that the picture's content is checked.
            res.set_content("<html>Not found</html>", "text/html");
        });
        server.post("/fail", [](const httplib::Request &, httplib::Response &res) {
            res.status = 503;
            res.set_content("busy", "text/plain");
        });
        // The body is recorded first. A missing or wrong key gets a 401 with a JSON error.
        // Otherwise two pieces are sent, and the [DONE] frame is added only when the body lacks
        // "cut", so a test can make the stream end early.
        server.post("/v1/chat/completions", [this](const httplib::Request &req,
                                                   httplib::Response &res) {
            seenChat = req.body;
            if (req.get_header_value("Authorization") != "Bearer " + Key.toStdString()) {
                res.status = 401;
                res.set_content(R"({"error": "The service key is not accepted."})",
                                "application/json");
                return;
            }
            const bool cut = req.body.find("cut") != std::string::npos;
            res.set_content(piece("Happy ") + piece("birthday!")
                                + (cut ? std::string() : std::string("data: [DONE]\n\n")),
                            "text/event-stream");
        });
        EXPECT_TRUE(server.start());
    }

    std::string url(const char *path) const
    {
        return server.url(QString::fromLatin1(path)).toString().toStdString();
    }

    // environment is taken by value, so the defaults added here never change the caller's map.
    CliRun run(const QStringList &arguments, QHash<QString, QString> environment = {})
    {
        if (!environment.contains(QStringLiteral("VELLORIA_CONFIG_URL")))
            environment.insert(QStringLiteral("VELLORIA_CONFIG_URL"),
                               server.url(QStringLiteral("/config")).toString());
        // No desktop session: the key never comes from, or goes to, a person's keyring.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString());
        // Its stderr is compared whole, so Qt's own logging stays as it is by default.
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QString());
        return velloria::test::runCli(QStringLiteral(VELLORIA_CLI_PATH), arguments, environment);
    }

    LoopbackServer server;
    std::string seenChat;
    std::string generateAnswer;
};

} // namespace

TEST_F(AiCommands, RemoteConfigPrintsTheFieldsInOrder)
{
    const CliRun result = run({QStringLiteral("remote-config")});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    // apiUrl comes from chatApi, aiInvitationApi is empty because /config does not name it, and
    // max_tokens is printed as the number 42.
    EXPECT_EQ(result.out.toStdString(),
              R"({"apiUrl": ")" + url("/text") + R"(", "aiInvitationApi": "", "max_tokens": 42})"
              "\n");
}

TEST_F(AiCommands, ARemoteConfigFailurePrintsTheAppsLine)
{
    const CliRun result = run({QStringLiteral("remote-config")},
                              {{QStringLiteral("VELLORIA_CONFIG_URL"),
                                server.url(QStringLiteral("/broken/config")).toString()}});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.out.isEmpty());
    // The failure line names the server by host and port.
    EXPECT_TRUE(result.err.startsWith(u"Error fetching Remote Config: The server 127.0.0.1:"))
        << result.err.toStdString();
}

TEST_F(AiCommands, AskSendsToTheRemoteAddressOrTheGivenOne)
{
    // The words are joined with a space and sent form-encoded: "1+1 =?" becomes
    // prompt=1%2B1%20%3D%3F.
    CliRun result = run({QStringLiteral("ask"), QStringLiteral("1+1"), QStringLiteral("=?")});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, u"You asked: prompt=1%2B1%20%3D%3F\n");

    // --api sends to the given address in place of the configured one, and a 503 prints "Error:
    // HTTP 503".
    result = run({QStringLiteral("ask"), QStringLiteral("--api"),
                  server.url(QStringLiteral("/fail")).toString(), QStringLiteral("hi")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.out.isEmpty());
    EXPECT_EQ(result.err, u"Error: HTTP 503\n");

    // ask with no text is a usage error.
    result = run({QStringLiteral("ask")});
    EXPECT_EQ(result.exitCode, 2);
}

TEST_F(AiCommands, ChatStreamsTheAnswerWithTheKeyFromTheEnvironmentOrTheKeyFile)
{
    CliRun result = run({QStringLiteral("chat"), QStringLiteral("a wish")},
                        {{QStringLiteral("VELLORIA_SERVICE_KEY"), Key}});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, u"Happy birthday!\n");

    // The key file is named service-key and sits in the same folder as the file VELLORIA_SETTINGS
    // names; with no VELLORIA_SERVICE_KEY the run still succeeds.
    QTemporaryDir config;
    QFile keyFile(config.filePath(QStringLiteral("service-key")));
    ASSERT_TRUE(keyFile.open(QIODevice::WriteOnly));
    keyFile.write(Key.toUtf8() + '\n');
    keyFile.close();
    result = run({QStringLiteral("chat"), QStringLiteral("a wish")},
                 {{QStringLiteral("VELLORIA_SETTINGS"),
                   config.filePath(QStringLiteral("settings.ini"))}});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, u"Happy birthday!\n");
}

TEST_F(AiCommands, AChatFailureAfterSomePiecesKeepsThemAndSaysWhy)
{
    // "cut" makes the server leave out [DONE]. The pieces already printed stay on stdout, and the
    // run exits 1 with a reason.
    CliRun result = run({QStringLiteral("chat"), QStringLiteral("cut")},
                        {{QStringLiteral("VELLORIA_SERVICE_KEY"), Key}});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, u"Happy birthday!\n");
    EXPECT_TRUE(result.err.contains(u"cut off")) << result.err.toStdString();

    // A wrong key gets a 401, and the server's error text is shown in the message.
    result = run({QStringLiteral("chat"), QStringLiteral("hi")},
                 {{QStringLiteral("VELLORIA_SERVICE_KEY"), QStringLiteral("vk-wrong")}});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err,
              u"velloria-cli: The chat service answered with HTTP 401: The service key is not "
              u"accepted.\n");
}

TEST_F(AiCommands, AskComposesTheAssistantsInstructionsAsTheScreensDo)
{
    // Each instruction is compared character for character, including its spacing and the wish's
    // trailing newline, because the same text is then percent-encoded into the prompt that is
    // sent.
    const struct {
        QStringList arguments;
        const char *instruction;
    } cases[] = {
        {{QStringLiteral("--writer"), QStringLiteral("Tiktok Caption"), QStringLiteral("dance"),
          QStringLiteral("video")},
         "Write a Tiktok Caption fordance video"},
        {{QStringLiteral("--writer=Email Writer"), QStringLiteral("\t a job offer ")},
         "Write an email about a job offer"},
        {{QStringLiteral("--wish"), QStringLiteral("Birthday"), QStringLiteral("sister")},
         "Generate a wish message for Generate a birthday wish message for sister"},
        {{QStringLiteral("--wish"), QStringLiteral("Thankyou"), QStringLiteral(" teacher\n")},
         "Generate a wish message for Generate a thank you message for myteacher\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.instruction);
        CliRun result = run(QStringList{QStringLiteral("ask"), QStringLiteral("--print-prompt")}
                            + c.arguments);
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_EQ(result.out, QString::fromUtf8(c.instruction) + u'\n');

        result = run(QStringList{QStringLiteral("ask")} + c.arguments);
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_EQ(result.out.toStdString(),
                  "You asked: prompt="
                      + QUrl::toPercentEncoding(QString::fromUtf8(c.instruction)).toStdString()
                      + "\n");
    }
    // Each sending run makes two requests, one for the configuration and one to the text service.
    // So --print-prompt runs make none.
    EXPECT_EQ(server.hits(), 2 * int(std::size(cases))) << "a printed prompt is not sent";
}

TEST_F(AiCommands, AskRefusesUnknownTitlesAsUsageAndRefusedTextsWithTheScreensMessage)
{
    const struct {
        QStringList arguments;
        int exitCode;
        const char *err;
    } cases[] = {
        {{QStringLiteral("--writer"), QStringLiteral("tiktok caption"), QStringLiteral("x")}, 2,
         "velloria-cli: no writer category is titled \"tiktok caption\""},
        {{QStringLiteral("--wish"), QStringLiteral("Christmas"), QStringLiteral("x")}, 2,
         "velloria-cli: no wish occasion is titled \"Christmas\""},
        {{QStringLiteral("--writer"), QStringLiteral("Poem"), QStringLiteral("--wish"),
          QStringLiteral("Birthday"), QStringLiteral("x")},
         2, "usage: velloria-cli ask"},
        {{QStringLiteral("--writer"), QStringLiteral("Poem"), QStringLiteral(" \t")}, 1,
         "Please input\n"},
        {{QStringLiteral("--writer"), QStringLiteral("Poem"),
          QStringLiteral("Please input text in here")},
         1, "Please input\n"},
        {{QStringLiteral("--wish"), QStringLiteral("Wedding")}, 1,
         "Write a message for (Ex : Friend, Brother...)\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.err);
        const CliRun result = run(QStringList{QStringLiteral("ask")} + c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_TRUE(result.out.isEmpty());
        EXPECT_TRUE(result.err.startsWith(QString::fromUtf8(c.err))) << result.err.toStdString();
    }
    // Every refusal happens before even the configuration is fetched.
    EXPECT_EQ(server.hits(), 0);
}

TEST_F(AiCommands, GenerateStoresThePictureAsTheAppDoesAndPrintsItsPath)
{
    // The answer names the red PNG served by the same server.
    generateAnswer = R"({"imgpath": [")" + url("/red.png") + R"("]})";
    QTemporaryDir home;
    // Without --out-dir the picture goes under VELLORIA_HOME in data/Documents/AiInvitations, with
    // a name starting "Invitation" and ending ".png".
    CliRun result = run({QStringLiteral("generate"), QStringLiteral("A"), QStringLiteral("picnic")},
                        {{QStringLiteral("VELLORIA_CONFIG_URL"),
                          server.url(QStringLiteral("/gen/config")).toString()},
                         {QStringLiteral("VELLORIA_HOME"), home.path()}});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QString path = result.out.trimmed();
    EXPECT_EQ(QFileInfo(path).absolutePath(),
              home.path() + QStringLiteral("/data/Documents/AiInvitations"));
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(u"Invitation")) << path.toStdString();
    EXPECT_TRUE(path.endsWith(u".png"));
    EXPECT_EQ(QImage(path).pixelColor(0, 0), QColor(Qt::red));

    QTemporaryDir out;
    // --api skips the configuration, and --out-dir chooses the folder, which ends up with exactly
    // one file.
    result = run({QStringLiteral("generate"), QStringLiteral("--api"),
                  server.url(QStringLiteral("/generate")).toString(), QStringLiteral("--out-dir"),
                  out.path(), QStringLiteral("A picnic")});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(QFileInfo(result.out.trimmed()).absolutePath(), out.path());
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files).size(), 1);
}

TEST_F(AiCommands, GenerateFailuresAreOneLineAndExitOne)
{
    QTemporaryDir out;
    const auto generate = [&](const QString &prompt) {
        return run({QStringLiteral("generate"), QStringLiteral("--api"),
                    server.url(QStringLiteral("/generate")).toString(), QStringLiteral("--out-dir"),
                    out.path(), prompt});
    };
    // The cases are: a blank prompt, a prompt refused with "Please enter another prompt.", an
    // empty imgpath, an answer that is not an object, and a picture address that serves HTML.
    const struct {
        std::string answer;
        const char16_t *prompt;
        const char16_t *err;
    } cases[] = {
        {"", u" \n ", u"Please enter the prompt.\n"},
        {"", u"Essex wedding", u"Please enter another prompt.\n"},
        {R"({"imgpath": []})", u"A picnic",
         u"Something went wrong: the answer names no picture.\n"},
        {"[]", u"A picnic", u"Error: Invalid response data\n"},
        {R"({"imgpath": [")" + url("/page.png") + R"("]})", u"A picnic",
         u"Error downloading the picture: The answer is not a PNG or JPEG picture.\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        generateAnswer = c.answer;
        const CliRun result = generate(QString::fromUtf16(c.prompt));
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.out.isEmpty());
        EXPECT_EQ(result.err, QString::fromUtf16(c.err));
    }
    // No failing case leaves a file behind.
    EXPECT_TRUE(QDir(out.path()).isEmpty());

    // The default configuration has no aiInvitationApi, so generate fails and names that empty
    // field.
    const CliRun unnamed = run({QStringLiteral("generate"), QStringLiteral("A picnic")});
    EXPECT_EQ(unnamed.exitCode, 1);
    EXPECT_TRUE(unnamed.err.contains(u"\"aiInvitationApi\" is empty")) << unnamed.err.toStdString();
}
