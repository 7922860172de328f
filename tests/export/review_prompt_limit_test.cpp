/*
 * Checks the rules for asking users to review the app. ReviewPromptLimit keeps the dates of shown
 * prompts in UserDefaults and allows a prompt only when none came within seven days and fewer than
 * three within a year. ReviewPromptPolicy adds the first day of use and a count of successes to
 * those limits. DialogStoreReview shows a dialog named storeReviewPrompt as these rules allow, or
 * on an explicit request. All state lives in the shared defaults, so cases clear its keys first,
 * and new instances read what earlier ones wrote.
 */
#include "platform/services/review_prompt_limit.h"
#include "platform/services/review_prompt_policy.h"

#include "platform/screens/dialog_store_review.h"
#include "platform/system/user_defaults.h"
#include "temp_home.h"
#include "wait.h"

#include <QApplication>
#include <QDialog>

#include <gtest/gtest.h>

namespace velloria {
namespace {

// A fixed moment, passed explicitly to every call, keeps each case independent of the real clock.
const QDateTime Now(QDate(2026, 12, 13), QTime(12, 0), Qt::UTC);

class ReviewPromptLimitTest : public ::testing::Test {
protected:
    test::TempHome home;
    // Members are constructed in declaration order, so home exists before defaults opens its file,
    // and defaults exists before limit reads it.
    UserDefaults defaults{home.file(QStringLiteral("defaults.ini"))};
    ReviewPromptLimit limit{defaults};
};

TEST_F(ReviewPromptLimitTest, AllowsThreeAYearAndNeverTwiceInAWeek)
{
    struct Case {
        const char *name;
        QList<int> daysAgo; // when it was shown before
        bool allowed;
    };
    // The boundaries are exactly seven days, a third prompt within the year, and 366 days taking
    // the oldest prompt out of the year. A prompt dated after now also blocks.
    const Case cases[] = {
        {"never shown", {}, true},
        {"six days ago", {6}, false},
        {"a moment ago", {0}, false},
        {"seven days ago", {7}, true},
        {"two this year", {300, 100}, true},
        {"three this year", {300, 200, 100}, false},
        {"three, the oldest over a year ago", {366, 200, 100}, true},
        {"shown later than now (clock set back)", {-3}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The limit keeps no state of its own beyond the defaults, so removing the key resets it
        // between cases.
        defaults.remove(ReviewPromptLimit::DatesKey);
        for (const int days : c.daysAgo)
            limit.recordPrompt(Now.addDays(-days));
        EXPECT_EQ(limit.mayPrompt(Now), c.allowed);
    }
}

TEST_F(ReviewPromptLimitTest, DatesOutliveTheProcessAndOldOnesAreLetGo)
{
    limit.recordPrompt(Now.addDays(-400));
    limit.recordPrompt(Now.addDays(-30));
    limit.recordPrompt(Now);

    // A second instance on the same defaults must see the recorded dates, which shows they are
    // stored there. The 400-day entry is no longer among them.
    ReviewPromptLimit reread(defaults);
    const QList<QDateTime> dates = reread.promptDates();
    ASSERT_EQ(dates.size(), 2);
    EXPECT_EQ(dates.last(), Now);
    EXPECT_FALSE(reread.mayPrompt(Now.addDays(6)));
    EXPECT_TRUE(reread.mayPrompt(Now.addDays(7)));
}

TEST_F(ReviewPromptLimitTest, DamagedEntriesAreIgnored)
{
    // Entries that do not parse as dates are dropped on reading rather than blocking prompts.
    defaults.setValue(ReviewPromptLimit::DatesKey,
                      QStringList{QStringLiteral("yesterday"), QString()});
    EXPECT_TRUE(limit.promptDates().isEmpty());
    EXPECT_TRUE(limit.mayPrompt(Now));
}

// Prompts are found as visible top-level dialogs with the prompt's object name, since
// requestReview is given no parent.
QList<QDialog *> shownPrompts()
{
    QList<QDialog *> prompts;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QDialog *>(widget);
        if (dialog && dialog->isVisible()
            && dialog->objectName() == QStringLiteral("storeReviewPrompt"))
            prompts.append(dialog);
    }
    return prompts;
}

TEST_F(ReviewPromptLimitTest, RequestsAreShownAfterTheThirdSuccessAndNotOnTheFirstDay)
{
    struct Case {
        const char *name;
        int daysInUse;  // since the first day of use
        int successes;
        QList<int> shownDaysAgo;
        bool allowed;
    };
    // Successes open the gate at three, one prompt may follow from the second day on, and the
    // prompt limits still apply on top.
    const Case cases[] = {
        {"first day, three successes", 0, 3, {}, false},
        {"first day, five successes", 0, 5, {}, false},
        {"second day, two successes", 1, 2, {}, false},
        {"second day, three successes", 1, 3, {}, true},
        {"many successes count as three", 40, 9, {}, true},
        {"shown three days ago", 40, 3, {3}, false},
        {"shown three times this year", 300, 3, {200, 100, 50}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All three keys are cleared so no count or date carries over from the previous case.
        for (const QString &key : {ReviewPromptLimit::DatesKey, ReviewPromptPolicy::SuccessesKey,
                                   ReviewPromptPolicy::FirstUseKey})
            defaults.remove(key);
        const QDateTime now = Now.addDays(c.daysInUse);
        ReviewPromptPolicy policy(defaults);
        policy.noteUse(Now);
        // Only the first noteUse sets the first day, so daysInUse 0 means the request comes on
        // that same day.
        policy.noteUse(now); // only the first day counts
        for (int i = 0; i < c.successes; ++i)
            policy.noteSuccess();
        for (const int days : c.shownDaysAgo)
            policy.recordPrompt(now.addDays(-days));
        EXPECT_EQ(policy.mayPromptOnRequest(now), c.allowed);
    }
}

TEST_F(ReviewPromptLimitTest, SuccessesAndTheFirstDayOutliveTheProcess)
{
    {
        ReviewPromptPolicy policy(defaults);
        policy.noteUse(Now);
        policy.noteSuccess();
        policy.noteSuccess();
    }
    ReviewPromptPolicy next(defaults);
    // The first day is kept as a local calendar date, so it is compared with Now converted to
    // local time.
    EXPECT_EQ(next.firstUse(), Now.toLocalTime().date());
    EXPECT_EQ(next.successes(), 2);
    // Two days into use with only two successes the request is refused, and the third success
    // alone makes it allowed.
    EXPECT_FALSE(next.mayPromptOnRequest(Now.addDays(2)));
    next.noteSuccess();
    EXPECT_TRUE(next.mayPromptOnRequest(Now.addDays(2)));

    // A stored count that is not a number reads as zero.
    defaults.setValue(ReviewPromptPolicy::SuccessesKey, QStringLiteral("lots"));
    EXPECT_EQ(next.successes(), 0);
}

TEST_F(ReviewPromptLimitTest, DialogPromptFollowsThePolicyUnlessAskedForExplicitly)
{
    QDateTime clock = Now;
    // The clock lambda captures clock by reference, so changing clock below moves the review's
    // notion of now.
    DialogStoreReview review(defaults, QString(), [&] { return clock; });
    // Exactly one prompt must be showing. Rejecting it and draining events closes it before the
    // next shownPrompts check.
    const auto dismissShown = [] {
        ASSERT_EQ(shownPrompts().size(), 1);
        shownPrompts().first()->reject();
        test::drainEvents();
    };

    // A first export screen, before anything was exported: no prompt.
    review.requestReview(nullptr);
    EXPECT_TRUE(shownPrompts().isEmpty());
    for (int i = 0; i < 3; ++i)
        review.noteSuccess();
    review.requestReview(nullptr);
    EXPECT_TRUE(shownPrompts().isEmpty()) << "never on the first day of use";

    // "Rate us" always shows it, and it counts against the limits.
    review.requestReviewExplicitly(nullptr);
    dismissShown();
    // Three days after the explicit prompt, an ordinary request falls within the seven-day limit
    // and is refused.
    clock = Now.addDays(3);
    review.requestReview(nullptr);
    EXPECT_TRUE(shownPrompts().isEmpty());
    review.requestReviewExplicitly(nullptr);
    dismissShown();

    // Day 11 is eight days after the day-3 prompt, so the ordinary request now shows. That gives
    // prompts on days 0, 3 and 11, all visible through the fixture's limit.
    clock = Now.addDays(11);
    review.requestReview(nullptr);
    dismissShown();
    EXPECT_EQ(limit.promptDates().size(), 3);
}

} // namespace
} // namespace velloria
