/*
 * Tests notification authorization with a fake prompt that stands in for the user. Requests made
 * while a prompt is open share that prompt, and all of them complete once it is answered. The
 * answer is stored in UserDefaults under AuthorizationKey, so a later center using the same file
 * answers without prompting. A null prompt denies with an error and stores nothing. Completions
 * are expected on a later event-loop turn, so the tests poll with waitUntil.
 */
#include "platform/system/notification_center.h"
#include "platform/system/user_defaults.h"

#include "temp_home.h"
#include "wait.h"

#include <gtest/gtest.h>

using namespace velloria;

namespace {

// Holds the question until the test answers it, like a person who has not clicked yet.
class HeldPrompt : public AuthorizationPrompt {
public:
    // Counts the call and keeps the callback, so the test decides when the prompt is answered and
    // with what. A second ask would replace pending.
    void ask(std::function<void(bool)> answer) override
    {
        ++asked;
        pending = std::move(answer);
    }
    int asked = 0;
    std::function<void(bool)> pending;
};

struct Answer {
    int calls = 0;
    bool granted = false;
    bool hadError = false;
    // The completion captures this, so the Answer must outlive the request. Each call bumps calls
    // and keeps only the latest result.
    NotificationCenter::Completion completion()
    {
        return [this](bool g, const std::optional<Error> &e) {
            ++calls;
            granted = g;
            hadError = e.has_value();
        };
    }
};

constexpr auto allOptions = NotificationCenter::Badge | NotificationCenter::Sound
                            | NotificationCenter::Alert;

} // namespace

TEST(NotificationCenter, AsksOnceAndAnswersEveryWaitingRequestLater)
{
    test::TempHome home;
    UserDefaults defaults(home.file(QStringLiteral("defaults.ini")));
    HeldPrompt prompt;
    NotificationCenter center(defaults, &prompt);

    Answer first, second;
    center.requestAuthorization(allOptions, first.completion());
    center.requestAuthorization(allOptions, second.completion());
    EXPECT_EQ(prompt.asked, 1);
    ASSERT_TRUE(prompt.pending);

    prompt.pending(true);
    EXPECT_EQ(first.calls, 0) << "completions run on a later turn, never inside the answer";
    ASSERT_TRUE(test::waitUntil([&] { return first.calls && second.calls; }));
    EXPECT_TRUE(first.granted);
    EXPECT_TRUE(second.granted);
    EXPECT_EQ(center.authorizationStatus(), NotificationCenter::AuthorizationStatus::Authorized);
}

TEST(NotificationCenter, RemembersTheAnswerAcrossRunsWithoutAskingAgain)
{
    test::TempHome home;
    const QString file = home.file(QStringLiteral("defaults.ini"));
    // Runs once storing a denial and once storing a grant, so the stored value, not some default,
    // decides the second center's answer.
    for (const bool allowed : {false, true}) {
        {
            UserDefaults defaults(file);
            HeldPrompt prompt;
            NotificationCenter center(defaults, &prompt);
            Answer answer;
            center.requestAuthorization(allOptions, answer.completion());
            prompt.pending(allowed);
            ASSERT_TRUE(test::waitUntil([&] { return answer.calls == 1; }));
        }
        UserDefaults defaults(file);
        HeldPrompt prompt;
        NotificationCenter center(defaults, &prompt);
        Answer answer;
        center.requestAuthorization(allOptions, answer.completion());
        EXPECT_EQ(answer.calls, 0) << "a known answer still completes asynchronously";
        ASSERT_TRUE(test::waitUntil([&] { return answer.calls == 1; }));
        EXPECT_EQ(prompt.asked, 0);
        EXPECT_EQ(answer.granted, allowed);
        // Removing the stored key lets the next iteration prompt afresh.
        defaults.remove(NotificationCenter::AuthorizationKey);
    }
}

TEST(NotificationCenter, WithNobodyToAskItDeniesWithoutRememberingIt)
{
    test::TempHome home;
    UserDefaults defaults(home.file(QStringLiteral("defaults.ini")));
    // With no prompt there is nobody to ask. The denial carries an error, and the status stays
    // NotDetermined instead of becoming Denied.
    NotificationCenter center(defaults, nullptr);
    Answer answer;
    center.requestAuthorization(allOptions, answer.completion());
    ASSERT_TRUE(test::waitUntil([&] { return answer.calls == 1; }));
    EXPECT_FALSE(answer.granted);
    EXPECT_TRUE(answer.hadError);
    EXPECT_EQ(center.authorizationStatus(), NotificationCenter::AuthorizationStatus::NotDetermined);
}
