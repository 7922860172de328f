/*
 * Tests the screen that shows a generated picture: sharing its stored file, opening the editor,
 * and regenerating against a local HTTP server that serves settings, a scripted /generate endpoint
 * and two coloured PNG files. Server handlers run on other threads, so the request counter and the
 * hold flag are shared with the test under one mutex. The first generation can be held until
 * releaseFirst, which the destructor also calls so a held handler is let go. showResult writes a
 * green picture, optionally fetches settings and pushes the screen; shown reads its top-left pixel
 * to tell which picture is up.
 */
#include "platform/screens/progress_overlay.h"
#include "platform/screens/video_view.h"

#include "generator_screens_fixture.h"
#include "message_capture.h"
#include "test_images.h"

#include <httplib.h>

#include <QDir>
#include <QFile>
#include <QPushButton>

#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

using namespace velloria;
using velloria::test::waitUntil;

namespace {

// The result screen on the generator's stack, showing a stored picture, with a stand-in
// generation service whose first answer can be held back.
class SaveVCTest : public ::testing::Test, public test::GeneratorScreensFixture {
protected:
    SaveVCTest()
    {
        // The address is built when a request arrives, after the server has started and knows its
        // port.
        server.get("/config", [this](const httplib::Request &, httplib::Response &res) {
            res.set_content(R"({"aiInvitationApi": ")" + url("/generate") + R"("})",
                            "application/json");
        });
        server.post("/generate", [this](const httplib::Request &, httplib::Response &res) {
            std::unique_lock lock(mutex);
            // Requests are numbered from 1; only the first may wait, and the wait drops the lock
            // so the test can still read the count.
            const int request = ++requests;
            if (request == 1 && holdFirst)
                released.wait(lock, [this] { return release; });
            // Request n gets answer n, and any request past the last scripted answer repeats it:
            // with two answers, requests 1, 2 and 3 get answers 0, 1 and 1.
            res.set_content(answers.at(std::min<std::size_t>(request, answers.size()) - 1),
                            "application/json");
        });
        for (const auto &[path, color] :
             {std::pair{"/red.png", Qt::red}, std::pair{"/blue.png", Qt::blue}}) {
            // Each picture is encoded once and captured by value in its own handler.
            const std::string bytes = test::pngBytes(color).toStdString();
            server.get(path, [bytes](const httplib::Request &, httplib::Response &res) {
                res.set_content(bytes, "image/png");
            });
        }
        EXPECT_TRUE(server.start());
    }

    ~SaveVCTest() override { releaseFirst(); }

    void releaseFirst()
    {
        {
            // The flag is set under the lock but notified after the lock is dropped, so the woken
            // handler can take the mutex at once.
            std::lock_guard lock(mutex);
            release = true;
        }
        released.notify_all();
    }

    std::string url(const char *path) const
    {
        return server.url(QString::fromLatin1(path)).toString().toStdString();
    }

    // A green picture stored before, shown as the generator shows its result.
    SaveVC *showResult(bool withSettings = true)
    {
        // Without settings the screen has no generation address, which the no-settings test
        // depends on.
        if (withSettings) {
            // The generator fetched them as it loaded.
            useConfig(server.url(QStringLiteral("/config")).toString());
            remoteConfig.fetchRemoteConfig();
            // This fetch takes no callback, so the wait is for the address to appear.
            EXPECT_TRUE(waitUntil([&] { return remoteConfig.aiInvitationApi().has_value(); }));
        }
        QDir().mkpath(folder());
        // The name holds a space and colons; the editor test checks that the space comes out as
        // %20 while the colons stay as they are.
        firstPicture = folder() + QStringLiteral("/Invitation13-12-2026 20:00:00.png");
        QFile file(firstPicture);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(test::pngBytes(Qt::green));
        file.close();

        showRoot(new Screen);
        auto *save = qobject_cast<SaveVC *>(board.instantiate(QStringLiteral("SaveVC")));
        save->setPrompt(QStringLiteral("A garden party"));
        save->setUrl(QUrl::fromLocalFile(firstPicture));
        navigation->push(save, false);
        // Lets the push and the picture load settle before the test looks.
        test::drainEvents();
        return save;
    }

    static QColor shown(const SaveVC *save)
    {
        const QImage image = save->imageView()->image();
        // A missing image reads as an invalid colour, which equals none of the colours the tests
        // compare with.
        return image.isNull() ? QColor() : image.pixelColor(0, 0);
    }

    std::mutex mutex;
    std::condition_variable released;
    // These three fields, like requests below, are guarded by mutex, since handler threads read
    // and write them.
    bool holdFirst = false;
    bool release = false;
    int requests = 0;
    std::vector<std::string> answers;
    QString firstPicture;
};

} // namespace

TEST_F(SaveVCTest, ShowsThePictureAndOffersTheStoredFileToTheShareSheet)
{
    SaveVC *save = showResult();
    EXPECT_EQ(shown(save), QColor(Qt::green));
    EXPECT_TRUE(save->videoView()->isHidden());

    save->saveBtn()->click();
    EXPECT_EQ(analytics.events(), QStringList{QStringLiteral("Save_Btn")});
    ASSERT_EQ(shareSheet.presented().size(), 1);
    EXPECT_EQ(shareSheet.presented().first().item.filePath, firstPicture);
    // The share sheet gets the stored file itself, name unchanged.
    EXPECT_TRUE(shareSheet.presented().first().item.filePath.endsWith(u"20:00:00.png"));
}

TEST_F(SaveVCTest, AddTextOpensTheEditorWithThePictureAsTheBackground)
{
    SaveVC *save = showResult();
    save->addTextBtn()->click();
    auto *editor = dynamic_cast<test::EditorStandIn *>(navigation->topScreen());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->thumbnailUrl, QUrl::fromLocalFile(firstPicture).toString(QUrl::FullyEncoded));
    EXPECT_TRUE(editor->thumbnailUrl->endsWith(u"Invitation13-12-2026%2020:00:00.png"));
    EXPECT_FALSE(editor->isJsonTypeTemplate);
    EXPECT_TRUE(editor->isFromBackgrounds);
    EXPECT_TRUE(editor->hidesBottomBarWhenPushed());
}

TEST_F(SaveVCTest, RegeneratingWithoutSettingsAsksToTryAgainOrReopen)
{
    SaveVC *save = showResult(false);
    save->regenerateBtn()->click();
    ASSERT_EQ(alerts.alerts().size(), 1);
    // With no generation address the screen asks to retry or reopen, with a title and no message.
    EXPECT_EQ(alerts.last().title, u"Please try again or reopen the app");
    EXPECT_TRUE(alerts.last().message.isEmpty());
    EXPECT_TRUE(waitUntil([&] { return !ProgressOverlay::isShown(save); }));
    EXPECT_EQ(requests, 0);
}

TEST_F(SaveVCTest, AnAnswerWithoutAPictureKeepsTheOldOne)
{
    // A JSON answer without an imgpath array: the screen should log it, warn and keep the current
    // picture.
    answers = {R"({"created": 1})"};
    SaveVC *save = showResult();
    test::MessageCapture capture;
    save->regenerateBtn()->click();
    ASSERT_TRUE(waitUntil([&] { return !alerts.alerts().isEmpty(); }, 10000));
    EXPECT_TRUE(alerts.last().title.isEmpty());
    EXPECT_EQ(alerts.last().message, u"Please try another image.");
    EXPECT_NE(capture.find(QStringLiteral("{\"created\": 1}")), nullptr);
    EXPECT_EQ(save->url(), QUrl::fromLocalFile(firstPicture));
    EXPECT_EQ(shown(save), QColor(Qt::green));
    EXPECT_TRUE(waitUntil([&] { return !ProgressOverlay::isShown(save); }));
}

TEST_F(SaveVCTest, TheLaterOfTwoRegenerationsWins)
{
    // The first request is held, so its red picture arrives only after the second request's blue
    // one.
    holdFirst = true;
    answers = {R"({"imgpath": [")" + url("/red.png") + R"("]})",
               R"({"imgpath": [")" + url("/blue.png") + R"("]})"};
    SaveVC *save = showResult();
    save->regenerateBtn()->click();
    // Waits until the first request is inside its handler, so the next one is sure to be numbered
    // 2 and get the blue answer.
    ASSERT_TRUE(waitUntil([&] {
        std::lock_guard lock(mutex);
        return requests == 1;
    }));
    save->regenerateBtn()->click();
    ASSERT_TRUE(waitUntil([&] { return shown(save) == QColor(Qt::blue); }, 10000));
    const QUrl second = *save->url();

    releaseFirst();
    // When the held first answer lands it replaces the blue one: the screen shows whichever answer
    // arrives last.
    ASSERT_TRUE(waitUntil([&] { return shown(save) == QColor(Qt::red); }, 10000));
    EXPECT_NE(save->url(), second);
    EXPECT_EQ(QImage(save->url()->toLocalFile()).pixelColor(0, 0), QColor(Qt::red));
    // Three files: the green one written by the test, then the blue and red downloads, each under
    // its own name.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files).size(), 3) << "every picture is kept";
    EXPECT_TRUE(alerts.alerts().isEmpty());
}
