/*
 * Checks DialogShareSheet, which shows a dialog named shareSheet for a ShareItem and reports
 * through a callback whether an action completed. Each test presents an item and finds the visible
 * dialog among the top-level widgets. It then presses a button by object name and inspects the
 * clipboard, the share folder in the temporary home, or the file written by Save As. The callback
 * must report true after Copy or a save, and false exactly once when the dialog is closed without
 * acting.
 */
#include "platform/screens/dialog_share_sheet.h"

#include "temp_home.h"
#include "wait.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velloria {
namespace {

QDialog *shownSheet()
{
    // Returns the first visible dialog with that object name, or null once none is showing.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QDialog *>(widget);
        if (dialog && dialog->isVisible() && dialog->objectName() == QStringLiteral("shareSheet"))
            return dialog;
    }
    return nullptr;
}

class DialogShareSheetTest : public ::testing::Test {
protected:
    test::TempHome home;
    // The sheet is given a folder inside the temporary home; the link and text tests check that it
    // is never created.
    DialogShareSheet sheet{home.file(QStringLiteral("share"))};
    // A real 4 by 4 red JPEG, encoded once per test, so clipboard and file contents can be
    // compared byte for byte.
    const QByteArray jpeg = [] {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG");
        return bytes;
    }();
};

TEST_F(DialogShareSheetTest, CopyPutsTheEncodedBytesOnTheClipboardAndCompletes)
{
    std::optional<bool> completed;
    sheet.present(nullptr, ShareItem::image(jpeg, QStringLiteral("jpg")),
                  [&](bool done) { completed = done; });
    QDialog *dialog = shownSheet();
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QPushButton *>(QStringLiteral("Copy"))->click();
    ASSERT_EQ(completed, std::optional<bool>(true));

    const QMimeData *mime = QApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    // The encoded bytes go on the clipboard unchanged under the image/jpeg type.
    EXPECT_EQ(mime->data(QStringLiteral("image/jpeg")), jpeg);
    // A single file URL must also point at a copy of the same bytes on disk.
    ASSERT_EQ(mime->urls().size(), 1);
    QFile shared(mime->urls().first().toLocalFile());
    ASSERT_TRUE(shared.open(QIODevice::ReadOnly));
    EXPECT_EQ(shared.readAll(), jpeg);
    // The dialog hides itself after completing, which may only happen once later events have run.
    EXPECT_TRUE(test::waitUntil([] { return shownSheet() == nullptr; }));
}

TEST_F(DialogShareSheetTest, ClosingWithoutAnActivityReportsNotCompletedOnce)
{
    int answers = 0;
    std::optional<bool> completed;
    sheet.present(nullptr, ShareItem::file(home.file(QStringLiteral("Logo.pdf"))),
                  [&](bool done) {
                      ++answers;
                      completed = done;
                  });
    QDialog *dialog = shownSheet();
    ASSERT_NE(dialog, nullptr);
    // Closes the dialog without choosing any action.
    dialog->reject();
    // Runs queued events, so a second callback would show up in answers.
    test::drainEvents();
    EXPECT_EQ(completed, std::optional<bool>(false));
    EXPECT_EQ(answers, 1);
}

TEST_F(DialogShareSheetTest, ALinkIsCopiedAsItsAddressAndHasNoSaveAs)
{
    const QUrl page(QStringLiteral("https://velloria.app/get"));
    std::optional<bool> completed;
    sheet.present(nullptr, ShareItem::link(page), [&](bool done) { completed = done; });
    QDialog *dialog = shownSheet();
    ASSERT_NE(dialog, nullptr);
    // A link has nothing to save, so there is no Save As button, but Open is offered.
    EXPECT_EQ(dialog->findChild<QPushButton *>(QStringLiteral("Save As…")), nullptr);
    EXPECT_NE(dialog->findChild<QPushButton *>(QStringLiteral("Open")), nullptr);
    // The e-mail action passes the link as the body with UTF-8 enabled; only the argument list is
    // checked, so nothing is launched.
    EXPECT_EQ(DialogShareSheet::linkEmailArguments(page),
              (QStringList{QStringLiteral("--utf8"), QStringLiteral("--body"),
                           QStringLiteral("https://velloria.app/get")}));
    dialog->findChild<QPushButton *>(QStringLiteral("Copy"))->click();
    ASSERT_EQ(completed, std::optional<bool>(true));

    const QMimeData *mime = QApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_EQ(mime->text(), QStringLiteral("https://velloria.app/get"));
    // The clipboard carries the link both as text and as a URL.
    EXPECT_EQ(mime->urls(), QList<QUrl>{page});
    // Copying a link writes no file and creates no share folder.
    EXPECT_FALSE(QDir(home.file(QStringLiteral("share"))).exists());
}

TEST_F(DialogShareSheetTest, ATextIsCopiedExactlyAndOffersOnlyCopyAndEmail)
{
    // Leading blanks and embedded newlines show whether copying trims or rewraps the text.
    const QString text = QStringLiteral("  Dear Ann,\nsee you at eight.\n");
    std::optional<bool> completed;
    sheet.present(nullptr, ShareItem::plainText(text), [&](bool done) { completed = done; });
    QDialog *dialog = shownSheet();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QPushButton *>(QStringLiteral("Save As…")), nullptr);
    EXPECT_EQ(dialog->findChild<QPushButton *>(QStringLiteral("Open")), nullptr);
    EXPECT_NE(dialog->findChild<QPushButton *>(QStringLiteral("E-mail")), nullptr);
    // The text must go into the e-mail body exactly as given.
    EXPECT_EQ(DialogShareSheet::textEmailArguments(text),
              (QStringList{QStringLiteral("--utf8"), QStringLiteral("--body"), text}));
    dialog->findChild<QPushButton *>(QStringLiteral("Copy"))->click();
    ASSERT_EQ(completed, std::optional<bool>(true));
    EXPECT_EQ(QApplication::clipboard()->text(), text);
    EXPECT_FALSE(QDir(home.file(QStringLiteral("share"))).exists());
}

TEST_F(DialogShareSheetTest, SaveAsWritesIntoAFifoWithoutReplacingIt)
{
    const QString fifo = home.file(QStringLiteral("card.jpg"));
    const QByteArray name = QFile::encodeName(fifo);
    // An owner-only FIFO at the path Save As will be given.
    ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
    // The reader is opened first and without blocking: a blocking read-open would wait for a
    // writer, and the sheet's later open for writing needs a reader already present.
    const int reader = ::open(name.constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);

    std::optional<bool> completed;
    sheet.present(nullptr, ShareItem::image(jpeg, QStringLiteral("jpg")),
                  [&](bool done) { completed = done; });
    QDialog *dialog = shownSheet();
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QPushButton *>(QStringLiteral("Save As…"))->click();
    QFileDialog *chooser = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            // Polls until the file chooser that Save As opens is visible.
            if (auto *found = qobject_cast<QFileDialog *>(widget); found && found->isVisible())
                chooser = found;
        }
        return chooser != nullptr;
    }));
    // Emitting fileSelected acts as if the person chose the FIFO, without driving the dialog's own
    // widgets.
    emit chooser->fileSelected(fifo);
    ASSERT_EQ(completed, std::optional<bool>(true));

    // The 16 spare bytes would reveal any data written beyond the JPEG.
    QByteArray received(jpeg.size() + 16, '\0');
    const ssize_t n = ::read(reader, received.data(), size_t(received.size()));
    ::close(reader);
    // A failed read returns -1, which is clamped to 0 so that left gives an empty array and the
    // comparison fails.
    EXPECT_EQ(received.left(qMax<qsizetype>(n, 0)), jpeg);
    struct stat info {};
    ASSERT_EQ(::stat(name.constData(), &info), 0);
    // The path is still a FIFO, so the sheet wrote into it rather than replacing it with a regular
    // file.
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    // Closes the chooser that the test left open.
    chooser->reject();
}

} // namespace
} // namespace velloria
