/*
 * Checks opening card files that come from outside the app. A file given to handleArguments is
 * copied into the cards folder under a new id and opened in the editor, and the source file stays
 * byte for byte as it was. A broken file raises a single alert and keeps nothing.
 * CardOpener::cardFilePath turns only some start arguments into full paths. The shipped MIME entry
 * recognizes card files by name and by their content. sampleCard supplies one fixed card;
 * cardFiles and openAlerts read back what was kept and shown.
 */
#include "app/screens/card_opener.h"
#include "cards/card_file.h"
#include "cards/card_store.h"
#include "editor/label_fitter.h"
#include "editor/screens/editor_vc.h"

#include "launched_app.h"
#include "wait.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velloria;

namespace {

// A card with one fixed text element, a fixed id and fixed dates, so every test gets the same
// document.
CardDocument sampleCard()
{
    CardDocument document;
    document.id = QStringLiteral("20261201-090000-abc123");
    document.title = QStringLiteral("Lena's party");
    document.created = document.modified =
        QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC);
    document.card.background.color = QColor(0xf4, 0xe1, 0xd2);
    CardElement text;
    text.id = document.card.takeElementId();
    text.kind = CardElement::Kind::Text;
    text.size = QSizeF(210, 55);
    text.center = QPointF(187.5, 120);
    text.text = QStringLiteral("Lena is 7!");
    text.font = FontSpec{QStringLiteral("Lobster"), 24};
    text.textColor = QColor(0x33, 0x22, 0x11);
    // Kept cards hold their texts at the size that fits, as the editor leaves them.
    LabelFitter::refit(text);
    document.card.elements.append(text);
    return document;
}

QStringList cardFiles(const QString &folder)
{
    // Returns bare file names, not paths; chopped(9) later removes ".velloria", which is nine
    // characters long, to get the id.
    return QDir(folder).entryList({QStringLiteral("*.velloria")}, QDir::Files);
}

QList<QMessageBox *> openAlerts(const AppDelegate &delegate)
{
    QList<QMessageBox *> shown;
    for (QMessageBox *box : delegate.window()->findChildren<QMessageBox *>()) {
        if (box->isVisible())
            shown.append(box);
    }
    return shown;
}

TEST(OpenCard, AFileFromElsewhereIsKeptAsACopyAndOpensInTheEditor)
{
    test::LaunchedApp app;
    QTemporaryDir elsewhere;
    const CardDocument document = sampleCard();
    // Saved into a temporary folder outside the app, so the file opened below really comes from
    // elsewhere.
    ASSERT_FALSE(CardStore(elsewhere.path()).save(document));
    const QString source = elsewhere.filePath(document.id + QStringLiteral(".velloria"));
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The original bytes are kept to show at the end that opening it did not rewrite the source.
    const QByteArray before = file.readAll();
    file.close();

    app.delegate->handleArguments({QUrl::fromLocalFile(source).toString()});
    NavigationController *navigation = app.selectedNavigation();
    ASSERT_NE(navigation, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return qobject_cast<EditorVC *>(navigation->topScreen()); }));
    auto *editor = qobject_cast<EditorVC *>(navigation->topScreen());
    ASSERT_TRUE(test::waitUntil([&] { return editor->isTemplateLoaded(); }));
    EXPECT_EQ(editor->card(), document.card);

    const QString folder = app.services.cardsFolder();
    const QStringList kept = cardFiles(folder);
    ASSERT_EQ(kept.size(), 1);
    // The copy must not reuse the source's id, so its file name must differ.
    EXPECT_NE(kept.first(), document.id + QStringLiteral(".velloria")) << "a copy has an id of its own";
    EXPECT_EQ(CardStore(folder).load(kept.first().chopped(9))->card, document.card);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);

    // Opening the kept copy again, with a change not yet written, makes no second copy and
    // shows the change: the open editor is closed and its card written first.
    editor->handleTap(editor->stickerViews().first());
    editor->updateSelectedText(QStringLiteral("Lena is 8!"));
    // Now a plain path to the kept copy, which must be recognized as the file already kept.
    app.delegate->handleArguments({folder + u'/' + kept.first()});
    EXPECT_EQ(cardFiles(folder).size(), 1);
    // The closed editor is gone: what shows the change is the new one.
    ASSERT_TRUE(test::waitUntil([&] {
        auto *reopened = qobject_cast<EditorVC *>(navigation->topScreen());
        return reopened && reopened->isTemplateLoaded() && !reopened->card().elements.isEmpty()
            && reopened->card().elements.first().text == QStringLiteral("Lena is 8!");
    }));
    // Two screens on the stack: the reopened editor took the place of the closed one rather than
    // being pushed above it.
    EXPECT_EQ(navigation->viewControllers().size(), 2);
}

// Three kinds of broken bytes: not JSON at all, a good file cut in half, and a good file whose
// format marker is changed. Each case starts a fresh app, so alerts and kept files from one case
// cannot affect the next.
TEST(OpenCard, ABadFileGetsOneAlertAndChangesNothing)
{
    QTemporaryDir elsewhere;
    const QByteArray good = CardFile::encode(sampleCard());
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"not-json.velloria", "this is not a card"},
        {"truncated.velloria", good.left(good.size() / 2)},
        {"wrong-format.velloria", QByteArray(good).replace("velloria-card", "velloria-cake")},
    };
    for (const auto &c : cases) {
        test::LaunchedApp app;
        const QString path = elsewhere.filePath(QString::fromUtf8(c.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();

        app.delegate->handleArguments({path});
        ASSERT_TRUE(test::waitUntil([&] { return !openAlerts(*app.delegate).isEmpty(); }))
            << c.name;
        const QList<QMessageBox *> alerts = openAlerts(*app.delegate);
        EXPECT_EQ(alerts.size(), 1) << c.name;
        // The alert names the failure in its main text, and its informative text must not be
        // empty.
        EXPECT_TRUE(alerts.first()->text().contains(QStringLiteral("Could not open the card")))
            << c.name;
        EXPECT_FALSE(alerts.first()->informativeText().isEmpty()) << c.name;
        EXPECT_EQ(qobject_cast<EditorVC *>(app.selectedNavigation()->topScreen()), nullptr);
        // A file that fails to open is never copied into the cards folder.
        EXPECT_TRUE(cardFiles(app.services.cardsFolder()).isEmpty()) << c.name;
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The bad file itself is left exactly as written.
        EXPECT_EQ(file.readAll(), c.bytes) << c.name;
    }
}

// A relative name is resolved against the current folder, the extension matches in any case, and a
// file URL is decoded ("%20" becomes a space). Other schemes, options, other extensions and web
// addresses give no path.
TEST(OpenCard, StartArgumentsNameCardFilesByFullPath)
{
    const QString here = QDir::currentPath();
    const struct {
        QString argument;
        std::optional<QString> path;
    } cases[] = {
        {QStringLiteral("party.velloria"), here + QStringLiteral("/party.velloria")},
        {QStringLiteral("/tmp/Party.VELLORIA"), QStringLiteral("/tmp/Party.VELLORIA")},
        {QStringLiteral("file:///tmp/my%20card.velloria"), QStringLiteral("/tmp/my card.velloria")},
        {QStringLiteral("velloria:hello"), std::nullopt},
        {QStringLiteral("--open"), std::nullopt},
        {QStringLiteral("party.png"), std::nullopt},
        {QStringLiteral("https://example.com/a.velloria"), std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CardOpener::cardFilePath(c.argument), c.path) << c.argument.toStdString();
}

// The shipped shared-mime-info entry, installed into a data folder of its own, tells card files
// by name and, without one, by their first bytes.
TEST(OpenCard, TheMimeTypeKnowsCardFiles)
{
    // update-mime-database builds a database from the copied package file in a folder of its own,
    // and XDG_DATA_DIRS then points only there.
    QTemporaryDir data;
    ASSERT_TRUE(QDir().mkpath(data.filePath(QStringLiteral("mime/packages"))));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELLORIA_SOURCE_DIR "/packaging/velloria-card.xml"),
                            data.filePath(QStringLiteral("mime/packages/velloria-card.xml"))));
    ASSERT_EQ(QProcess::execute(QStringLiteral("update-mime-database"),
                                {data.filePath(QStringLiteral("mime"))}),
              0);
    // The database reads its folders once, on first use, which in this test process is here.
    qputenv("XDG_DATA_DIRS", data.path().toLocal8Bit());
    QMimeDatabase mime;
    EXPECT_EQ(mime.mimeTypeForFile(QStringLiteral("party.velloria"), QMimeDatabase::MatchExtension)
                  .name(),
              QStringLiteral("application/x-velloria-card"));
    // mimeTypeForData has no file name to go on, so only the content match can give the card type.
    EXPECT_EQ(mime.mimeTypeForData(CardFile::encode(sampleCard())).name(),
              QStringLiteral("application/x-velloria-card"));
}

} // namespace
