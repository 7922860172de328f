/*
 * Checks when a CardKeeper attached to an editor writes its card into a CardStore folder, and what
 * that file holds. KeptEditor puts an autosaver and a store over one folder next to an
 * EditorHarness. Each open method creates the keeper inside the harness's setup callback, so the
 * keeper is in place before the editor finishes opening, and new ids come from the store. The
 * tests emit leaving() and then call flush() on the saver, so pending writes reach disk before the
 * folder is inspected.
 */
#include "editor_harness.h"
#include "loopback_server.h"
#include "test_images.h"

#include "cards/card_autosaver.h"
#include "cards/card_file.h"
#include "cards/card_store.h"
#include "cards/screens/card_keeper.h"
#include "editor/screens/custom_label.h"
#include "platform/system/undo_manager.h"

#include <QDir>
#include <QTemporaryDir>

#include <httplib.h>

#include <gtest/gtest.h>

namespace velloria {
namespace {

using test::EditorHarness;
using test::waitUntil;

// An editor with a keeper, as the app makes it, over a cards folder of its own.
struct KeptEditor {
    // The saver and the store are built over the same folder, so files the keeper writes are the
    // ones the store lists and loads.
    explicit KeptEditor(const QString &folder) : saver(folder), store(folder) {}

    EditorVC *openTemplate(const QString &catName, qint64 number)
    {
        return harness.open([&](EditorVC &e) {
            // The id lambda captures this, so the KeptEditor must outlive the keeper and any call
            // it makes for a new id.
            keeper = new CardKeeper(&e, saver, [this] { return store.newId(); });
            e.setCatName(catName);
            e.setParentCatName(QStringLiteral("Invitation"));
            e.setTemplateNumb(number);
        });
    }

    EditorVC *openGenerated(const QString &address)
    {
        return harness.open([&](EditorVC &e) {
            keeper = new CardKeeper(&e, saver, [this] { return store.newId(); });
            e.setIsJsonTypeTemplate(false);
            e.setIsFromBackgrounds(true);
            e.setThumbnailUrl(address);
        });
    }

    EditorVC *openKept(const CardDocument &document)
    {
        return harness.open([&](EditorVC &e) {
            keeper = new CardKeeper(&e, saver, [this] { return store.newId(); });
            e.setOpenedCard(document.card);
            // The keeper is given the stored document, so later writes go to document.id, as the
            // reopening test checks by file name.
            keeper->keep(document);
        });
    }

    // Selects the first sticker whose content is a CustomLabel by tapping it, then replaces its
    // text the way Edit Text does.
    void rewriteFirstText(const QString &text)
    {
        EditorVC *editor = harness.editor;
        for (StickerView *sticker : editor->stickerViews()) {
            if (qgraphicsitem_cast<CustomLabel *>(sticker->contentItem())) {
                editor->handleTap(sticker);
                editor->updateSelectedText(text);
                return;
            }
        }
        // FAIL() ends this void helper and marks the test failed when no sticker carries a label.
        FAIL() << "the card has no text";
    }

    QStringList files() const
    {
        // Only *.velloria files are counted, so the store's index file does not change the count.
        return QDir(store.folder()).entryList({QStringLiteral("*.velloria")}, QDir::Files);
    }

    CardAutosaver saver;
    CardStore store;
    EditorHarness harness;
    CardKeeper *keeper = nullptr;
};

TEST(CardKeeper, AnUntouchedTemplateKeepsNothingAndTheFirstChangeMakesTheFile)
{
    QTemporaryDir dir;
    KeptEditor kept(dir.path());
    EditorVC *editor = kept.openTemplate(QStringLiteral("Birthday"), 2);
    ASSERT_TRUE(editor->isTemplateLoaded());
    // Leaving an untouched template must neither write a file nor give the keeper an id.
    emit editor->leaving();
    kept.saver.flush();
    EXPECT_TRUE(kept.files().isEmpty());
    EXPECT_FALSE(kept.keeper->cardId());

    // A text rewritten in Edit Text is not in the history, and still a change.
    kept.rewriteFirstText(QStringLiteral("Anna turns 30"));
    // The first write happens after the change, not at once, so the test polls for up to 2000 ms.
    ASSERT_TRUE(waitUntil([&] { return kept.files().size() == 1; }, 2000));
    kept.saver.flush();
    const Result<CardDocument> saved = kept.store.load(*kept.keeper->cardId());
    ASSERT_TRUE(saved) << saved.error().message.toStdString();
    EXPECT_EQ(saved->card, editor->card());
    // The title comes from the category name and the template number, as in the titleFor cases
    // below.
    EXPECT_EQ(saved->title, QStringLiteral("Birthday 2"));
    EXPECT_EQ(saved->origin.kind, CardOrigin::Kind::Template);
    EXPECT_EQ(saved->origin.number, 2);

    // Later changes go to the same file; leaving writes the newest state at once.
    editor->moveSelectedSticker(QPointF(5, 0));
    // Leaving and then flushing writes the moved sticker at once, with no wait.
    emit editor->leaving();
    kept.saver.flush();
    EXPECT_EQ(kept.files().size(), 1);
    EXPECT_EQ(kept.store.load(*kept.keeper->cardId())->card, editor->card());
}

TEST(CardKeeper, AKeptCardOpensAsItWasWithAnEmptyHistoryAndResetGoesBackToIt)
{
    QTemporaryDir dir;
    CardDocument document;
    {
        KeptEditor first(dir.path());
        first.openTemplate(QStringLiteral("Wedding"), 1);
        first.rewriteFirstText(QStringLiteral("Maria & Tom"));
        emit first.harness.editor->leaving();
        first.saver.flush();
        document = *first.store.load(*first.keeper->cardId());
    }

    KeptEditor kept(dir.path());
    EditorVC *editor = kept.openKept(document);
    EXPECT_EQ(editor->card(), document.card);
    EXPECT_EQ(editor->stickerViews().size(), document.card.elements.size());
    // Opening a kept card starts with nothing to undo.
    EXPECT_FALSE(editor->undoManagerDH()->canUndo());

    kept.rewriteFirstText(QStringLiteral("Maria & Tom, 12 June"));
    // Reset returns to the kept state, not to the template the card began from.
    editor->resetBtnPressed();
    EXPECT_EQ(editor->card(), document.card);
    emit editor->leaving();
    kept.saver.flush();
    EXPECT_EQ(kept.files(), QStringList{document.id + QStringLiteral(".velloria")});
    const Result<CardDocument> saved = kept.store.load(document.id);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->card, document.card);
    EXPECT_EQ(saved->title, document.title);
    EXPECT_EQ(saved->created, document.created);
    // The modified time advances even though the saved content equals the original, while created
    // stays as it was.
    EXPECT_GT(saved->modified, document.modified);
}

TEST(CardKeeper, AGeneratedPictureIsKeptInsideTheFile)
{
    QTemporaryDir dir;
    const QByteArray png = test::pngBytes(Qt::darkCyan, QSize(64, 90));
    CardDocument document;
    {
        // The server lives only inside this scope, so the assertions after it show the picture no
        // longer depends on it.
        test::LoopbackServer server;
        server.get("/images/generated.png", [png](const httplib::Request &, httplib::Response &r) {
            r.set_content(png.toStdString(), "image/png");
        });
        ASSERT_TRUE(server.start());
        KeptEditor kept(dir.path());
        EditorVC *editor =
            kept.openGenerated(server.url(QStringLiteral("/images/generated.png")).toString());
        // The background picture is downloaded asynchronously, so the test waits until it is set.
        ASSERT_TRUE(waitUntil([&] { return !editor->card().background.picture.isEmpty(); }));
        // Adding a text makes the card changed, so the keeper writes a file.
        editor->addText();
        emit editor->leaving();
        kept.saver.flush();
        document = *kept.store.load(*kept.keeper->cardId());
        EXPECT_EQ(document.origin.kind, CardOrigin::Kind::Picture);
        EXPECT_EQ(document.title, QStringLiteral("Invitation"));
    }
    // The server and its picture are gone; the card still has it, byte for byte.
    EXPECT_EQ(document.card.background.picture.encoded, png);
    // Both the encoded bytes and the decoded bitmap survive in the loaded document.
    EXPECT_EQ(document.card.background.picture.bitmap, QImage::fromData(png));
}

TEST(CardKeeper, TitlesComeFromWhereTheCardBegan)
{
    // Template titles split the category name before each capital and add the number. A picture
    // origin gives "Invitation" even though its parent category is empty, and a default origin
    // gives "Card".
    const struct {
        CardOrigin origin;
        const char *title;
    } cases[] = {
        {{CardOrigin::Kind::Template, QStringLiteral("BabyShower"), {}, 3, {}}, "Baby Shower 3"},
        {{CardOrigin::Kind::Template, QStringLiteral("SaveTheDate"), {}, 1, {}}, "Save The Date 1"},
        {{CardOrigin::Kind::Picture, {}, {}, 0, QStringLiteral("https://x/images/a.png")},
         "Invitation"},
        {{}, "Card"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CardKeeper::titleFor(c.origin), QString::fromUtf8(c.title));
}

} // namespace
} // namespace velloria
