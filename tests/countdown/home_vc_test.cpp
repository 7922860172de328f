/*
 * Widget tests of the home screen's countdown list, driven through CountdownScreensFixture with
 * its fake clock, store and presented screens. They cover the empty state, newest-first order, the
 * count in DaysLeftRole, and whether a row paints the green today badge or the purple count box.
 * Counts follow the local calendar day across midnight and daylight saving, and a stored date that
 * can't be read shows its text with no count. Further tests check that the count's font is fitted
 * to its box and that the add button and rows present the add screen. Colours are sampled from a
 * grab of the list viewport, so they are what is actually painted.
 */
#include "countdown/screens/counter_cell.h"
#include "countdown/screens/counter_list_model.h"

#include "message_capture.h"
#include "screen_fixture.h"

#include <QImage>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <ctime>

using namespace velloria;
using namespace velloria::test;

namespace {

const CountdownDateFormat Format{QLocale::system()};

class HomeVCTest : public ::testing::Test, public CountdownScreensFixture {
protected:
    // Stored dates come out of this, relative to the fake clock's day, so the expected counts
    // follow directly from daysFromToday.
    QString dateText(int daysFromToday) const
    {
        return Format.format(clock.now().date().addDays(daysFromToday));
    }

    // Rows are read in model order; an invalid QVariant means the row has no count.
    QList<QVariant> daysLeft() const
    {
        QList<QVariant> result;
        for (int row = 0; row < home->model()->rowCount(); ++row)
            result.append(home->model()->index(row).data(CounterListModel::DaysLeftRole));
        return result;
    }

    // The colour painted just inside the left edge of a part of a row (clear of its text), as
    // the person sees it.
    QColor colorAt(int row, QRect CounterCell::Geometry::*part) const
    {
        // The grab is in device pixels and the geometry in logical ones, so the sample point is
        // scaled; at a ratio of 2, the point (13, 40) is read at (26, 80).
        QListView *view = home->collectionView();
        const QRect rowRect = view->visualRect(home->model()->index(row));
        const QImage image = view->viewport()->grab().toImage();
        const QRect area = CounterCell::geometry(rowRect).*part;
        // Three pixels in from the left edge and halfway down keeps the sample clear of the part's
        // text.
        const QPoint at(area.left() + 3, area.center().y());
        return image.pixelColor(at * image.devicePixelRatio());
    }
};

// The fills the cell is expected to paint: the today badge and the count box.
const QColor TodayGreen(0x34, 0xa8, 0x53);
const QColor BoxPurple(0x5b, 0x4c, 0xd6);

} // namespace

TEST_F(HomeVCTest, AnEmptyStoreShowsOnlyTheEmptyState)
{
    showList();
    EXPECT_TRUE(home->noCountdownFoundLbl()->isVisible());
    EXPECT_TRUE(home->noImageFound()->isVisible());
    EXPECT_FALSE(home->noImageFound()->pixmap().isNull());
    EXPECT_FALSE(home->collectionView()->isVisible());
    EXPECT_EQ(home->model()->rowCount(), 0);
    EXPECT_TRUE(home->addCounterBtn()->isVisible());
}

TEST_F(HomeVCTest, ListsNewestFirstWithTheBadgeOrTheCount)
{
    // Records are added oldest first and listed newest first, so the rows come out Tomorrow,
    // Today, Past with counts 1, 0 and -4.
    store.add(QStringLiteral("Past"), dateText(-4));
    store.add(QStringLiteral("Today"), dateText(0));
    store.add(QStringLiteral("Tomorrow"), dateText(1));
    showList();
    EXPECT_FALSE(home->noCountdownFoundLbl()->isVisible());
    EXPECT_FALSE(home->noImageFound()->isVisible());
    ASSERT_EQ(home->model()->rowCount(), 3);
    EXPECT_EQ(home->model()->index(0).data().toString(), QStringLiteral("Tomorrow"));
    EXPECT_EQ(home->model()->index(0).data(CounterListModel::DateRole).toString(), dateText(1));
    EXPECT_EQ(daysLeft(), QList<QVariant>({1, 0, -4}));
    EXPECT_EQ(home->collectionView()->visualRect(home->model()->index(1)).height(),
              CounterCell::RowHeight);

    // Only a positive count gets the purple box; today and a past date both show the green badge
    // instead.
    EXPECT_EQ(colorAt(0, &CounterCell::Geometry::daysLeftView), BoxPurple);
    EXPECT_NE(colorAt(0, &CounterCell::Geometry::todayView), TodayGreen);
    for (int row : {1, 2}) {
        EXPECT_EQ(colorAt(row, &CounterCell::Geometry::todayView), TodayGreen) << row;
        EXPECT_NE(colorAt(row, &CounterCell::Geometry::daysLeftView), BoxPurple) << row;
    }
}

// The count depends on the local calendar day of the instant only: not on the time of day, nor on
// the zone the instant is given in, nor on a day of 23 or 25 hours (Berlin's clocks go forward at
// 02:00 on 29 March 2026 and back at 03:00 on 25 October 2026).
TEST_F(HomeVCTest, CountsLocalCalendarDaysAcrossMidnightAndDaylightSaving)
{
    // TZ is switched to Berlin and tzset applies it to local-time conversions; the saved value is
    // restored at the end.
    const QByteArray savedZone = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    tzset();
    store.add(QStringLiteral("Spring"), Format.format(QDate(2026, 3, 31)));
    // Autumn is added last, so it is row 0.
    store.add(QStringLiteral("Autumn"), Format.format(QDate(2026, 10, 27)));
    const struct {
        const char *utc;
        int row; // newest first: 0 autumn, 1 spring
        int days;
    } cases[] = {
        {"2026-03-28T22:59:59Z", 1, 3}, // Saturday 23:59:59 CET
        {"2026-03-28T23:00:00Z", 1, 2}, // Sunday 00:00 CET
        {"2026-03-29T00:59:59Z", 1, 2}, // 01:59:59 CET, just before the clocks go forward
        {"2026-03-29T01:00:00Z", 1, 2}, // 03:00 CEST, just after
        {"2026-03-29T21:59:59Z", 1, 2}, // Sunday 23:59:59 CEST
        {"2026-03-29T22:00:00Z", 1, 1}, // Monday 00:00 CEST
        {"2026-10-24T21:59:59Z", 0, 3}, // Saturday 23:59:59 CEST
        {"2026-10-24T22:00:00Z", 0, 2}, // Sunday 00:00 CEST
        {"2026-10-25T00:59:59Z", 0, 2}, // 02:59:59 CEST, just before the clocks go back
        {"2026-10-25T01:00:00Z", 0, 2}, // 02:00 CET, just after
        {"2026-10-25T22:59:59Z", 0, 2}, // Sunday 23:59:59 CET
        {"2026-10-25T23:00:00Z", 0, 1}, // Monday 00:00 CET
    };
    bool shown = false;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.utc);
        const QDateTime instant = QDateTime::fromString(QString::fromLatin1(c.utc), Qt::ISODate);
        ASSERT_TRUE(instant.isValid());
        // Each instant is tried as UTC and again as local time, and both must give the same count.
        for (const QDateTime &now : {instant, instant.toLocalTime()}) {
            clock.set(now);
            // The list is shown once; after that getAllCounters reloads it so the counts are
            // worked out again against the moved clock.
            if (!shown) {
                showList();
                shown = true;
            } else {
                home->getAllCounters();
            }
            EXPECT_EQ(daysLeft().value(c.row), QVariant(c.days)) << now.timeSpec();
        }
    }

    if (savedZone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", savedZone);
    tzset();
}

TEST_F(HomeVCTest, ADateOfAnotherLanguageShowsItsTextWithoutCountAndIsReportedOncePerReload)
{
    // Added as Fest, No date, Soon, so the rows are Soon, No date, Fest; only Soon has a count.
    store.add(QStringLiteral("Fest"), QStringLiteral("Freitag, März 06, 2026"));
    store.add(QStringLiteral("No date"), std::nullopt);
    store.add(QStringLiteral("Soon"), dateText(2));
    MessageCapture console;
    showList();
    ASSERT_EQ(home->model()->rowCount(), 3);
    EXPECT_EQ(daysLeft(), QList<QVariant>({2, QVariant(), QVariant()}));
    EXPECT_EQ(home->model()->index(2).data().toString(), QStringLiteral("Fest"));
    EXPECT_EQ(home->model()->index(2).data(CounterListModel::DateRole).toString(),
              QStringLiteral("Freitag, März 06, 2026"));
    EXPECT_NE(colorAt(2, &CounterCell::Geometry::todayView), TodayGreen);
    EXPECT_NE(colorAt(2, &CounterCell::Geometry::daysLeftView), BoxPurple);

    // Loading the list logs the unreadable date once, and the log context records which file and
    // line it came from.
    ASSERT_EQ(console.count(QStringLiteral("Invalid date format")), 1);
    const MessageCapture::Line *line = console.find(QStringLiteral("Invalid date format"));
    EXPECT_EQ(line->file, QStringLiteral("Velloria/HomeVC"));
    EXPECT_EQ(line->line, 115);
    // Repainting three times must not log again, so the report comes from loading and not from
    // painting.
    for (int i = 0; i < 3; ++i)
        home->collectionView()->viewport()->grab();
    EXPECT_EQ(console.count(QStringLiteral("Invalid date format")), 1) << "painting reports nothing";
    home->getAllCounters();
    // Each reload logs it again.
    EXPECT_EQ(console.count(QStringLiteral("Invalid date format")), 2);
}

TEST_F(HomeVCTest, TheCountIsShrunkToFitItsBox)
{
    // The box comes from the geometry of a row 390 pixels wide.
    const CounterCell::Geometry geometry = CounterCell::geometry(QRect(0, 0, 390, CounterCell::RowHeight));
    // The counts run from one digit to seven.
    for (const QString &count : {QStringLiteral("1"), QStringLiteral("365"), QStringLiteral("36500"),
                                 QStringLiteral("2914635")}) {
        const QFont font = CounterCell::fittedFont(count, QFont(), geometry.daysLeftLbl.size());
        const QFontMetrics metrics(font);
        EXPECT_LE(metrics.horizontalAdvance(count), geometry.daysLeftLbl.width()) << count.toStdString();
        EXPECT_LE(metrics.height(), geometry.daysLeftLbl.height());
    }
    // "1" and "12" get the same point size, so a short count is never shrunk.
    EXPECT_EQ(CounterCell::fittedFont(QStringLiteral("1"), QFont(), geometry.daysLeftLbl.size()).pointSize(),
              CounterCell::fittedFont(QStringLiteral("12"), QFont(), geometry.daysLeftLbl.size()).pointSize())
        << "short counts keep the large size";
}

TEST_F(HomeVCTest, AddButtonAndRowsOpenTheAddScreenInTheirModes)
{
    MyEntity older = store.add(QStringLiteral("Older"), dateText(5));
    store.add(QStringLiteral("Newer"), dateText(6));
    showList();
    home->addCounterBtn()->click();
    AddCountdown *add = presented();
    ASSERT_TRUE(add);
    EXPECT_FALSE(add->isEdit());
    // In add mode no record is passed to the screen.
    EXPECT_FALSE(add->counterData());
    add->backBtnPressed();
    // The screen has to be dismissed before a row is selected, or the next presented screen would
    // not be the one the row opened.
    ASSERT_TRUE(waitUntil([&] { return !home->presentedScreen(); }));

    // Row 1 is Older, because Newer sits at row 0.
    home->itemSelected(1);
    add = presented();
    ASSERT_TRUE(add);
    EXPECT_TRUE(add->isEdit());
    EXPECT_EQ(add->counterData(), older);
}
