/*
 * Runs the chat screen against a real gateway process that fronts a fake provider, with the
 * service key in a key file, so each question travels the whole way a real one does. Setup starts
 * the provider and then the gateway aimed at it, and only then points the settings at the gateway
 * and writes the key. Tests open a ChatAIVC with a question, steer the provider's pieces or
 * failures, and wait on the screen's rows, where each answer row points to its question through
 * qID. Rows, request bodies, the clipboard, the share sheet and alerts are then compared.
 */
#include "ai/screens/chat_ai_vc.h"

#include "ai/screens/bubble_text_layout.h"
#include "ai/screens/chat_bubble_layouts.h"
#include "ai/screens/chat_list_model.h"
#include "platform/net/http_client.h"
#include "platform/secrets/service_key_store.h"
#include "platform/system/app_settings.h"
#include "ui/keyboard_avoiding.h"

#include "fake_provider.h"
#include "gateway_process.h"
#include "message_capture.h"
#include "recording_alert_presenter.h"
#include "recording_share_sheet.h"
#include "temp_home.h"
#include "wait.h"

#include <QClipboard>
#include <QFocusEvent>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace velloria;
using velloria::test::FakeProvider;
using velloria::test::GatewayProcess;
using velloria::test::waitUntil;

namespace {

// Answers cross two processes, so waits on them allow up to 20 s.
constexpr int StreamTimeoutMs = 20000;

// The chat screen against the real velloria-gateway in front of the fake provider, with the key
// in the key file, the way the app is set up.
class ChatAIVCTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(provider.start());
        gateway = std::make_unique<GatewayProcess>(VELLORIA_GATEWAY_PATH, provider.baseUrl());
        // Set before start, so the gateway runs with a 10 s upstream timeout, well under
        // StreamTimeoutMs.
        gateway->set("upstream", "timeout_s", "10");
        ASSERT_TRUE(gateway->start()) << gateway->output();
        // The app reaches the chat service through the gateway's /v1 address.
        settings.setOverride(AppSettings::ChatServiceUrl,
                             QString::fromStdString(gateway->url("/v1")));
        writeKey(QString::fromLatin1(GatewayProcess::kServiceKey));
    }

    void TearDown() override
    {
        delete chat;
        // The gateway first: its connections to the provider would hold the provider's stop.
        gateway.reset();
        provider.stop();
    }

    void writeKey(const QString &key)
    {
        // WriteOnly truncates the file, so each call replaces the key a previous case wrote.
        QFile file(keyFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(key.toUtf8() + '\n');
    }

    // setQuestion comes before loadViewIfNeeded because the question is sent once the view loads,
    // as the first test's request count shows; an empty question sends nothing.
    void open(const QString &question, const QSize &size = QSize(400, 700))
    {
        chat = new ChatAIVC(ChatServices{http, settings, keys, alerts, shares});
        chat->setQuestion(question);
        chat->resize(size);
        chat->loadViewIfNeeded();
        chat->show();
    }

    const QList<ChatBotDataModal> &rows() const { return chat->chatData(); }
    QString message(int row) const { return rows().value(row).message; }

    // Compares the whole message, so a partial answer keeps the wait going.
    bool answered(int row, const QString &answer, int timeoutMs = StreamTimeoutMs)
    {
        return waitUntil([&] { return message(row) == answer; }, timeoutMs);
    }

    void typeAndSend(const QString &text)
    {
        chat->promptTV()->setText(text);
        QTest::mouseClick(chat->sendButton(), Qt::LeftButton);
    }

    // A click in the middle of a part of the row's bubble, as a person makes it.
    void clickInRow(int row, QRect ChatBubbleGeometry::*part)
    {
        QListView *list = chat->collectionView();
        const QModelIndex index = chat->model()->index(row);
        // Scrolls first so the row's rectangle, and the bubble geometry taken from it, lie inside
        // the viewport where the click lands.
        list->scrollTo(index);
        const ChatBubbleGeometry g =
            chat->layouts()->geometry(row, list->visualRect(index), list->viewport()->width());
        // The member pointer picks which part to click, such as the copy button or the text.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, (g.*part).center());
    }

    FakeProvider provider;
    std::unique_ptr<GatewayProcess> gateway;
    test::TempHome home;
    AppSettings settings{home.file(QStringLiteral("config/settings.ini"))};
    QString keyFile = home.file(QStringLiteral("service-key"));
    ServiceKeyStore keys{keyFile, ServiceKeyStore::Backend::FileOnly};
    HttpClient http;
    test::RecordingAlertPresenter alerts;
    test::RecordingShareSheet shares;
    // A QPointer becomes null when its screen is deleted, so after a loop's delete chat the delete
    // in TearDown acts on null and does nothing.
    QPointer<ChatAIVC> chat;
};

TEST_F(ChatAIVCTest, TheFirstQuestionGivesTwoRowsAndItsAnswerFillsInOneRowAtATime)
{
    provider.setPieces({"Raise", " your", " glasses", "!"});
    // Stepped, the provider holds its pieces until released, so the screen can be checked between
    // them.
    provider.setStepped(true);
    open(QStringLiteral("A toast, please"));
    ASSERT_TRUE(waitUntil([&] { return provider.requestCount() == 1; }));

    // Right after sending there is the question row and a placeholder answer row. The answer's qID
    // is the question's 36-character UUID, and the question's own qID is empty.
    ASSERT_EQ(rows().size(), 2);
    const ChatBotDataModal &question = rows()[0];
    EXPECT_EQ(question.message, u"A toast, please");
    EXPECT_EQ(question.type, ChatBotDataModal::Question);
    EXPECT_FALSE(question.qID);
    EXPECT_EQ(question.id.size(), 36);
    EXPECT_FALSE(QUuid::fromString(question.id).isNull());
    EXPECT_EQ(rows()[1].message, u"Wait please...");
    EXPECT_EQ(rows()[1].type, ChatBotDataModal::Answer);
    EXPECT_EQ(rows()[1].qID, question.id);
    EXPECT_NE(rows()[1].id, question.id);
    // The question went alone, at the temperature 0.5.
    const QJsonObject body =
        QJsonDocument::fromJson(QByteArray::fromStdString(provider.requests().front().body))
            .object();
    const QJsonArray messages = body.value(u"messages").toArray();
    ASSERT_EQ(messages.size(), 2);
    // The question is the second of the two messages sent.
    EXPECT_EQ(messages[1].toObject().value(u"content").toString(), u"A toast, please");
    EXPECT_EQ(body.value(u"temperature").toDouble(), 0.5);

    // Whatever is typed meanwhile stays until the first piece arrives.
    chat->promptTV()->setText(QStringLiteral("half typed"));
    // The spies start after both rows exist, so they count only piece updates: four pieces make
    // four dataChanged signals on row 1 and no reset.
    QSignalSpy changed(chat->model(), &ChatListModel::dataChanged);
    QSignalSpy reset(chat->model(), &ChatListModel::modelReset);
    provider.releasePieces(1);
    ASSERT_TRUE(answered(1, QStringLiteral("Raise")));
    // The field is emptied on the answer's first piece, not on send.
    EXPECT_TRUE(chat->promptTV()->text().isEmpty());
    // What is typed while the answer streams on stays.
    chat->promptTV()->setText(QStringLiteral("next question"));
    provider.releasePieces(3);
    ASSERT_TRUE(answered(1, QStringLiteral("Raise your glasses!")));
    test::drainEvents();

    // Each piece changed the answer's row alone; the list was never reloaded whole.
    EXPECT_EQ(changed.size(), 4);
    for (const QList<QVariant> &signal : std::as_const(changed)) {
        EXPECT_EQ(signal[0].toModelIndex().row(), 1);
        EXPECT_EQ(signal[1].toModelIndex().row(), 1);
    }
    EXPECT_TRUE(reset.isEmpty());
    EXPECT_EQ(chat->promptTV()->text(), u"next question");
    EXPECT_EQ(rows().size(), 2);
    EXPECT_TRUE(rows()[1].failure.isEmpty());
}

TEST_F(ChatAIVCTest, TheListFollowsTheAnswerDownOnlyFromThreeRows)
{
    // An answer far taller than the list.
    std::vector<std::string> pieces;
    // 60 pieces of 34 characters make 2040, past the 2000 the wait asks for, inside a list only
    // 320 px tall.
    for (int i = 0; i < 60; ++i)
        pieces.push_back(" and many happy returns of the day");
    provider.setPieces(pieces);
    open(QStringLiteral("A wish"), QSize(360, 320));
    QScrollBar *bar = chat->collectionView()->verticalScrollBar();
    std::vector<int> seen;
    QObject::connect(bar, &QScrollBar::valueChanged, [&](int value) { seen.push_back(value); });
    ASSERT_TRUE(waitUntil([&] { return rows().size() == 2 && message(1).size() > 2000; },
                          StreamTimeoutMs));
    test::drainEvents();
    ASSERT_GT(bar->maximum(), 0);
    // With two rows the list does not follow the answer: the bar stays at 0 and never moved.
    EXPECT_EQ(bar->value(), 0);
    EXPECT_TRUE(seen.empty());

    // The answer's row took its full height: nothing of the text is cut off.
    QListView *list = chat->collectionView();
    const int answerHeight = list->visualRect(chat->model()->index(1)).height();
    EXPECT_EQ(answerHeight, chat->layouts()->itemSize(1, list->viewport()->width()).height());
    // The row is as tall as the layout's item size, above 20 * 50 = 1000 px, so it was not capped.
    EXPECT_GT(answerHeight, 20 * 50);

    provider.setPieces({"Gladly", "."});
    typeAndSend(QStringLiteral("Another"));
    ASSERT_TRUE(answered(3, QStringLiteral("Gladly.")));
    // From four rows on, the list follows the answer to the bottom.
    ASSERT_TRUE(waitUntil([&] { return bar->value() == bar->maximum(); }));
    EXPECT_GT(bar->value(), 0);
    // Aligned to the bottom: the last row ends at the list's foot.
    const QRect last = list->visualRect(chat->model()->index(3));
    EXPECT_LE(last.bottom(), list->viewport()->height());
    // The last row ends within 2 * 15 = 30 px above the viewport's foot.
    EXPECT_GT(last.bottom(), list->viewport()->height() - 2 * 15);
}

TEST_F(ChatAIVCTest, TwoQuestionsInFlightEachFillTheirOwnBubble)
{
    provider.setStepped(true);
    provider.setPieces({"First", " answer", " here"});
    open(QStringLiteral("One"));
    ASSERT_TRUE(waitUntil([&] { return provider.requestCount() == 1; }));
    provider.setPieces({"Second", " one", " there"});
    // Sent with blanks around it; the row holds the trimmed "Two", while the field keeps what was
    // typed until the second answer's first piece.
    typeAndSend(QStringLiteral("  Two\t"));
    ASSERT_TRUE(waitUntil([&] { return provider.requestCount() == 2; }));
    ASSERT_EQ(rows().size(), 4);
    EXPECT_EQ(message(2), u"Two");
    EXPECT_EQ(rows()[3].qID, rows()[2].id);
    // The field keeps the question until its answer's first piece.
    EXPECT_EQ(chat->promptTV()->text(), u"  Two\t");

    // Piece by piece, both streams at once.
    provider.releasePieces(1);
    // One release lets each stream's first piece through, and each lands in its own answer row.
    ASSERT_TRUE(answered(1, QStringLiteral("First")));
    ASSERT_TRUE(answered(3, QStringLiteral("Second")));
    provider.releasePieces(2);
    EXPECT_TRUE(answered(1, QStringLiteral("First answer here")));
    EXPECT_TRUE(answered(3, QStringLiteral("Second one there")));
    EXPECT_EQ(message(0), u"One");
    EXPECT_EQ(message(2), u"Two");
}

// A failed answer keeps what it had ("Wait please..." before the first piece), prints the reason
// and shows it under the bubble.
TEST_F(ChatAIVCTest, AFailedAnswerKeepsItsBubbleAndSaysWhyUnderIt)
{
    const struct {
        const char *name;
        std::function<void()> arrange;
        QString kept;
        QString reason;
    } cases[] = {
        {"cut before the first piece", [this] { provider.setCutAfter(0); },
         QStringLiteral("Wait please..."), QStringLiteral("HTTP 502")},
        {"refused by the provider",
         [this] { provider.setError(503, "the model is asleep"); },
         QStringLiteral("Wait please..."), QStringLiteral("HTTP 502: the AI provider failed")},
        {"a key the gateway does not know",
         [this] { writeKey(QStringLiteral("vk-not-the-key")); }, QStringLiteral("Wait please..."),
         QStringLiteral("HTTP 401")},
        {"cut after two pieces", [this] { provider.setCutAfter(2); }, QStringLiteral("Hello, "),
         QStringLiteral("reported an error: the AI provider's answer broke off")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Provider and key are reset first, because the previous case's arrange changed shared
        // fixture state.
        provider.setCutAfter(-1);
        provider.setError(0, {});
        writeKey(QString::fromLatin1(GatewayProcess::kServiceKey));
        c.arrange();
        // Captures log output from here, where the failure reason must appear.
        test::MessageCapture console;
        open(QStringLiteral("Will it fail?"));
        ASSERT_TRUE(waitUntil([&] { return rows().size() == 2 && !rows()[1].failure.isEmpty(); },
                              StreamTimeoutMs));
        EXPECT_EQ(message(1), c.kept);
        const QString failure = rows()[1].failure;
        EXPECT_TRUE(failure.startsWith(u"No answer: ")) << failure.toStdString();
        EXPECT_TRUE(failure.contains(c.reason)) << failure.toStdString();
        // mid(11) drops the 11-character "No answer: " prefix, so the log must carry the reason
        // itself.
        EXPECT_NE(console.find(failure.mid(11)), nullptr);
        // Failures show under the bubble, never as alerts.
        EXPECT_TRUE(alerts.alerts().isEmpty());
        delete chat;
    }
}

TEST_F(ChatAIVCTest, WithoutAnAddressOrAKeyItSaysSoOnceAndOffersPreferences)
{
    const struct {
        const char *name;
        std::function<void()> arrange;
    } cases[] = {
        {"no chat address",
         [this] { settings.setOverride(AppSettings::ChatServiceUrl, {}); }},
        {"no key", [this] { QFile::remove(keyFile); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh presenter for each case, so the count of the once-only notice starts at zero.
        test::RecordingAlertPresenter notices;
        c.arrange();
        chat = new ChatAIVC(ChatServices{http, settings, keys, notices, shares});
        chat->setQuestion(QStringLiteral("Hello?"));
        chat->loadViewIfNeeded();
        ASSERT_TRUE(waitUntil([&] { return rows().size() == 2 && !rows()[1].failure.isEmpty(); }));
        typeAndSend(QStringLiteral("Still there?"));
        ASSERT_TRUE(waitUntil([&] { return rows().size() == 4 && !rows()[3].failure.isEmpty(); }));
        // Two failed questions give one notice, and the second answer keeps its placeholder.
        EXPECT_EQ(notices.alerts().size(), 1);
        EXPECT_EQ(notices.last().title, u"AI service not set up");
        EXPECT_EQ(message(3), u"Wait please...");
        // Without an address or a key, nothing reaches the provider.
        EXPECT_EQ(provider.requestCount(), 0u);
        delete chat;
        // Restores what the case removed, so the next case and TearDown see the normal setup.
        settings.setOverride(AppSettings::ChatServiceUrl,
                             QString::fromStdString(gateway->url("/v1")));
        writeKey(QString::fromLatin1(GatewayProcess::kServiceKey));
    }
}

TEST_F(ChatAIVCTest, ABubbleCopiesAndSharesItsAnswerExactly)
{
    // Outer blanks and a line break are kept, showing that copy and share take the answer
    // untrimmed.
    provider.setPieces({"  Cheers", " to you", " \n", "\t "});
    const QString answer = QStringLiteral("  Cheers to you \n\t ");
    open(QStringLiteral("Say cheers"));
    ASSERT_TRUE(answered(1, answer));
    test::drainEvents();

    clickInRow(1, &ChatBubbleGeometry::copyBtn);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), answer);
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.last().title, u"Copied!");
    EXPECT_EQ(alerts.last().message, u"Message successfully copied.");
    ASSERT_EQ(alerts.last().actions.size(), 1);
    EXPECT_EQ(alerts.last().actions.front().title, u"OK");

    clickInRow(1, &ChatBubbleGeometry::shareBtn);
    ASSERT_EQ(shares.presented().size(), 1);
    EXPECT_EQ(shares.presented().front().item.text, answer);
    // The share sheet is presented over the chat screen itself.
    EXPECT_EQ(shares.presented().front().over, chat.data());

    // The text and the question's bubble are no buttons.
    clickInRow(1, &ChatBubbleGeometry::text);
    clickInRow(0, &ChatBubbleGeometry::bubble);
    EXPECT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(shares.presented().size(), 1);
}

TEST_F(ChatAIVCTest, AQuestionOfBlanksIsRefusedWithAnAlert)
{
    open(QStringLiteral("Hi"));
    // "Hello, world!" is what the fake provider answers when no pieces are set.
    ASSERT_TRUE(answered(1, QStringLiteral("Hello, world!")));
    const qsizetype before = rows().size();
    for (const QString &blank : {QString(), QStringLiteral("   "), QStringLiteral(" \t \t")}) {
        typeAndSend(blank);
        EXPECT_EQ(alerts.last().title, QString());
        EXPECT_EQ(alerts.last().message, u"Write your message here");
    }
    EXPECT_EQ(alerts.alerts().size(), 3);
    test::drainEvents();
    EXPECT_EQ(rows().size(), before);
    // Only the opening question reached the provider; every blank was stopped before sending.
    EXPECT_EQ(provider.requestCount(), 1u);
}

TEST_F(ChatAIVCTest, EnterInTheFieldSendsAsTheButtonDoes)
{
    // Opened empty, so only the two typed sends make requests.
    open(QString());
    QLineEdit *field = chat->promptTV();
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(int(key));
        const qsizetype before = rows().size();
        field->clear();
        QTest::keyClicks(field, QStringLiteral("Hi"));
        QTest::keyClick(field, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        // The two rows appear as soon as Enter is handled, before any answer streams.
        ASSERT_EQ(rows().size(), before + 2);
        EXPECT_EQ(message(int(before)), u"Hi");
        ASSERT_TRUE(answered(int(before) + 1, QStringLiteral("Hello, world!")));
    }
    EXPECT_EQ(provider.requestCount(), 2u);

    // An empty field answers Enter as it answers the button.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(alerts.last().message, u"Write your message here");
    EXPECT_EQ(rows().size(), 4);
}

// Each row is the list's width less 15; its height is its text's plus 50 for an answer (room for
// its buttons) or 15 for a question.
TEST_F(ChatAIVCTest, RowsAreTheListWidthLessFifteenAndTheirTextPlusTheirRoom)
{
    open(QStringLiteral("A toast, please"));
    ASSERT_TRUE(answered(1, QStringLiteral("Hello, world!")));
    // At 400 px a row is 385 px wide, and at 233 px it is 218 px wide.
    for (const int width : {400, 233}) {
        SCOPED_TRACE(width);
        const QSize question = chat->layouts()->itemSize(0, width);
        const QSize answer = chat->layouts()->itemSize(1, width);
        EXPECT_EQ(question.width(), width - 15);
        EXPECT_EQ(answer.width(), width - 15);
        EXPECT_EQ(question.height(), chat->layouts()->text(0, width).height() + 15);
        EXPECT_EQ(answer.height(), chat->layouts()->text(1, width).height() + 50);
    }
}

// The message bar is what the keyboard avoider keeps in sight while the field is edited.
TEST_F(ChatAIVCTest, EditingTheFieldHandsTheMessageBarToTheKeyboardAvoider)
{
    open(QString());
    // Cleared first, so the check sees only what focusing the field sets.
    KeyboardAvoiding::setAvoidingView(nullptr);
    QFocusEvent focusIn(QEvent::FocusIn);
    QCoreApplication::sendEvent(chat->promptTV(), &focusIn);
    EXPECT_EQ(KeyboardAvoiding::avoidingView(), chat->promptView());
    EXPECT_EQ(KeyboardAvoiding::avoidingViewPadding(), 20);
    EXPECT_EQ(KeyboardAvoiding::padding(), 0);
    // Reset so the static avoider state does not leak into later tests.
    KeyboardAvoiding::setAvoidingView(nullptr);
    // Opened without a question, the chat sends nothing.
    test::drainEvents();
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(provider.requestCount(), 0u);
}

} // namespace
