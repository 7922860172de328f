/*
 * Tests how the editor loads content: a template document named by category and number, an image
 * template downloaded and placed as a sticker, or a background picture read from a file or
 * downloaded. Images come from a LoopbackServer; HeldAnswer keeps an answer pending until
 * released, so a test can act while a download is in flight or destroy editors before their
 * answers arrive. The tests check the card, stacking order and sticker state, the progress
 * overlay, console lines caught by MessageCapture, and the undo history after reset or returning
 * to the editor.
 */
#include "editor_harness.h"
#include "loopback_server.h"
#include "message_capture.h"
#include "temp_home.h"

#include "editor/screens/background_image_view.h"
#include "editor/screens/card_exporter.h"
#include "editor/screens/card_canvas.h"
#include "editor/screens/custom_image_view.h"
#include "editor/screens/custom_label.h"
#include "platform/screens/navigation_controller.h"
#include "platform/screens/progress_overlay.h"
#include "platform/system/undo_manager.h"

#include <httplib.h>

#include <QBuffer>
#include <QFile>

#include <atomic>
#include <future>
#include <memory>
#include <utility>

#include "test_images.h"

#include <gtest/gtest.h>

using namespace velloria;
using velloria::test::EditorHarness;
using velloria::test::LoopbackServer;
using velloria::test::waitUntil;

namespace {

// Registers a GET handler answering `path` with `body` and `type`; both are captured by value
// because the handler runs later, after this call has returned.
void serve(LoopbackServer &server, const std::string &path, const QByteArray &body,
           const std::string &type = "image/png")
{
    server.get(path, [body, type](const httplib::Request &, httplib::Response &response) {
        response.set_content(body.toStdString(), type);
    });
}

// A server whose answer at `path` waits until release(); counts the requests that arrived.
class HeldAnswer {
public:
    // Each request counts itself in `arrived`, then blocks on the shared future until release() is
    // called, and only then gets its body.
    HeldAnswer(const std::string &path, const QByteArray &body, const std::string &type)
    {
        server.get(path, [this, body, type](const httplib::Request &, httplib::Response &response) {
            ++arrived;
            released.wait();
            response.set_content(body.toStdString(), type);
        });
    }
    // Releases in the destructor body, before any member is destroyed, so a handler still waiting
    // wakes up before the promise and server go away.
    ~HeldAnswer() { release(); }
    void release()
    {
        // std::exchange makes release idempotent; setting a promise's value twice throws
        // std::future_error, and both the test and the destructor may call this.
        if (!std::exchange(isReleased, true))
            gate.set_value();
    }

    // Atomic because server threads increment it while the test thread reads it.
    std::atomic<int> arrived{0};
    LoopbackServer server;

private:
    std::promise<void> gate;
    // A shared_future so that several waiting requests can all wait on the same release.
    std::shared_future<void> released = gate.get_future().share();
    bool isReleased = false;
};

// Configures an image template rather than a JSON document; `fromBackgrounds` picks between
// loading the address as the card background or as a picture sticker.
EditorVC *openImageTemplate(EditorHarness &harness, const QString &address, bool fromBackgrounds)
{
    return harness.open([&](EditorVC &e) {
        e.setIsJsonTypeTemplate(false);
        e.setIsFromBackgrounds(fromBackgrounds);
        e.setThumbnailUrl(address);
    });
}

TEST(EditorLoader, TemplateDocumentBecomesStickersAboveTheBackground)
{
    EditorHarness harness;
    EditorVC &editor = *harness.openTemplate(QStringLiteral("Birthday"), 5);
    ASSERT_TRUE(editor.isTemplateLoaded());
    // Birthday 5 has a background picture, three pictures and five texts.
    EXPECT_FALSE(editor.card().background.picture.isEmpty());
    // Three pictures and five texts make eight elements; the background picture is not one of
    // them.
    ASSERT_EQ(editor.card().elements.size(), 8);
    const QList<QGraphicsItem *> children = editor.mainView()->childItems();
    // The background view is the main view's first child, so it stacks below every sticker.
    EXPECT_EQ(children.first(), editor.backgroundImageView());
    const QList<StickerView *> stickers = editor.stickerViews();
    ASSERT_EQ(stickers.size(), 8);
    // Stickers must follow the card's element order one for one, each with the content type, frame
    // and delegate of its element and with no editing handles.
    for (qsizetype i = 0; i < stickers.size(); ++i) {
        const CardElement &element = editor.card().elements[i];
        EXPECT_EQ(editor.elementId(stickers[i]), element.id) << "stacking order";
        EXPECT_EQ(stickers[i]->contentItem()->type(), element.kind == CardElement::Kind::Text
                                                          ? int(CustomLabel::Type)
                                                          : int(CustomImageView::Type));
        EXPECT_EQ(stickers[i]->frame(), element.frame());
        EXPECT_FALSE(stickers[i]->editingHandlesShown());
        EXPECT_FALSE(stickers[i]->preventsPositionOutsideSuperview());
        EXPECT_EQ(stickers[i]->delegate(), &editor);
    }
    for (const CardElement &element : editor.card().elements)
        EXPECT_FALSE(element.tintImageColor.has_value());

    // Loaded once: coming on screen again changes nothing.
    const Card loaded = editor.card();
    // A second load on the same editor is a no-op; reloading would rebuild the card.
    editor.loadTemplate();
    EXPECT_EQ(editor.card(), loaded);
}

TEST(EditorLoader, MissingTemplateLeavesTheCanvasAsItWas)
{
    // Each pair names no template document: a category with no number 12, an unknown category, and
    // number 0.
    for (const auto &[catName, number] :
         QList<std::pair<QString, qint64>>{{QStringLiteral("Birthday Party"), 12},
                                           {QStringLiteral("Nowhere"), 1},
                                           {QStringLiteral("Birthday"), 0}}) {
        EditorHarness harness;
        EditorVC &editor = *harness.openTemplate(catName, number);
        EXPECT_FALSE(editor.isTemplateLoaded()) << catName.toStdString();
        // The card stays default-constructed: no background and no elements.
        EXPECT_EQ(editor.card(), Card()) << catName.toStdString();
    }
}

TEST(EditorLoader, ImageTemplateIsPlacedAsASelectedSquare)
{
    LoopbackServer server;
    serve(server, "/card.png", test::pngBytes(Qt::red));
    ASSERT_TRUE(server.start());
    EditorHarness harness;
    EditorVC &editor =
        *openImageTemplate(harness, server.url(QStringLiteral("/card.png")).toString(), false);
    // The download is asynchronous, so the test waits for the sticker instead of checking right
    // after open.
    ASSERT_TRUE(waitUntil([&] { return editor.stickerViews().size() == 1; }));

    StickerView *sticker = editor.stickerViews().first();
    // The square's side is 30 less than 530.25, that is 500.25, centred on (187.5, 265.125), so
    // its frame starts at (-62.625, 15).
    const qreal side = 530.25 - 30;
    EXPECT_EQ(sticker->frame(), QRectF(187.5 - side / 2, 265.125 - side / 2, side, side));
    auto *image = qgraphicsitem_cast<CustomImageView *>(sticker->contentItem());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->tintImageColor(), QColor(Qt::black));
    // The bitmap keeps the downloaded picture's own size, not the 500.25 square it is shown in.
    EXPECT_EQ(editor.card().elements.first().picture.bitmap.size(), QSize(20, 10));
    EXPECT_EQ(editor.selectedStickerView(), sticker);
    EXPECT_TRUE(sticker->editingHandlesShown());
    EXPECT_TRUE(editor.shapesOptionsContainer()->isVisible());
    EXPECT_TRUE(editor.isTemplateLoaded());
    EXPECT_TRUE(waitUntil([&] { return !ProgressOverlay::isShown(&editor); }));

    // Reset downloads it again into an empty history.
    editor.changeShapeOpacity(0.5f);
    editor.resetBtnPressed();
    // Two hits show the reset downloaded the picture again rather than reusing the first copy.
    ASSERT_TRUE(waitUntil([&] { return server.hits() == 2 && editor.stickerViews().size() == 1; }));
    EXPECT_EQ(editor.card().elements.first().opacity, 1.0);
    // The reloaded card starts with an empty history.
    EXPECT_FALSE(editor.undoManagerDH()->canUndo());
}

// One way an image download can fail: `refuse` sends the request to a closed port, otherwise the
// server answers `body`; `line` is the start of the console message expected.
struct DownloadFailure {
    const char *name;
    QByteArray body;
    bool refuse;
    QString line;
};

TEST(EditorLoader, ImageTemplateFailuresSayWhyAndHideTheOverlay)
{
    const QList<DownloadFailure> failures = {
        {"refused", {}, true, QStringLiteral("Error downloading image: ")},
        {"empty", {}, false, QStringLiteral("Error: no data received")},
        {"notAPicture", "<html>nope</html>", false,
         QStringLiteral("Error: could not create image from data")},
    };
    for (const DownloadFailure &failure : failures) {
        SCOPED_TRACE(failure.name);
        LoopbackServer server;
        // Served as text/html so neither the empty body nor the markup decodes as a picture.
        serve(server, "/card.png", failure.body, "text/html");
        ASSERT_TRUE(server.start());
        // A port with no listener makes the connection fail before any answer.
        const QString address =
            failure.refuse
                ? QStringLiteral("http://127.0.0.1:%1/card.png").arg(test::closedLoopbackPort())
                : server.url(QStringLiteral("/card.png")).toString();
        test::MessageCapture capture;
        EditorHarness harness;
        EditorVC &editor = *openImageTemplate(harness, address, false);
        ASSERT_TRUE(waitUntil([&] { return capture.find(failure.line) != nullptr; }));
        const test::MessageCapture::Line *line = capture.find(failure.line);
        // Compared by prefix because the refused case appends the underlying error text after the
        // colon.
        EXPECT_TRUE(line->message.startsWith(failure.line)) << line->message.toStdString();
        EXPECT_TRUE(waitUntil([&] { return !ProgressOverlay::isShown(&editor); }));
        EXPECT_TRUE(editor.stickerViews().isEmpty());
        EXPECT_FALSE(editor.isTemplateLoaded());
    }
}

// The space in the host makes the address invalid: the editor only hides the overlay, adds nothing
// and logs no error line.
TEST(EditorLoader, InvalidImageTemplateAddressOnlyHidesTheOverlay)
{
    test::MessageCapture capture;
    EditorHarness harness;
    EditorVC &editor = *openImageTemplate(harness, QStringLiteral("http://exa mple.org/a.png"), false);
    // Runs any queued work first, so a late overlay or message would be noticed.
    test::drainEvents();
    EXPECT_FALSE(ProgressOverlay::isShown(&editor));
    EXPECT_TRUE(editor.stickerViews().isEmpty());
    EXPECT_EQ(capture.find(QStringLiteral("Error")), nullptr);
}

TEST(EditorLoader, BackgroundPictureFromFileAndHttpAddresses)
{
    test::TempHome home;
    const QString file = home.file(QStringLiteral("generated.png"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(test::pngBytes(Qt::blue));
    }
    LoopbackServer server;
    serve(server, "/bg.png", test::pngBytes(Qt::blue));
    ASSERT_TRUE(server.start());

    // The same background load is checked once through a file URL and once through the loopback
    // server.
    for (const QString &address : {QUrl::fromLocalFile(file).toString(),
                                   server.url(QStringLiteral("/bg.png")).toString()}) {
        SCOPED_TRACE(address.toStdString());
        EditorHarness harness;
        EditorVC &editor = *openImageTemplate(harness, address, true);
        ASSERT_TRUE(waitUntil([&] { return !editor.card().background.picture.isEmpty(); }));
        EXPECT_EQ(editor.card().background.picture.bitmap.pixelColor(0, 0), QColor(Qt::blue));
        // A background load sets the card background and adds no sticker.
        EXPECT_TRUE(editor.stickerViews().isEmpty());
        EXPECT_TRUE(editor.isTemplateLoaded());
    }
}

// The background download runs once; after a colour change, hiding the editor behind another
// screen and coming back must not download again and overwrite that change.
TEST(EditorLoader, BackgroundPictureLoadsOnceSoALaterChangeSurvivesComingBack)
{
    LoopbackServer server;
    serve(server, "/bg.png", test::pngBytes(Qt::blue));
    ASSERT_TRUE(server.start());
    EditorHarness harness;
    EditorVC &editor =
        *openImageTemplate(harness, server.url(QStringLiteral("/bg.png")).toString(), true);
    ASSERT_TRUE(waitUntil([&] { return !editor.card().background.picture.isEmpty(); }));

    editor.changeBackgroundColor(Qt::green);
    NavigationController &navigation = *editor.navigationController();
    // Pushing a plain screen takes the editor off screen so that it comes on screen again after
    // the pop.
    navigation.push(new Screen, false);
    test::drainEvents();
    navigation.pop(false);
    ASSERT_TRUE(waitUntil([&] { return navigation.topScreen() == &editor; }));
    test::drainEvents();

    // One hit proves the editor did not load again when it reappeared.
    EXPECT_EQ(server.hits(), 1);
    // The colour change cleared the downloaded picture, and that result survives coming back.
    EXPECT_TRUE(editor.card().background.picture.isEmpty());
    EXPECT_EQ(editor.card().background.color, QColor(Qt::green));
    EXPECT_TRUE(editor.undoManagerDH()->canUndo());
}

// Stands in for the export screen: keeps the card it is handed.
class ExportRecorder : public Screen, public CardExporter {
public:
    // Keeps a copy of the card it is handed so the test can read what was exported.
    void setExportView(const Card &card) override { exported = card; }
    void setExportImage(const QImage &) override {}
    std::optional<Card> exported;
};

// An export asked for while the background answer is held must wait under the overlay and then
// export the card with the loaded background.
TEST(EditorLoader, ExportAskedForWhileTheBackgroundLoadsWaitsForItUnderTheOverlay)
{
    HeldAnswer held("/bg.png", test::pngBytes(Qt::blue), "image/png");
    ASSERT_TRUE(held.server.start());
    EditorHarness harness;
    ExportRecorder *recorder = nullptr;
    // Registered under the name the editor instantiates for export; `recorder` stays nullptr until
    // the editor asks for that screen.
    harness.board.registerScreen(QStringLiteral("ExportVC"), [&] {
        recorder = new ExportRecorder;
        return recorder;
    });
    EditorVC &editor =
        *openImageTemplate(harness, held.server.url(QStringLiteral("/bg.png")).toString(), true);
    NavigationController &navigation = *editor.navigationController();
    EXPECT_TRUE(waitUntil([&] { return ProgressOverlay::isShown(&editor); }));

    editor.exportbtnPressed();
    test::drainEvents();
    // Nothing instantiated and nothing pushed: the export is deferred, not dropped and not done
    // early.
    EXPECT_EQ(recorder, nullptr);
    EXPECT_EQ(navigation.viewControllers().size(), 1);

    // Letting the answer through must complete the deferred export without another button press.
    held.release();
    ASSERT_TRUE(waitUntil([&] { return recorder && recorder->exported; }));
    // The exported card already carries the downloaded blue background.
    EXPECT_EQ(recorder->exported->background.picture.bitmap.pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(navigation.topScreen(), recorder);
    EXPECT_TRUE(waitUntil([&] { return !ProgressOverlay::isShown(&editor); }));
}

TEST(EditorLoader, BackgroundPictureThatIsNoPictureChangesNothing)
{
    LoopbackServer server;
    // Bytes that decode as no picture must leave the background empty.
    serve(server, "/bg.png", "not a picture", "text/plain");
    ASSERT_TRUE(server.start());
    EditorHarness harness;
    EditorVC &editor =
        *openImageTemplate(harness, server.url(QStringLiteral("/bg.png")).toString(), true);
    // Waits for the request to arrive, then drains events so that any handling of the answer has
    // finished before checking.
    ASSERT_TRUE(waitUntil([&] { return server.hits() == 1; }));
    test::drainEvents();
    EXPECT_TRUE(editor.card().background.picture.isEmpty());
}

// An answer reaching an image template or background editor that has been destroyed must be
// dropped, while the editor still alive handles its answer.
TEST(EditorLoader, AnswerArrivingAfterTheEditorIsGoneIsDropped)
{
    // Not a picture: an image template that still takes the answer says so on the console.
    HeldAnswer held("/card.png", "not a picture", "text/plain");
    ASSERT_TRUE(held.server.start());
    const QString noPicture = QStringLiteral("Error: could not create image from data");
    test::MessageCapture capture;
    HttpClient http;
    test::RecordingAlertPresenter alerts;
    // Each editor is built bare, without harness or window, and loads at once; unique_ptr controls
    // exactly when it is destroyed.
    const auto load = [&](bool fromBackgrounds) {
        auto editor = std::make_unique<EditorVC>(http, alerts);
        editor->setIsJsonTypeTemplate(false);
        editor->setIsFromBackgrounds(fromBackgrounds);
        editor->setThumbnailUrl(held.server.url(QStringLiteral("/card.png")).toString());
        editor->loadTemplate();
        return editor;
    };
    const std::unique_ptr<EditorVC> staying = load(false);
    std::unique_ptr<EditorVC> goneImage = load(false);
    std::unique_ptr<EditorVC> goneBackground = load(true);
    // All three requests must be held at the server before two editors are destroyed, so their
    // answers arrive only after they are gone.
    ASSERT_TRUE(waitUntil([&] { return held.arrived == 3; }));
    goneImage.reset();
    goneBackground.reset();

    held.release();
    ASSERT_TRUE(waitUntil([&] { return capture.count(noPicture) >= 1; }));
    test::drainEvents();
    // Exactly one "could not create image" line: only the surviving image-template editor handled
    // the answer.
    EXPECT_EQ(capture.count(noPicture), 1) << "only the editor still there took its answer";
    EXPECT_TRUE(waitUntil([&] { return !ProgressOverlay::isShown(staying.get()); }));
}

} // namespace
