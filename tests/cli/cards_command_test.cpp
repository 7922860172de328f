/*
 * Tests the cards list and render --card commands against cards saved by the app's own CardStore
 * in a temporary home that the CLI finds through VELLORIA_HOME. list prints one JSON object per
 * line, newest modified first, with the card's origin as a "template" object or null and the card
 * file's absolute path. Rendering a card file must give the same pixels and the same PNG bytes
 * that CanvasRenderer produces in-process for that card. A bad card file must fail with exit 1 and
 * the decoder's own message, and a mixed or incomplete argument form must fail with exit 2 and the
 * usage line.
 */
#include "card_fixtures.h"
#include "cards/card_file.h"
#include "cards/card_store.h"
#include "cli_run.h"
#include "export/canvas_renderer.h"
#include "platform/system/paths.h"
#include "test_images.h"
#include "test_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velloria;
using namespace Qt::StringLiterals;
using velloria::test::CliRun;

namespace {

using test::writeFile;

// An empty home leaves VELLORIA_HOME unset. The render tests call it that way because they pass
// every path explicitly.
CliRun cli(const QStringList &arguments, const QString &home = {})
{
    QHash<QString, QString> environment;
    if (!home.isEmpty())
        environment.insert(u"VELLORIA_HOME"_s, home);
    return test::runCli(QStringLiteral(VELLORIA_CLI_PATH), arguments, environment);
}

// Builds a small stored card: created is fixed, modified sets the sort order, and the content is a
// caption card showing the title.
CardDocument document(const QString &id, const QString &title, const QString &modified,
                      const CardOrigin &origin)
{
    CardDocument card;
    card.id = id;
    card.title = title;
    card.created = QDateTime::fromString(u"2026-12-01T08:00:00.000Z"_s, Qt::ISODateWithMs);
    card.modified = QDateTime::fromString(modified, Qt::ISODateWithMs);
    card.origin = origin;
    card.card = test::captionCard(title, Qt::darkBlue);
    return card;
}

TEST(CardsCommand, ListsTheKeptCardsNewestFirst)
{
    QTemporaryDir home;
    // The store folder comes from the same home the CLI later gets, so both sides agree on the
    // data/Cards location.
    CardStore store(CardStore::folderIn(Paths(home.path())));
    // A template origin carries category, parent category and number; a picture origin carries
    // only an address. The expected JSON leaves out the fields each kind does not use.
    const CardOrigin birthday{CardOrigin::Kind::Template, u"Birthday"_s, u"Invitation"_s, 3, {}};
    const CardOrigin picture{CardOrigin::Kind::Picture, {}, {}, 0, u"https://example.test/p.png"_s};
    // Saving in the order a, c, b means the expected output order c, b, a can only come from
    // sorting by modified. save returns nullopt when it succeeds.
    ASSERT_EQ(store.save(document(u"a"_s, u"Old"_s, u"2026-12-02T00:00:00.000Z"_s, {})), std::nullopt);
    // The title holds an apostrophe, double quotes and a non-ASCII symbol. The expected line
    // escapes only the quotes and writes the rest as it is.
    ASSERT_EQ(store.save(document(u"c"_s, u"Ana's \"30\" ✨"_s, u"2026-12-14T21:26:53.120Z"_s, birthday)),
              std::nullopt);
    ASSERT_EQ(store.save(document(u"b"_s, u"Mid"_s, u"2026-12-10T00:00:00.000Z"_s, picture)),
              std::nullopt);

    const CliRun run = cli({u"cards"_s, u"list"_s}, home.path());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, QString());
    // %1 is filled with each id, giving the absolute path data/Cards/<id>.velloria under the home
    // folder.
    const QString file = QDir(home.path()).absoluteFilePath(u"data/Cards/%1.velloria"_s);
    // modified keeps its milliseconds (".120Z"), and the card saved with an empty origin prints
    // "template":null.
    EXPECT_EQ(run.out,
              uR"({"id":"c","title":"Ana's \"30\" ✨","modified":"2026-12-14T21:26:53.120Z",)"
              uR"("template":{"kind":"template","category":"Birthday","parentCategory":"Invitation",)"
              uR"("number":3},"file":")"_s + file.arg(u"c"_s) + u"\"}\n"_s
              + uR"({"id":"b","title":"Mid","modified":"2026-12-10T00:00:00.000Z",)"
                uR"("template":{"kind":"picture","address":"https://example.test/p.png"},"file":")"_s
              + file.arg(u"b"_s) + u"\"}\n"_s
              + uR"({"id":"a","title":"Old","modified":"2026-12-02T00:00:00.000Z","template":null,)"
                uR"("file":")"_s
              + file.arg(u"a"_s) + u"\"}\n"_s);
}

TEST(CardsCommand, AnEmptyHomeListsNothingAndOtherActionsAreWrongUsage)
{
    QTemporaryDir home;
    // A fresh home holds no cards, yet list still succeeds and prints nothing at all.
    const CliRun empty = cli({u"cards"_s, u"list"_s}, home.path());
    EXPECT_EQ(empty.exitCode, 0);
    EXPECT_EQ(empty.out, QString());
    EXPECT_EQ(empty.err, QString());
    // No action, an unknown action and an extra argument each give exactly the one-line usage
    // message and exit 2.
    for (const QStringList &arguments :
         {QStringList{u"cards"_s}, {u"cards"_s, u"show"_s}, {u"cards"_s, u"list"_s, u"x"_s}}) {
        const CliRun run = cli(arguments, home.path());
        EXPECT_EQ(run.exitCode, 2) << arguments.join(u' ').toStdString();
        EXPECT_EQ(run.err, u"usage: velloria-cli cards list\n"_s);
    }
}

// The card file is rendered as the export screen renders the card it was made from.
TEST(RenderCard, GivesTheImageTheAppExports)
{
    QTemporaryDir dir;
    // Starts from a shipped template and adds a rotated, half-transparent image in aspect-fill
    // mode, so the comparison covers transforms, alpha and cropping.
    Card card = test::templateCard(u"Birthday"_s, 1);
    ASSERT_FALSE(card.elements.isEmpty());
    CardElement photo;
    photo.id = card.takeElementId();
    photo.kind = CardElement::Kind::Image;
    photo.size = QSizeF(120, 90);
    photo.center = QPointF(120, 400);
    photo.transform.rotate(12);
    const QByteArray png = test::pngBytes(QColor(200, 30, 90, 180), QSize(40, 30));
    // The picture is built from both the decoded bitmap and its original PNG bytes.
    photo.picture = Picture::fromBitmap(QImage::fromData(png), png);
    photo.contentMode = ContentMode::AspectFill;
    card.elements.append(photo);
    CardDocument kept;
    kept.id = u"made"_s;
    kept.title = u"Party"_s;
    kept.card = card;
    const QString path = dir.filePath(u"made.velloria"_s);
    writeFile(path, CardFile::encode(kept));

    const QString out = dir.filePath(u"card.png"_s);
    const CliRun run = cli({u"render"_s, u"--card"_s, path, u"--format"_s, u"png"_s, u"--out"_s, out});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.err, QString());
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray rendered = file.readAll();
    const QImage expected = CanvasRenderer::renderImage(card);
    // Pixels are compared after converting to the renderer's format, because decoding a PNG may
    // give a different QImage format. The byte comparison below also requires the same encoding.
    EXPECT_EQ(QImage::fromData(rendered).convertToFormat(expected.format()), expected);
    EXPECT_EQ(rendered, CanvasRenderer::encodePng(expected));
}

TEST(RenderCard, ABadCardFileIsOneLineAndExitOne)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(u"card.png"_s);
    // Three bad files: JSON cut off partway, an unknown version, and a canvas with a negative
    // height.
    for (const QByteArray &bytes :
         {QByteArray("{\"format\": \"velloria-card\", "),
          QByteArray(R"({"format": "velloria-card", "version": 9})"),
          QByteArray(R"({"format": "velloria-card", "version": 1, "id": "x", "title": "t", )"
                     R"("created": null, "modified": null, "canvas": {"width": 375, "height": -1}})")}) {
        SCOPED_TRACE(bytes.toStdString());
        const QString path = dir.filePath(u"bad.velloria"_s);
        writeFile(path, bytes);
        // The expected message comes from decoding the same bytes in-process, so the tool must
        // print the decoder's message word for word after its prefix, whatever that wording is.
        const Result<CardDocument> decoded = CardFile::decode(bytes);
        ASSERT_FALSE(decoded.ok());
        const CliRun run = cli({u"render"_s, u"--card"_s, path, u"--format"_s, u"png"_s, u"--out"_s, out});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, u"velloria-cli: "_s + decoded.error().message + u'\n');
        EXPECT_EQ(run.out, QString());
        // A failed render must not leave an output file behind.
        EXPECT_FALSE(QFile::exists(out));
    }
}

TEST(RenderCard, MixedOrIncompleteFormsAreWrongUsage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"made.velloria"_s);
    // The content does not matter, since every case below must be refused as wrong usage.
    writeFile(path, "{}");
    const QString out = dir.filePath(u"card.png"_s);
    // Missing --format; a card file together with a category and number; a card file together with
    // --file.
    for (const QStringList &arguments :
         {QStringList{u"--card"_s, path, u"--out"_s, out},
          {u"--card"_s, path, u"Birthday"_s, u"1"_s, u"--format"_s, u"png"_s, u"--out"_s, out},
          {u"--card"_s, path, u"--file"_s, path, u"--format"_s, u"png"_s, u"--out"_s, out}}) {
        const CliRun run = cli(QStringList{u"render"_s} + arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(run.err.startsWith(u"usage: velloria-cli render (CATNAME N | --file FILE | --card FILE.velloria)"_s))
            << run.err.toStdString();
    }
}

} // namespace
