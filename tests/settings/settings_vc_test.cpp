/*
 * Tests SettingsVC, a list of three rows that ask for a store review, write a support mail and
 * share the store address. Each row hands its work to a recording double so the test can see what
 * was asked. open builds the screen, shows it, loads its view and runs one appearance so the rows
 * exist; tapRow then clicks a visible cell and drains events. For support, the screen first asks
 * the mail composer whether mail can be sent and composes only on a yes, otherwise showing an
 * alert. Once the screen is deleted, late answers and row callbacks do nothing.
 */
#include "settings/screens/settings_vc.h"

#include "clicks.h"
#include "recording_alert_presenter.h"
#include "recording_mail_composer.h"
#include "recording_share_sheet.h"
#include "recording_store_review.h"
#include "settings/screens/settings_table_view_cell.h"
#include "wait.h"

#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace velloria {
namespace {

using test::click;
using test::drainEvents;

const BundleInfo Bundle{QStringLiteral("Velloria"), QStringLiteral("1.4"), QStringLiteral("12")};

// The settings screen, shown in a window, with recording doubles for everything its rows hand
// work to.
class SettingsVCTest : public ::testing::Test {
protected:
    void open(const QString &storeUrl = QStringLiteral("https://velloria.app/get"),
              const BundleInfo &bundle = Bundle)
    {
        vc = new SettingsVC(SettingsServices{review, mail, shareSheet, alerts,
                                             QStringLiteral("help@velloria.app"), storeUrl,
                                             bundle});
        vc->resize(400, 700);
        vc->show();
        vc->loadViewIfNeeded();
        appear();
    }
    void appear()
    {
        // An appearance is a begin and end pair. The rows are reloaded on a later event turn, so
        // events are drained afterwards.
        vc->beginAppearanceTransition(true, false);
        vc->endAppearanceTransition();
        drainEvents();
    }
    void disappear()
    {
        vc->beginAppearanceTransition(false, false);
        vc->endAppearanceTransition();
    }
    void tapRow(int row)
    {
        ASSERT_NE(vc->visibleCell(row), nullptr);
        click(vc->visibleCell(row));
        drainEvents();
    }

    // If a test has already deleted the screen, data() is null and this delete does nothing.
    void TearDown() override { delete vc.data(); }

    test::RecordingStoreReview review;
    test::RecordingMailComposer mail;
    test::RecordingShareSheet shareSheet;
    test::RecordingAlertPresenter alerts;
    QPointer<SettingsVC> vc;
};

TEST_F(SettingsVCTest, ShowsTheThreeRowsInOrderHoweverOftenItIsShown)
{
    vc = new SettingsVC(SettingsServices{review, mail, shareSheet, alerts, {}, {}, Bundle});
    vc->resize(400, 700);
    vc->show();
    vc->loadViewIfNeeded();
    const QStringList titles{QStringLiteral("Rate us"), QStringLiteral("Support"),
                             QStringLiteral("Share App")};
    // Showing the screen four times checks that each reappearance rebuilds the same three rows
    // rather than adding more; the final count of cell children confirms it.
    for (int shown = 0; shown < 4; ++shown) {
        vc->beginAppearanceTransition(true, false);
        // The list is reloaded on a later turn, not inside the appearance.
        if (shown == 0) {
            EXPECT_EQ(vc->visibleCell(0), nullptr);
        }
        vc->endAppearanceTransition();
        drainEvents();

        ASSERT_EQ(vc->numberOfRows(), 3);
        for (int row = 0; row < 3; ++row) {
            const SettingCellModal &modal = vc->settingsModal()[row];
            EXPECT_EQ(modal.title, titles[row]);
            EXPECT_EQ(modal.imageName, titles[row]);
            EXPECT_TRUE(modal.subTitle.isEmpty());
            EXPECT_EQ(modal.iconColor.rgba(), qRgba(255, 91, 36, 255));
            SettingsTableViewCell *cell = vc->visibleCell(row);
            ASSERT_NE(cell, nullptr);
            EXPECT_TRUE(cell->isVisible());
            EXPECT_EQ(cell->titleLbl()->text(), titles[row]);
            EXPECT_FALSE(cell->iconImageView()->pixmap().isNull()) << row;
            EXPECT_EQ(cell->height(), SettingsVC::RowHeight);
        }
        EXPECT_EQ(vc->visibleCell(3), nullptr);
        disappear();
    }
    EXPECT_EQ(vc->findChildren<SettingsTableViewCell *>().size(), 3);
    EXPECT_TRUE(vc->footerLabel()->text().isEmpty());
}

TEST_F(SettingsVCTest, RowsStandOnePointApartSoTheListShowsBetweenThem)
{
    open();
    SettingsTableViewCell *first = vc->visibleCell(0);
    SettingsTableViewCell *second = vc->visibleCell(1);
    ASSERT_NE(second, nullptr);
    // Rows follow each other at exactly RowHeight, but each cell's mask leaves half a point free
    // at top and bottom, so one point of background shows between neighbours.
    EXPECT_EQ(second->y(), first->y() + SettingsVC::RowHeight);
    EXPECT_EQ(first->maskRect(), QRectF(0, 0.5, first->width(), SettingsVC::RowHeight - 1));

    // The gap shows the list's grey: the rows' edges are darker than their middles.
    const QImage image = vc->tableView()->widget()->grab().toImage();
    const int x = first->width() - 5;
    const QColor middle = image.pixelColor(x, first->y() + SettingsVC::RowHeight / 2);
    // The top of the second row lies in that gap, so its pixel takes in the list's background and
    // is darker than the white middle.
    const QColor edge = image.pixelColor(x, second->y());
    EXPECT_EQ(middle, QColor(Qt::white));
    EXPECT_LT(edge.lightness(), middle.lightness());
}

TEST_F(SettingsVCTest, RateUsAsksTheStoreForItsPrompt)
{
    open();
    tapRow(0);
    EXPECT_EQ(review.requests(), 1);
    EXPECT_TRUE(alerts.alerts().isEmpty());
    EXPECT_TRUE(shareSheet.presented().isEmpty());
}

TEST_F(SettingsVCTest, SupportWithoutAMailProgramShowsOnlyTheAlert)
{
    mail.setCanSendMail(false);
    open();
    tapRow(1);
    EXPECT_TRUE(mail.composed().isEmpty());
    ASSERT_EQ(alerts.alerts().size(), 1);
    const Alert alert = alerts.last();
    EXPECT_EQ(alert.title, QStringLiteral("Email not setup"));
    EXPECT_EQ(alert.message, QStringLiteral("Setup your email first"));
    ASSERT_EQ(alert.actions.size(), 1);
    EXPECT_EQ(alert.actions[0].title, QStringLiteral("Ok"));
    EXPECT_EQ(alert.actions[0].style, AlertAction::Style::Default);
    EXPECT_TRUE(alerts.tap(QStringLiteral("Ok")));
    drainEvents();
    EXPECT_TRUE(mail.composed().isEmpty());
}

TEST_F(SettingsVCTest, SupportHandsTheMailProgramOneRecipientAndTheVersionInTheSubject)
{
    struct Case {
        BundleInfo bundle;
        QString subject;
    };
    // A missing version or build leaves its place empty; with no version, two spaces stand between
    // "v" and "(Build 12)".
    const Case cases[] = {
        {Bundle, QStringLiteral("Velloria v 1.4 (Build 12)")},
        {{QStringLiteral("Velloria"), {}, QStringLiteral("12")},
         QStringLiteral("Velloria v  (Build 12)")},
        {{QStringLiteral("Velloria"), QStringLiteral("1.4"), {}},
         QStringLiteral("Velloria v 1.4 (Build )")},
    };
    for (const Case &c : cases) {
        test::RecordingMailComposer composer;
        SettingsVC screen(SettingsServices{review, composer, shareSheet, alerts,
                                           QStringLiteral("help@velloria.app"), {}, c.bundle});
        screen.sendSupportMail();
        // The availability check answers asynchronously, so the test waits for the composition
        // before reading it.
        ASSERT_TRUE(test::waitUntil([&] { return !composer.composed().isEmpty(); }));
        ASSERT_EQ(composer.composed().size(), 1);
        const MailMessage &message = composer.composed()[0].message;
        EXPECT_EQ(message.recipients, QStringList{QStringLiteral("help@velloria.app")});
        EXPECT_EQ(message.subject, c.subject);
        EXPECT_EQ(message.body,
                  QStringLiteral("This information will help us to find your issue."));
        // The message is composed over the screen itself, which the recorder keeps as over.
        EXPECT_EQ(composer.composed()[0].over, &screen);
    }
    EXPECT_TRUE(alerts.alerts().isEmpty());
}

TEST_F(SettingsVCTest, ASecondTapWhileTheDesktopIsAskedOpensNoSecondMessage)
{
    open();
    // The second call arrives while the first availability check is still pending, so only one
    // check and one composition happen. Once that check is done, a third call composes again.
    vc->sendSupportMail();
    vc->sendSupportMail();
    drainEvents();
    EXPECT_EQ(mail.checks(), 1);
    EXPECT_EQ(mail.composed().size(), 1);

    vc->sendSupportMail();
    drainEvents();
    EXPECT_EQ(mail.composed().size(), 2);
}

TEST_F(SettingsVCTest, AMailProgramThatCannotTakeTheMessageShowsTheAlert)
{
    mail.setResult(MailComposeResult::Failed);
    open();
    tapRow(1);
    // When the composer reports Failed after taking the message, the same alert as for a missing
    // mail program appears once the result arrives.
    ASSERT_TRUE(test::waitUntil([&] { return !alerts.alerts().isEmpty(); }));
    EXPECT_EQ(mail.composed().size(), 1);
    EXPECT_EQ(alerts.last().title, QStringLiteral("Email not setup"));
}

TEST_F(SettingsVCTest, ShareAppHandsTheStoreAddressToTheShareSheet)
{
    // The store address is trimmed before it becomes the shared link, as the spaces around it
    // show.
    open(QStringLiteral(" https://velloria.app/get?from=share "));
    tapRow(2);
    ASSERT_EQ(shareSheet.presented().size(), 1);
    const ShareItem &item = shareSheet.presented()[0].item;
    EXPECT_TRUE(item.isLink());
    EXPECT_FALSE(item.isFile());
    EXPECT_EQ(item.url, QUrl(QStringLiteral("https://velloria.app/get?from=share")));
    EXPECT_EQ(shareSheet.presented()[0].over, vc.data());
}

TEST_F(SettingsVCTest, AnInvalidStoreAddressSharesNothing)
{
    // Empty text, a missing scheme, a scheme with no host, a space in the host, and the file and
    // javascript schemes all share nothing and show no alert.
    const QString addresses[] = {
        {},
        QStringLiteral("not an address"),
        QStringLiteral("velloria.app"),
        QStringLiteral("https://"),
        QStringLiteral("https://velloria .app"),
        QStringLiteral("file:///etc/passwd"),
        QStringLiteral("javascript:alert(1)"),
    };
    for (const QString &address : addresses) {
        SettingsVC screen(SettingsServices{review, mail, shareSheet, alerts, {}, address, Bundle});
        screen.shareApp();
        drainEvents();
        EXPECT_TRUE(shareSheet.presented().isEmpty()) << qPrintable(address);
    }
    EXPECT_TRUE(alerts.alerts().isEmpty());
}

TEST_F(SettingsVCTest, RowsAndAnswersThatOutliveTheScreenDoNothing)
{
    open();
    // The row models are copied before the screen is deleted, so their callbacks can still be
    // invoked afterwards.
    const QList<SettingCellModal> rows = vc->settingsModal();
    // One availability check starts before deletion and answers after it; the counts below show
    // that this answer composes nothing.
    vc->sendSupportMail();
    delete vc.data();
    for (const SettingCellModal &row : rows)
        row.selectionCallBack();
    drainEvents();
    EXPECT_EQ(mail.checks(), 1);
    EXPECT_TRUE(mail.composed().isEmpty());
    EXPECT_EQ(review.requests(), 0);
    EXPECT_TRUE(shareSheet.presented().isEmpty());
    EXPECT_TRUE(alerts.alerts().isEmpty());
}

} // namespace
} // namespace velloria
