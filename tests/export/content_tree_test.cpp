/*
 * Checks the bundled content tree against the catalog and against the asset addresses the app
 * builds. One test walks every catalog category and derives each thumbnail and background path
 * AssetAddresses would request. It then requires the tree's PNG files to be exactly that set, at
 * the expected sizes. Another loads one thumbnail through ImageLoader twice, once from a loopback
 * HTTP server serving the tree and once from the file URL ContentTree::baseUrl gives, and compares
 * the pixels. The last creates content folders beside fake build and install directories to check
 * where ContentTree::locate looks.
 */
#include "catalog/content_tree.h"

#include "catalog/asset_addresses.h"
#include "catalog/asset_base.h"
#include "catalog/catalog_decoder.h"
#include "loopback_server.h"
#include "platform/net/image_loader.h"
#include "platform/system/resources.h"
#include "temp_home.h"
#include "wait.h"

#include <httplib.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velloria {
namespace {

// The tree's location is fixed at compile time by the VELLORIA_CONTENT_DIR macro.
const QString Tree = QStringLiteral(VELLORIA_CONTENT_DIR);

QSet<QString> pngFilesIn(const QString &root)
{
    QSet<QString> files;
    QDirIterator it(root, {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.insert(QDir(root).relativeFilePath(it.next()));
    return files;
}

QSize sizeOf(const QString &relativePath)
{
    // QImageReader reads the size from the file header; a missing file gives an invalid size,
    // which fails any comparison.
    return QImageReader(QDir(Tree).filePath(relativePath)).size();
}

TEST(ContentTreeTest, BuiltTreeHoldsBothThumbnailAddressesAndEveryBackground)
{
    const Result<CategoryModal> catalog = CatalogDecoder::decode(
        Resources::data(QStringLiteral("Categories"), QStringLiteral("json")).value_or(QByteArray()));
    ASSERT_TRUE(catalog.ok());
    // An empty base makes every generated address a path relative to the tree root.
    const AssetAddresses addresses{QString()};
    QSet<QString> expected;
    for (const ParentCategory &parent : catalog->parentCategories) {
        // Thumbnails are stored at twice the catalog's size; for example, 150 by 212 becomes 300
        // by 424.
        const QSize thumbnail(int(parent.thumbnailWidth * 2), int(parent.thumbnailHeight * 2));
        for (const Category &category : parent.categories) {
            // Template numbers run from 1 to count inclusive.
            for (qint64 n = 1; n <= category.count; ++n) {
                // Both the title and the name address a thumbnail, so each must exist as a file;
                // when the two are equal, the set keeps one path.
                for (const QString &part : {category.catTitle, category.catName}) {
                    const QString path = addresses.makeThumbnailUrl(parent.categoryName, part, n);
                    expected.insert(path);
                    EXPECT_EQ(sizeOf(path), thumbnail) << path.toStdString();
                }
            }
        }
    }
    // Fourteen gradient and ten general backgrounds, each numbered from 1.
    for (int n = 1; n <= 14; ++n)
        expected.insert(addresses.makeGradientBackgroundUrl(n));
    for (int n = 1; n <= 10; ++n)
        expected.insert(addresses.makeGeneralBackgroundUrl(n));
    // Set equality also rejects any PNG in the tree that no address points at.
    EXPECT_EQ(pngFilesIn(Tree), expected);

    EXPECT_EQ(sizeOf(addresses.makeGradientBackgroundUrl(14)), QSize(750, 1061));
    EXPECT_EQ(sizeOf(addresses.makeGeneralBackgroundUrl(1)), QSize(750, 1061));
    // A title with blanks is its own folder, with "+" for each blank.
    EXPECT_TRUE(QFile::exists(
        Tree + QStringLiteral("/TemplatesBrimwellAssets/Templates/Invitation/Baby+Shower/Thumbnails/1.png")));
}

TEST(ContentTreeTest, ThumbnailOverLoopbackHttpLoadsAsFromTheFolder)
{
    test::LoopbackServer server;
    // Serves any path from the tree and answers 404 for files that are not there.
    server.get(R"(/(.+))", [](const httplib::Request &req, httplib::Response &res) {
        QFile file(QDir(Tree).filePath(QString::fromStdString(req.matches[1])));
        if (!file.open(QIODevice::ReadOnly)) {
            res.status = 404;
            return;
        }
        res.set_content(file.readAll().toStdString(), "image/png");
    });
    ASSERT_TRUE(server.start());
    test::TempHome home;
    HttpClient http;
    // The loader keeps its image cache inside the temporary home.
    ImageLoader loader(http, home.paths().cacheDir() + QStringLiteral("/images"));

    const auto load = [&](const QString &base) {
        const Result<QUrl> root = AssetBase::validate(base);
        EXPECT_TRUE(root.ok()) << base.toStdString();
        const QString address = AssetAddresses(AssetBase::baseText(*root))
                                    .makeThumbnailUrl(QStringLiteral("Invitation"),
                                                      QStringLiteral("Baby Shower"), 2);
        // Stays empty until the load callback fires, which the wait below polls for.
        std::optional<Result<QImage>> outcome;
        loader.load(QUrl(address), QSize(300, 424), nullptr,
                    [&](Result<QImage> result) { outcome = result; });
        EXPECT_TRUE(test::waitUntil([&] { return outcome.has_value(); }, 10000));
        // A timeout yields an error result, so the assertions below report "no answer".
        return outcome.value_or(Error{QStringLiteral("no answer")});
    };
    const Result<QImage> overHttp = load(server.url(QStringLiteral("/")).toString());
    // absolutePath is the folder that contains the tree, which is where baseUrl starts looking.
    const Result<QImage> fromFolder = load(*ContentTree::baseUrl(QFileInfo(Tree).absolutePath()));
    ASSERT_TRUE(overHttp.ok()) << overHttp.error().message.toStdString();
    ASSERT_TRUE(fromFolder.ok()) << fromFolder.error().message.toStdString();
    // The image arrives at the 300 by 424 size that was asked for.
    EXPECT_EQ(overHttp->size(), QSize(300, 424));
    EXPECT_EQ(overHttp->convertToFormat(QImage::Format_ARGB32),
              fromFolder->convertToFormat(QImage::Format_ARGB32));
    // Only the HTTP load reached the server; the file-URL load read the folder directly.
    EXPECT_EQ(server.hits(), 1);
}

TEST(ContentTreeTest, FoundBesideABuiltOrAnInstalledExecutable)
{
    QTemporaryDir dir;
    const QDir root(dir.path());
    // A build directory holds content directly, while an installed bin directory finds it under
    // ../share/velloria/content.
    ASSERT_TRUE(root.mkpath(QStringLiteral("build/content")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("prefix/bin")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("prefix/share/velloria/content")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("elsewhere")));

    // canonicalPath resolves links and dot segments, so the comparison holds even when the
    // temporary path goes through a symlink.
    EXPECT_EQ(ContentTree::locate(root.filePath(QStringLiteral("build"))),
              QDir(root.filePath(QStringLiteral("build/content"))).canonicalPath());
    EXPECT_EQ(ContentTree::locate(root.filePath(QStringLiteral("prefix/bin"))),
              QDir(root.filePath(QStringLiteral("prefix/share/velloria/content"))).canonicalPath());
    // A folder with neither layout has no tree to find.
    EXPECT_EQ(ContentTree::locate(root.filePath(QStringLiteral("elsewhere"))), std::nullopt);

    const std::optional<QString> base = ContentTree::baseUrl(root.filePath(QStringLiteral("prefix/bin")));
    ASSERT_TRUE(base);
    // The base is a file URL ending in a slash, so addresses can be appended to it, and AssetBase
    // must accept it.
    EXPECT_TRUE(base->startsWith(u"file:///"));
    EXPECT_TRUE(base->endsWith(u"/share/velloria/content/"));
    EXPECT_TRUE(AssetBase::validate(*base).ok());
}

} // namespace
} // namespace velloria
