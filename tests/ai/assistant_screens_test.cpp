/*
 * Drives the two AI assistant tabs, Writer and Wishes, laid out as the app does: a segmented
 * AiAssistantsVC under a navigation controller in a window. A fixture storyboard builds every
 * screen they open and hands each one the recording presenters, so alerts, shares and reviews can
 * be inspected instead of shown. Tests click cells and buttons as a user would, wait for the
 * presented or pushed screen, and compare the instruction it received with the exact expected
 * text. Each case dismisses what it opened, so the next case starts from a bare screen.
 */
#include "ai/screens/ai_assistants_vc.h"
#include "ai/screens/ai_wish_assistant_vc.h"
#include "ai/screens/ai_wish_cv_cell.h"
#include "ai/screens/ai_writer_assistant_vc.h"
#include "ai/screens/category_grid_view.h"
#include "ai/screens/prompt_vc.h"
#include "ai/screens/response_vc.h"
#include "platform/net/http_client.h"
#include "platform/screens/navigation_controller.h"
#include "platform/screens/storyboard.h"
#include "platform/screens/window.h"
#include "ui/keyboard_avoiding.h"

#include "recording_alert_presenter.h"
#include "recording_share_sheet.h"
#include "recording_store_review.h"
#include "wait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

namespace velloria {

// Takes the chat's place: the writer opens it by its identifier and hands it the question.
class ChatStandIn : public Screen {
    Q_OBJECT
    Q_PROPERTY(QString question MEMBER question)
public:
    // Declared as a property so a caller holding only its name can fill it through
    // QObject::setProperty; the tests read the field directly.
    QString question;
};

namespace {

using test::waitUntil;

// Clicks the centre of the row's rectangle in the viewport, so selection goes through the grid's
// own mouse handling; the rectangle comes from the current layout.
void click(CategoryGridView *grid, int row)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(row, 0)).center());
}

// The Writer tab as the app lays it down, over a storyboard that makes the screens it opens.
class AssistantScreens : public ::testing::Test {
protected:
    // Each factory captures this, so screens made later share the fixture's presenters. ResponseVC
    // gets answerAlerts, keeping its alerts apart from those of the screens that open it. The
    // members the lambdas use are declared before board, so they exist before any factory runs.
    AssistantScreens() : board(QStringLiteral("Main"))
    {
        board.registerScreen(QStringLiteral("AiWriterAssistantVC"),
                             [this] { return new AiWriterAssistantVC(alerts); });
        board.registerScreen(QStringLiteral("AiWishAssistantVC"),
                             [this] { return new AiWishAssistantVC(alerts); });
        board.registerScreen(QStringLiteral("PromptVC"), [this] { return new PromptVC(alerts); });
        board.registerScreen(QStringLiteral("ResponseVC"), [this] {
            return new ResponseVC(ResponseServices{http, answerAlerts, shareSheet, review});
        });
        board.registerScreen(QStringLiteral("ChatAIVC"), [] { return new ChatStandIn; });
        writer = qobject_cast<AiWriterAssistantVC *>(
            board.instantiate(QStringLiteral("AiWriterAssistantVC")));
        wish = qobject_cast<AiWishAssistantVC *>(
            board.instantiate(QStringLiteral("AiWishAssistantVC")));
        // The order makes segment 0 Writer and segment 1 Wishes, which showWishes and the grid
        // test rely on.
        assistants = new AiAssistantsVC(
            {{QStringLiteral("Writer"), writer}, {QStringLiteral("Wishes"), wish}});
        navigation = new NavigationController(assistants);
        window.resize(430, 900);
        window.setRootScreen(navigation);
        window.makeKeyAndVisible();
        // Lets pending show and layout events run, so the grids have their sizes before any test
        // reads them.
        test::drainEvents();
    }

    // Returns the screen of type T presented over the given one, or null if none came before the
    // wait gave up, which is why callers ASSERT_NE on the result.
    template <typename T>
    T *presentedOver(Screen *over)
    {
        waitUntil([over] { return qobject_cast<T *>(over->presentedScreen()) != nullptr; });
        return qobject_cast<T *>(over->presentedScreen());
    }

    void showWishes()
    {
        assistants->segments()->button(1)->click();
        test::drainEvents();
    }

    HttpClient http;
    test::RecordingAlertPresenter alerts;
    test::RecordingAlertPresenter answerAlerts;
    test::RecordingShareSheet shareSheet;
    test::RecordingStoreReview review;
    Storyboard board;
    Window window;
    AiWriterAssistantVC *writer = nullptr;
    AiWishAssistantVC *wish = nullptr;
    AiAssistantsVC *assistants = nullptr;
    NavigationController *navigation = nullptr;
};

TEST_F(AssistantScreens, BothGridsShowTheirCategoriesTwoToARow)
{
    // The Writer case runs first, on the tab shown at start; a row count of 8 marks the Wishes
    // case, which switches segments first. Each card is half the viewport less a 10 px gap: at 410
    // px, (410 - 10) / 2 = 200 px per card, and the next row starts 10 px lower.
    const struct {
        const char *segment;
        int rows;
        int itemHeight;
    } cases[] = {{"Ai Writer", 15, 155}, {"Ai Wishes", 8, 150}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.segment);
        if (c.rows == 8)
            showWishes();
        EXPECT_EQ(assistants->navigationItem()->title(), QString::fromUtf8(c.segment));
        CategoryGridView *grid = c.rows == 8 ? wish->collectionView() : writer->collectionView();
        ASSERT_TRUE(waitUntil([grid] { return grid->isVisible(); }));
        ASSERT_EQ(grid->model()->rowCount(), c.rows);
        const int width = grid->viewport()->width();
        const auto card = [grid](int row) {
            return grid->cell()->cardRect(grid->visualRect(grid->model()->index(row, 0)), row);
        };
        EXPECT_EQ(card(0).width(), (width - 10) / 2);
        EXPECT_EQ(card(1).width(), (width - 10) / 2);
        EXPECT_EQ(card(0).height(), c.itemHeight);
        EXPECT_EQ(card(1).top(), card(0).top());
        // QRect::right() is left + width - 1, hence the extra 1 when measuring the gap.
        EXPECT_EQ(card(1).left() - card(0).right() - 1, 10);
        EXPECT_EQ(card(2).left(), card(0).left());
        EXPECT_EQ(card(2).top() - card(0).bottom() - 1, 10);
    }
}

TEST_F(AssistantScreens, ACategoryOpensItsPromptScreenWhoseTextFollowsThePrefix)
{
    // Each expected instruction is the category's prefix followed by the typed text, trimmed of
    // blanks at both ends while an inner line break stays, as the poem case shows.
    const struct {
        int row;
        const char *text;
        const char *instruction;
    } cases[] = {
        {14, "dance video", "Write a Tiktok Caption fordance video"},
        {2, " a job offer\t", "Write an email about a job offer"},
        {7, "\tthe sea,\nat night ", "Write a Poem about the sea,\nat night"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.instruction);
        click(writer->collectionView(), c.row);
        auto *prompt = presentedOver<PromptVC>(writer);
        ASSERT_NE(prompt, nullptr);
        const AiWriterCategories &category = writer->categoriesData()[c.row];
        EXPECT_EQ(prompt->heading(), category.title);
        EXPECT_EQ(prompt->prompt(), category.prompt);
        EXPECT_EQ(prompt->headingLbl()->text(), category.title);
        EXPECT_FALSE(prompt->featureImage()->pixmap().isNull());

        // Called first, as when the user taps into the field, so what follows counts as typed text
        // and not as the placeholder.
        prompt->textViewDidBeginEditing();
        prompt->promptTV()->setPlainText(QString::fromUtf8(c.text));
        prompt->generatebtn()->click();
        auto *response = presentedOver<ResponseVC>(prompt);
        ASSERT_NE(response, nullptr);
        EXPECT_EQ(response->promptText(), QString::fromUtf8(c.instruction));
        // Closing what the writer presented returns the grid to a bare state for the next click.
        writer->dismiss(false);
        ASSERT_TRUE(waitUntil([this] { return !writer->presentedScreen(); }));
    }
}

TEST_F(AssistantScreens, ThePromptScreensPlaceholderComesBackOnlyWhenTheTextIsEmpty)
{
    writer->didSelectItem(0);
    auto *prompt = presentedOver<PromptVC>(writer);
    ASSERT_NE(prompt, nullptr);
    QPlainTextEdit *text = prompt->promptTV();
    // Passes only if both the text and its colour match, which tells the placeholder apart from
    // real text.
    const auto shows = [text](const char *content, const QColor &color) {
        return text->toPlainText() == QString::fromUtf8(content)
               && text->palette().color(QPalette::Text) == color;
    };
    EXPECT_TRUE(shows("Please input text in here", PromptVC::PlaceholderColor));

    // Generating with the untouched placeholder, or with blanks only, is refused.
    for (const char *typed : {"", " \t "}) {
        // The empty entry leaves the placeholder untouched; the blank one is typed after editing
        // begins. Both must raise the same one-button alert and present nothing.
        if (*typed) {
            prompt->textViewDidBeginEditing();
            text->setPlainText(QString::fromUtf8(typed));
        }
        prompt->generatebtn()->click();
        EXPECT_EQ(alerts.last().title, QStringLiteral("Input"));
        EXPECT_EQ(alerts.last().message, QStringLiteral("Please input"));
        ASSERT_EQ(alerts.last().actions.size(), 1);
        EXPECT_EQ(alerts.last().actions.first().title, QStringLiteral("OK"));
        EXPECT_EQ(prompt->presentedScreen(), nullptr);
        // Dismissing the alert lets the next attempt raise a fresh one.
        ASSERT_TRUE(alerts.tap(QStringLiteral("OK")));
    }

    // Ending editing on an empty field brings the placeholder back, and beginning again leaves
    // empty black text; typed text survives both steps.
    text->clear();
    prompt->textViewDidEndEditing();
    EXPECT_TRUE(shows("Please input text in here", PromptVC::PlaceholderColor));
    prompt->textViewDidBeginEditing();
    EXPECT_TRUE(shows("", Qt::black));
    text->setPlainText(QStringLiteral("a picnic"));
    prompt->textViewDidEndEditing();
    EXPECT_TRUE(shows("a picnic", Qt::black));
    prompt->textViewDidBeginEditing();
    EXPECT_TRUE(shows("a picnic", Qt::black)) << "a typed text is kept when editing again";

    prompt->backBtnPressed();
    EXPECT_TRUE(waitUntil([this] { return !writer->presentedScreen(); }));
}

TEST_F(AssistantScreens, TheMessageBarRefusesBlanksAndPushesTheChatWithTheTrimmedQuestion)
{
    // A question of blanks only gets an untitled alert, and the navigation stack stays at the
    // assistants screen.
    writer->promptTV()->setText(QStringLiteral(" \t "));
    writer->sendButtonTap();
    EXPECT_EQ(alerts.last().title, QString());
    EXPECT_EQ(alerts.last().message, QStringLiteral("Write your message here"));
    EXPECT_EQ(navigation->topScreen(), assistants);

    // Outer tabs and spaces are stripped but the inner line break is kept; the chat is pushed with
    // that question and the field is emptied.
    writer->promptTV()->setText(QStringLiteral("\t Plan a\nsurprise party  "));
    QTest::mouseClick(writer->sendButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return qobject_cast<ChatStandIn *>(navigation->topScreen()); }));
    EXPECT_EQ(qobject_cast<ChatStandIn *>(navigation->topScreen())->question,
              QStringLiteral("Plan a\nsurprise party"));
    EXPECT_TRUE(writer->promptTV()->text().isEmpty());
}

TEST_F(AssistantScreens, EnterInTheMessageBarSendsAsTheButtonDoes)
{
    QTest::keyClick(writer->promptTV(), Qt::Key_Return);
    EXPECT_EQ(alerts.last().message, QStringLiteral("Write your message here"));
    EXPECT_EQ(navigation->topScreen(), assistants);

    QTest::keyClicks(writer->promptTV(), QStringLiteral(" Plan a party "));
    // A keypad Enter carries KeypadModifier, so the keypad key is checked as well as Return.
    QTest::keyClick(writer->promptTV(), Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_TRUE(waitUntil([this] { return qobject_cast<ChatStandIn *>(navigation->topScreen()); }));
    EXPECT_EQ(qobject_cast<ChatStandIn *>(navigation->topScreen())->question,
              QStringLiteral("Plan a party"));
    EXPECT_TRUE(writer->promptTV()->text().isEmpty());
}

TEST_F(AssistantScreens, EditingAFieldKeepsItsBarOrButtonAboveTheKeyboard)
{
    // Built in the test body, after the fixture constructor has set the pointers. Writer keeps its
    // whole message bar above the keyboard and Wishes its generate button, each with 20 px of
    // padding.
    const struct {
        QWidget *field;
        QWidget *avoided;
    } cases[] = {{writer->promptTV(), writer->promptView()},
                 {wish->promptTV(), wish->generatebtn()}};
    for (const auto &c : cases) {
        QFocusEvent focus(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(c.field, &focus);
        EXPECT_EQ(KeyboardAvoiding::avoidingView(), c.avoided);
        EXPECT_EQ(KeyboardAvoiding::avoidingViewPadding(), 20);
        EXPECT_EQ(KeyboardAvoiding::padding(), 0);
    }
    // KeyboardAvoiding holds static state, so it is cleared for the tests that follow.
    KeyboardAvoiding::removeAll();
}

TEST_F(AssistantScreens, TheWishScreenBordersThePickedOccasionAndComposesItsInstruction)
{
    // Row 0 starts out picked, so its border has the picked colour and every other border is
    // white.
    showWishes();
    const auto borders = [this] {
        QList<QColor> colors;
        const QAbstractItemModel *model = wish->collectionView()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            colors.append(model->index(row, 0).data(AiWishCVCell::BorderColorRole).value<QColor>());
        return colors;
    };
    const QColor picked = QColor::fromRgbF(0.0f, 0.7385f, 0.4264f);
    const QColor other(Qt::white);
    QList<QColor> expected(8, other);
    expected[0] = picked;
    EXPECT_EQ(borders(), expected);

    // A blank recipient is refused with an Input alert, and nothing is presented.
    wish->promptTV()->setText(QStringLiteral("\t "));
    wish->generatebtn()->click();
    EXPECT_EQ(alerts.last().title, QStringLiteral("Input"));
    EXPECT_EQ(alerts.last().message,
              QStringLiteral("Write a message for (Ex : Friend, Brother...)"));
    EXPECT_EQ(wish->presentedScreen(), nullptr);

    // A pick of -1 keeps the current occasion, row 0. Each expected instruction is the occasion's
    // template filled with the text as typed, blanks included, as the best-friend case shows.
    const struct {
        int pick;
        const char *text;
        const char *instruction;
    } cases[] = {
        {-1, "sister", "Generate a wish message for Generate a birthday wish message for sister"},
        {1, " best friend ",
         "Generate a wish message for Generate a wedding invitation message for my best friend "
         "wedding"},
        {7, "aunt",
         "Generate a wish message for Create a sympathy message for my aunt who is going through "
         "a challenging time."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.instruction);
        if (c.pick >= 0) {
            click(wish->collectionView(), c.pick);
            EXPECT_EQ(wish->selectedIndex(), c.pick);
            // Picking another occasion moves the picked border to that row alone.
            expected.fill(other);
            expected[c.pick] = picked;
            EXPECT_EQ(borders(), expected);
        }
        wish->promptTV()->setText(QString::fromUtf8(c.text));
        wish->generatebtn()->click();
        auto *response = presentedOver<ResponseVC>(wish);
        ASSERT_NE(response, nullptr);
        EXPECT_EQ(response->promptText(), QString::fromUtf8(c.instruction));
        wish->dismiss(false);
        ASSERT_TRUE(waitUntil([this] { return !wish->presentedScreen(); }));
    }
}

} // namespace
} // namespace velloria

#include "assistant_screens_test.moc"
