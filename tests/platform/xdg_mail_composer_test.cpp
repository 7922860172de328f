/*
 * Tests XdgMailComposer against shell scripts written into a temporary folder under the names
 * xdg-email and xdg-mime, with that folder given as the search path. The availability check asks
 * xdg-mime for a mail handler and answers through a callback on a later event-loop turn. Composing
 * passes options, subject, body and recipient to xdg-email as separate arguments, which the
 * recording script saves for a word-for-word comparison. Recipients that are not plain addresses
 * fail at once with an error message, and no tool is started.
 */
#include "platform/services/xdg_mail_composer.h"

#include "message_capture.h"
#include "wait.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velloria {
namespace {

// A folder of stand-in desktop tools: shell scripts under the names the composer looks for.
// xdg-email writes the arguments it was given, each ended by a NUL, to "email.args".
class XdgMailComposerTest : public ::testing::Test {
protected:
    void writeTool(const QString &name, const QByteArray &script)
    {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + script + "\n");
        file.close();
        // The owner execute bit is needed for the composer to run the script.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void writeRecordingEmail()
    {
        // The script writes to a temporary name and then moves it, so recordedArguments, which
        // waits only for the file to exist, never reads a half-written list.
        writeTool(QStringLiteral("xdg-email"),
                  "printf '%s\\0' \"$@\" > \"$(dirname \"$0\")/email.args.tmp\" && "
                  "mv \"$(dirname \"$0\")/email.args.tmp\" \"$(dirname \"$0\")/email.args\"");
    }
    std::optional<bool> canSendMail()
    {
        XdgMailComposer composer({dir.path()});
        std::optional<bool> answer;
        composer.checkCanSendMail([&](bool canSend) { answer = canSend; });
        EXPECT_FALSE(answer.has_value()) << "answered inside the call";
        test::waitUntil([&] { return answer.has_value(); });
        return answer;
    }
    QStringList recordedArguments()
    {
        QFile file(dir.filePath(QStringLiteral("email.args")));
        if (!test::waitUntil([&] { return file.exists(); }) || !file.open(QIODevice::ReadOnly))
            return {QStringLiteral("<not run>")};
        // Each argument ends in a NUL, so splitting leaves one empty part after the last;
        // "a\0b\0c\0" gives four parts, and removeLast drops the empty one.
        QStringList arguments = QString::fromUtf8(file.readAll()).split(QChar(u'\0'));
        arguments.removeLast();
        return arguments;
    }

    QTemporaryDir dir;
};

TEST_F(XdgMailComposerTest, MailCanBeSentOnlyWhenTheDesktopNamesAMailHandler)
{
    struct Case {
        const char *name;
        bool hasEmail;
        QByteArray mimeScript; // empty: no xdg-mime
        bool canSend;
    };
    // Only a non-blank line from a query that exits with status zero counts as a handler. Output
    // that never ends, a missing xdg-email and a missing xdg-mime all answer false.
    const Case cases[] = {
        {"a handler", true, "echo thunderbird.desktop", true},
        {"no handler", true, "exit 0", false},
        {"only blank lines", true, "printf '\\n  \\n'", false},
        {"a failed query", true, "echo thunderbird.desktop; exit 3", false},
        {"endless output", true, "head -c 100000 /dev/zero | tr '\\000' a", false},
        {"no xdg-email", false, "echo thunderbird.desktop", false},
        {"no xdg-mime", true, "", false},
    };
    for (const Case &c : cases) {
        // Emptying and recreating the folder gives each case only the tools it lists.
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        if (c.hasEmail)
            writeRecordingEmail();
        if (!c.mimeScript.isEmpty())
            writeTool(QStringLiteral("xdg-mime"), c.mimeScript);
        EXPECT_EQ(canSendMail(), std::optional<bool>(c.canSend)) << c.name;
    }
}

TEST_F(XdgMailComposerTest, TheMessageReachesXdgEmailWordForWordWithoutAShell)
{
    writeRecordingEmail();
    XdgMailComposer composer({dir.path()});
    const MailMessage message{{QStringLiteral("help@velloria.app")},
                              QStringLiteral("Velloria v 1.4 (Build 12); $(touch pwned) `id` *"),
                              QStringLiteral("Line one\n\"quoted\" & 'single'")};
    std::optional<MailComposeResult> result;
    composer.compose(nullptr, message, [&](MailComposeResult r) { result = r; });
    // The result is checked right after compose returns, so HandedOver is reported before the
    // script has finished; the arguments are read later by waiting for the file.
    EXPECT_EQ(result, std::optional<MailComposeResult>(MailComposeResult::HandedOver));
    EXPECT_EQ(recordedArguments(),
              (QStringList{QStringLiteral("--utf8"), QStringLiteral("--subject"), message.subject,
                           QStringLiteral("--body"), message.body,
                           QStringLiteral("help@velloria.app")}));
    // Shell syntax in the subject must stay literal: had a shell read it, the command substitution
    // would have made a file in the tool folder or the working directory.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("pwned"))));
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral("pwned"))));
}

TEST_F(XdgMailComposerTest, ARecipientThatIsNoPlainAddressIsNotHandedOn)
{
    writeRecordingEmail();
    XdgMailComposer composer({dir.path()});
    const QString recipients[] = {
        QStringLiteral("--attach=/home/someone/.ssh/id_rsa"),
        QStringLiteral("-x@velloria.app"),
        QStringLiteral("help@velloria.app --attach /etc/passwd"),
        QStringLiteral("help@velloria.app?attach=/etc/passwd"),
        QStringLiteral("help"),
        QStringLiteral("@velloria.app"),
    };
    for (const QString &recipient : recipients) {
        test::MessageCapture console;
        std::optional<MailComposeResult> result;
        composer.compose(nullptr, MailMessage{{recipient}, QStringLiteral("s"), QStringLiteral("b")},
                         [&](MailComposeResult r) { result = r; });
        EXPECT_EQ(result, std::optional<MailComposeResult>(MailComposeResult::Failed))
            << qPrintable(recipient);
        EXPECT_NE(console.find(QStringLiteral("Error: ")), nullptr);
    }
    // Draining events gives any started process time to finish before the test checks that no
    // argument file was written.
    test::drainEvents();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("email.args"))));
}

TEST_F(XdgMailComposerTest, WithoutXdgEmailTheCompositionFails)
{
    XdgMailComposer composer({dir.path()});
    test::MessageCapture console;
    std::optional<MailComposeResult> result;
    composer.compose(nullptr, MailMessage{{QStringLiteral("help@velloria.app")}, {}, {}},
                     [&](MailComposeResult r) { result = r; });
    EXPECT_EQ(result, std::optional<MailComposeResult>(MailComposeResult::Failed));
}

} // namespace
} // namespace velloria
