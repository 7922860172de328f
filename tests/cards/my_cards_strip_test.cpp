/*
 * Tests the card strip as the browser shows it, against a real cards folder in a temporary home.
 * Each test saves documents through a CardStore and lets the strip list the folder, either by an
 * explicit reload or by its folder watcher. It then checks the model's titles, the drawn
 * thumbnails and their cache files, the rename dialog, the delete question sent to a recording
 * alert presenter, and the context menu. The fixture counts the strip's reloaded signal so that
 * reload() can wait for a listing that began after the call. Thumbnails appear only after
 * painting, so checks poll with waitUntil while repainting the viewport.
 */
#include "cards/screens/my_cards_strip.h"

#include "card_fixtures.h"
#include "cards/card_store.h"
#include "cards/screens/card_list_model.h"
#include "cards/screens/card_thumbnail_delegate.h"
#include "cards/screens/card_thumbnails.h"
#include "cards/screens/rename_card_dialog.h"
#include "editor/card_painter.h"

#include "recording_alert_presenter.h"
#include "temp_home.h"
#include "wait.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace velloria;
using namespace Qt::StringLiterals;
using velloria::test::waitUntil;

namespace {

// Fixed UTC times on one day that differ only by minute, so cards can be ordered by modification
// time. The minute must be 0 to 59 for a valid QTime.
QDateTime at(int minute)
{
    return QDateTime(QDate(2024, 5, 20), QTime(10, minute), Qt::UTC);
}

// Builds a card with a caption in `ink` on a fixed pale background. Created is always minute 0, so
// only `modified` sets the listing order, and changing `ink` changes the drawn picture.
CardDocument document(const QString &id, const QString &title, QDateTime modified,
                      const QColor &ink = QColor(20, 40, 60))
{
    CardDocument card;
    card.id = id;
    card.title = title;
    card.created = at(0);
    card.modified = std::move(modified);
    card.card = test::captionCard(title, ink, QColor(250, 236, 200));
    return card;
}

// The largest difference of one channel between two images of one size, over `area`.
int largestDifference(const QImage &a, const QImage &b, const QRect &area)
{
    // Both images are converted to one format so that pixel() gives comparable values. Alpha is
    // not compared, and `area` must lie inside both images because its bottom() and right() edges
    // are inclusive.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int largest = 0;
    for (int row = area.top(); row <= area.bottom(); ++row) {
        for (int column = area.left(); column <= area.right(); ++column) {
            const QRgb p = x.pixel(column, row);
            const QRgb q = y.pixel(column, row);
            // Example: pixels (10,20,30) and (14,18,30) give channel differences 4, 2 and 0, so
            // largest becomes at least 4.
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

// Sends only a key press, with no release, through sendEvent, so the widget has handled it by the
// time the call returns.
void press(QWidget *widget, int key)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &down);
}

// A strip over a cards folder in a temporary home, shown in a window, as the browser shows it.
class MyCardsStripTest : public ::testing::Test {
protected:
    // Members are built in declaration order: home first, then the folder and cache paths under
    // it, then the store and alerts, and the strip last because it takes folder, cacheDir and
    // alerts. The lambda records each folder the strip asks to show.
    MyCardsStripTest()
        : folder(home.file(u"data/Cards"_s)),
          cacheDir(home.file(u"cache/CardThumbnails"_s)),
          store(folder),
          strip(folder, cacheDir, alerts, [this](const QString &shown) { shownFolders << shown; })
    {
        // WA_DontShowOnScreen lets show() lay out and paint the strip without a visible window.
        // The width is fixed and the strip keeps its own height.
        strip.resize(390, strip.height());
        strip.setAttribute(Qt::WA_DontShowOnScreen);
        // Counts each finished listing so reload() can wait for one.
        QObject::connect(&strip, &MyCardsStrip::reloaded, [this] { ++listings; });
    }

    // Calls waitForDone on the strip's thumbnails so that work they started ends before the
    // fixture's members are destroyed.
    ~MyCardsStripTest() override { strip.thumbnails().waitForDone(); }

    // store.save gives a value that tests false on success, hence ASSERT_FALSE. A fatal assertion
    // inside this void helper returns only from the helper, not from the test.
    void save(const CardDocument &card) { ASSERT_FALSE(store.save(card)); }

    // Lists the folder and waits for the answer.
    void reload()
    {
        // The count is taken before asking, so a listing already counted cannot satisfy the wait.
        const int before = listings;
        strip.reload();
        ASSERT_TRUE(waitUntil([&] { return listings > before; }));
    }

    QStringList shownTitles() const
    {
        QStringList titles;
        for (const CardEntry &entry : strip.model()->entries())
            titles << entry.title;
        return titles;
    }

    // Thumbnails are keyed by device pixels. With a ratio of 2 both sides of ThumbnailSize double,
    // so cache lookups must use this size rather than ThumbnailSize.
    QSize thumbnailPixels() const
    {
        return (QSizeF(MyCardsStrip::ThumbnailSize) * strip.devicePixelRatioF()).toSize();
    }

    // The card's picture once the strip has had it drawn (its item painted in sight).
    QImage thumbnailOf(const CardEntry &entry)
    {
        QImage image;
        // Each poll repaints the viewport so the delegate asks for the picture, then reads the
        // cache. The result of waitUntil is dropped, so a null image means the wait ran out.
        waitUntil([&] {
            strip.listView()->viewport()->repaint();
            image = strip.thumbnails().cached(entry, thumbnailPixels());
            return !image.isNull();
        });
        return image;
    }

    // Null while no rename dialog exists; the rename test waits on this to see the dialog close.
    RenameCardDialog *renameDialog() const { return strip.findChild<RenameCardDialog *>(); }

    test::TempHome home;
    QString folder;
    QString cacheDir;
    CardStore store;
    test::RecordingAlertPresenter alerts;
    QStringList shownFolders;
    int listings = 0;
    MyCardsStrip strip;
};

TEST_F(MyCardsStripTest, IsHiddenWithoutCardsAndShowsTheCardsNewestFirst)
{
    strip.show();
    reload();
    // With no cards the strip hides itself even though show() was called.
    EXPECT_TRUE(strip.isHidden());
    EXPECT_EQ(strip.objectName(), u"myCardsStrip");
    EXPECT_EQ(strip.titleLabel()->text(), u"My Cards");

    save(document(u"a1"_s, u"Garden party"_s, at(5)));
    save(document(u"b2"_s, u"Sam turns 30"_s, at(9)));
    save(document(u"c3"_s, u"Baby shower"_s, at(7)));
    // The folder's watcher lists it again; nothing else is asked.
    ASSERT_TRUE(waitUntil([&] { return strip.model()->rowCount() == 3; }));
    EXPECT_FALSE(strip.isHidden());
    // Newest modified first: minutes 9, 7 and 5.
    EXPECT_EQ(shownTitles(), (QStringList{u"Sam turns 30"_s, u"Baby shower"_s, u"Garden party"_s}));

    // remove, like save, returns a value that tests false on success.
    ASSERT_FALSE(store.remove(u"a1"_s));
    ASSERT_FALSE(store.remove(u"b2"_s));
    ASSERT_FALSE(store.remove(u"c3"_s));
    ASSERT_TRUE(waitUntil([&] { return strip.model()->rowCount() == 0; }));
    EXPECT_TRUE(strip.isHidden());
}

TEST_F(MyCardsStripTest, ThumbnailIsTheCardAsCardPainterDrawsIt)
{
    const CardDocument card = document(u"a1"_s, u"Garden party"_s, at(5), QColor(200, 30, 90));
    save(card);
    strip.show();
    reload();
    const CardEntry entry = strip.model()->entries().value(0);
    ASSERT_FALSE(thumbnailOf(entry).isNull());

    // What the strip shows, inside the rounded frame and its border.
    const QImage shown = strip.listView()->viewport()->grab().toImage();
    const QRect item = strip.listView()->visualRect(strip.model()->index(0));
    const QRect thumbnail = strip.delegate()->thumbnailRect(item);
    const QSize size = MyCardsStrip::ThumbnailSize;
    // The expected picture is drawn at the thumbnail size over white. Both axes are scaled by the
    // width ratio, so the card keeps its aspect; a canvas twice as wide as ThumbnailSize is drawn
    // at 0.5.
    QImage expected(size, QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::white);
    {
        QPainter painter(&expected);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                               | QPainter::SmoothPixmapTransform);
        painter.scale(size.width() / card.card.canvasSize.width(),
                      size.width() / card.card.canvasSize.width());
        CardPainter::paintCard(painter, card.card);
    }
    const QImage inside = shown.copy(thumbnail);
    ASSERT_EQ(inside.size(), size);
    // An 8-pixel margin leaves out the frame's rounded corners and border. A channel difference of
    // up to 24 is allowed for smoothing.
    const QRect clear = QRect(QPoint(), size).adjusted(8, 8, -8, -8);
    EXPECT_LE(largestDifference(inside, expected, clear), 24);
    // Not a plain card that happens to match: the caption's ink is there.
    QImage plain(size, QImage::Format_ARGB32);
    plain.fill(QColor(250, 236, 200));
    // A difference above 100 on some channel shows the picture is more than the background colour.
    EXPECT_GT(largestDifference(inside, plain, clear), 100);
    // Drawing also writes a cache file for this entry at this pixel size.
    EXPECT_TRUE(QFile::exists(strip.thumbnails().pathFor(entry, thumbnailPixels())));
}

TEST_F(MyCardsStripTest, CardChangedOnDiskShowsItsNewTitleAndANewThumbnail)
{
    save(document(u"a1"_s, u"Garden party"_s, at(5)));
    strip.show();
    reload();
    const CardEntry before = strip.model()->entries().value(0);
    const QImage oldPicture = thumbnailOf(before);
    ASSERT_FALSE(oldPicture.isNull());
    // Kept so the test can check that the rewrite deletes the file for the old version.
    const QString oldFile = strip.thumbnails().pathFor(before, thumbnailPixels());
    ASSERT_TRUE(QFile::exists(oldFile));

    // As the editor's autosave rewrites it: a new title and an element of another colour.
    save(document(u"a1"_s, u"Garden brunch"_s, at(6), QColor(30, 160, 60)));
    ASSERT_TRUE(waitUntil([&] { return shownTitles() == QStringList{u"Garden brunch"_s}; }));
    const CardEntry after = strip.model()->entries().value(0);
    const QImage newPicture = thumbnailOf(after);
    ASSERT_FALSE(newPicture.isNull());
    // The green ink is what makes the new picture differ from the old one.
    EXPECT_NE(newPicture, oldPicture);
    EXPECT_TRUE(QFile::exists(strip.thumbnails().pathFor(after, thumbnailPixels())));
    EXPECT_FALSE(QFile::exists(oldFile)) << "the old version's picture is removed";
}

TEST_F(MyCardsStripTest, KeptThumbnailIsReadInsteadOfDrawnAgain)
{
    save(document(u"a1"_s, u"Garden party"_s, at(5)));
    strip.show();
    reload();
    const CardEntry entry = strip.model()->entries().value(0);
    ASSERT_FALSE(thumbnailOf(entry).isNull());
    const QString kept = strip.thumbnails().pathFor(entry, thumbnailPixels());
    // A picture of the right size in the kept file's place must be what a new strip shows.
    QImage marked(thumbnailPixels(), QImage::Format_ARGB32);
    marked.fill(QColor(0, 255, 0));
    ASSERT_TRUE(marked.save(kept, "png"));

    // A separate CardThumbnails over the same cache folder. request is repeated on each poll until
    // cached returns an image.
    CardThumbnails fresh(cacheDir);
    QImage image;
    ASSERT_TRUE(waitUntil([&] {
        fresh.request(entry, thumbnailPixels());
        image = fresh.cached(entry, thumbnailPixels());
        return !image.isNull();
    }));
    // Pure green shows the kept file was read rather than the card drawn anew.
    EXPECT_EQ(image.pixel(10, 10), QColor(0, 255, 0).rgb());
}

TEST_F(MyCardsStripTest, EnterAndClickChooseTheCard)
{
    save(document(u"a1"_s, u"Garden party"_s, at(5)));
    save(document(u"b2"_s, u"Sam turns 30"_s, at(9)));
    strip.show();
    reload();
    QStringList chosen;
    QObject::connect(&strip, &MyCardsStrip::cardChosen, [&](const QString &id) { chosen << id; });
    QListView *list = strip.listView();
    list->setCurrentIndex(strip.model()->index(0));

    // Row 0 is b2 (minute 9). Right moves the current item to row 1, which is a1, and Return
    // chooses it.
    press(list, Qt::Key_Right);
    press(list, Qt::Key_Return);
    EXPECT_EQ(chosen, QStringList{u"a1"_s});

    // A single press and release at the centre of row 0 chooses b2; no double-click is needed.
    const QPoint centre = list->visualRect(strip.model()->index(0)).center();
    QMouseEvent down(QEvent::MouseButtonPress, centre, list->viewport()->mapToGlobal(centre),
                     Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &down);
    QMouseEvent up(QEvent::MouseButtonRelease, centre, list->viewport()->mapToGlobal(centre),
                   Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &up);
    EXPECT_EQ(chosen, (QStringList{u"a1"_s, u"b2"_s}));
}

TEST_F(MyCardsStripTest, RenameKeepsTheOldTitleUnlessANewOneIsGiven)
{
    struct Case {
        const char *name;
        QString typed;
        int key; // 0: the "Rename" button
        QString expected;
    };
    const QList<Case> cases = {
        {"the button", u"Sam's 30th"_s, 0, u"Sam's 30th"_s},
        {"Enter, spaces trimmed", u"  Brunch  "_s, Qt::Key_Return, u"Brunch"_s},
        {"Escape", u"Not this"_s, Qt::Key_Escape, u"Sam turns 30"_s},
        {"an empty name", u"   "_s, 0, u"Sam turns 30"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case saves the card again under its starting title, so an earlier case's rename
        // does not carry over.
        save(document(u"b2"_s, u"Sam turns 30"_s, at(9)));
        strip.show();
        reload();
        strip.listView()->setCurrentIndex(strip.model()->index(0));

        press(strip.listView(), Qt::Key_F2);
        RenameCardDialog *dialog = renameDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), u"Rename Card");
        EXPECT_EQ(dialog->titleField()->text(), u"Sam turns 30");
        EXPECT_EQ(dialog->cancelButton()->text(), u"Cancel");
        dialog->titleField()->setText(c.typed);
        if (c.key == 0)
            dialog->renameButton()->click();
        else
            press(dialog->titleField(), c.key);
        // Reloading only after the dialog has gone makes sure the rename, if any, has been
        // written.
        ASSERT_TRUE(waitUntil([&] { return renameDialog() == nullptr; }));
        reload();

        // Both the saved file and the listed title are checked. Escape and a blank name leave the
        // old title.
        EXPECT_EQ(store.load(u"b2"_s)->title, c.expected);
        EXPECT_EQ(shownTitles(), QStringList{c.expected});
    }
}

TEST_F(MyCardsStripTest, DeleteRemovesTheCardOnlyWhenTheQuestionIsAnsweredDelete)
{
    save(document(u"a1"_s, u"Garden party"_s, at(5)));
    strip.show();
    reload();
    strip.listView()->setCurrentIndex(strip.model()->index(0));

    // Delete asks through the alert presenter and does not remove the file at once.
    press(strip.listView(), Qt::Key_Delete);
    const Alert question = alerts.last();
    EXPECT_EQ(question.title, u"Delete Card");
    EXPECT_EQ(question.message, u"Delete “Garden party”? This cannot be undone.");
    ASSERT_EQ(question.actions.size(), 2);
    EXPECT_EQ(question.actions[0].title, u"Delete");
    EXPECT_EQ(question.actions[0].style, AlertAction::Style::Destructive);
    EXPECT_EQ(question.actions[1].title, u"Cancel");
    // After Cancel, drainEvents lets queued work run before the file is checked.
    ASSERT_TRUE(alerts.tap(u"Cancel"_s));
    test::drainEvents();
    EXPECT_TRUE(QFile::exists(store.pathFor(u"a1"_s)));

    press(strip.listView(), Qt::Key_Delete);
    ASSERT_TRUE(alerts.tap(u"Delete"_s));
    // The removal and the hiding after relisting come later, so both are polled.
    ASSERT_TRUE(waitUntil([&] { return !QFile::exists(store.pathFor(u"a1"_s)); }));
    ASSERT_TRUE(waitUntil([&] { return strip.isHidden(); }));
}

TEST_F(MyCardsStripTest, MenuDuplicatesAndShowsTheFolder)
{
    save(document(u"a1"_s, u"Garden party"_s, at(5)));
    strip.show();
    reload();

    QMenu *menu = strip.makeContextMenu(u"a1"_s);
    QStringList titles;
    for (QAction *action : menu->actions()) {
        if (!action->isSeparator())
            titles << action->text();
    }
    EXPECT_EQ(titles, (QStringList{u"Rename"_s, u"Duplicate"_s, u"Delete"_s, u"Show in folder"_s}));

    // actions() includes separators, so index 1 is Duplicate only while no separator comes before
    // it.
    menu->actions()[1]->trigger();
    ASSERT_TRUE(waitUntil([&] { return strip.model()->rowCount() == 2; }));
    EXPECT_EQ(shownTitles(), (QStringList{u"Garden party copy"_s, u"Garden party"_s}));
    EXPECT_EQ(strip.listView()->currentIndex().row(), 0) << "the copy is the current card";

    menu->actions().last()->trigger();
    EXPECT_EQ(shownFolders, QStringList{store.folder()});
    // The test deletes the menu itself once its actions have been triggered.
    delete menu;
}

TEST_F(MyCardsStripTest, FailedActionsSayWhatWentWrong)
{
    save(document(u"a1"_s, u"Garden party"_s, at(5)));
    strip.show();
    reload();
    // Gone from the folder behind the strip's back, before the watcher has listed it again.
    ASSERT_TRUE(QFile::remove(store.pathFor(u"a1"_s)));

    // The strip still lists a1, so duplicating reaches the missing file and reports the failure as
    // an alert.
    strip.duplicateCard(u"a1"_s);
    EXPECT_EQ(alerts.last().title, u"Could not duplicate the card");
    EXPECT_FALSE(alerts.last().message.isEmpty());

    // Delete still asks first. The failure alert comes only after Delete is tapped and arrives
    // later, so it is polled.
    strip.deleteCard(u"a1"_s);
    ASSERT_TRUE(alerts.tap(u"Delete"_s));
    ASSERT_TRUE(waitUntil([&] { return alerts.last().title == u"Could not delete the card"; }));
    EXPECT_FALSE(alerts.last().message.isEmpty());
}

} // namespace
