#include "platform/services/review_prompt_limit.h"

#include "platform/screens/dialog_store_review.h"
#include "platform/system/user_defaults.h"
#include "temp_home.h"
#include "wait.h"

#include <QApplication>
#include <QDialog>

#include <gtest/gtest.h>

namespace velloria {
namespace {

const QDateTime Now(QDate(2026, 12, 13), QTime(12, 0), Qt::UTC);

class ReviewPromptLimitTest : public ::testing::Test {
protected:
    test::TempHome home;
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

    ReviewPromptLimit reread(defaults);
    const QList<QDateTime> dates = reread.promptDates();
    ASSERT_EQ(dates.size(), 2);
    EXPECT_EQ(dates.last(), Now);
    EXPECT_FALSE(reread.mayPrompt(Now.addDays(6)));
    EXPECT_TRUE(reread.mayPrompt(Now.addDays(7)));
}

TEST_F(ReviewPromptLimitTest, DamagedEntriesAreIgnored)
{
    defaults.setValue(ReviewPromptLimit::DatesKey,
                      QStringList{QStringLiteral("yesterday"), QString()});
    EXPECT_TRUE(limit.promptDates().isEmpty());
    EXPECT_TRUE(limit.mayPrompt(Now));
}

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

TEST_F(ReviewPromptLimitTest, DialogPromptShowsOnlyWhenTheLimitAllows)
{
    QDateTime clock = Now;
    DialogStoreReview review(defaults, QString(), [&] { return clock; });

    review.requestReview(nullptr);
    ASSERT_EQ(shownPrompts().size(), 1);
    shownPrompts().first()->reject();
    test::drainEvents();

    clock = Now.addDays(3);
    review.requestReview(nullptr);
    EXPECT_TRUE(shownPrompts().isEmpty());

    clock = Now.addDays(8);
    review.requestReview(nullptr);
    ASSERT_EQ(shownPrompts().size(), 1);
    shownPrompts().first()->reject();
    test::drainEvents();
    EXPECT_EQ(limit.promptDates().size(), 2);
}

} // namespace
} // namespace velloria
