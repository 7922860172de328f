/*
 * Tests ImageLoader on top of HttpClient and a local server, covering its memory cache, its disk
 * cache in the temp home's cache folder, and its scaled copies. Each load goes through the load()
 * helper, which spins the event loop until the answer arrives and requires that it not come inside
 * the call. server.hits() counts requests, so a test can prove an image came from a cache rather
 * than the network. cachedImage shows the memory cache, and file counts in cacheDir and its scaled
 * subfolder show the disk.
 */
#include "platform/net/image_loader.h"

#include "loopback_server.h"
#include "temp_home.h"
#include "wait.h"

#include <httplib.h>

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include "test_images.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using velloria::Error;
using velloria::HttpClient;
using velloria::ImageLoader;
using velloria::Result;
using velloria::test::LoopbackServer;
using velloria::test::waitUntil;
namespace test = velloria::test;

namespace {

class ImageLoaderTest : public ::testing::Test {
protected:
    ImageLoaderTest()
    {
        server.get("/red.png", [](const httplib::Request &, httplib::Response &res) {
            // A 4 x 3 red PNG. It is smaller than Thumbnail, so it comes back at its own size.
            const QByteArray png = test::pngBytes(Qt::red, QSize(4, 3));
            res.set_content(png.toStdString(), "image/png");
        });
        server.get("/missing.png", [](const httplib::Request &, httplib::Response &res) {
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        server.get("/words.png", [](const httplib::Request &, httplib::Response &res) {
            // The content type says PNG but the bytes do not decode. The request succeeds and only
            // decoding fails.
            res.set_content("these are words, not pixels", "image/png");
        });
        // 5600 x 5600 pixels in a few kilobytes: small to fetch, over a gigabyte at full size in
        // a cache.
        server.get("/huge.png", [](const httplib::Request &, httplib::Response &res) {
            // Format_Mono uses 1 bit per pixel, and filling it with a single colour makes the PNG
            // compress to very little.
            QImage image(5600, 5600, QImage::Format_Mono);
            image.setColorTable({qRgb(200, 30, 30), qRgb(30, 30, 200)});
            // 0 is an index into the colour table set above.
            image.fill(0);
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            res.set_content(png.toStdString(), "image/png");
        });
        // Four times a 140 x 212 place on each side: the largest picture that place takes.
        server.get("/tall.png", [](const httplib::Request &, httplib::Response &res) {
            // 560 x 848 is exactly four times 140 x 212, so scaling for that place divides both
            // sides by 4.
            const QByteArray png = test::pngBytes(Qt::blue, QSize(560, 848));
            res.set_content(png.toStdString(), "image/png");
        });
        EXPECT_TRUE(server.start());
        // red is set after start(), because server.url depends on the running server.
        red = server.url(QStringLiteral("/red.png"));
    }

    // Loads and spins the event loop until the answer; the answer must never come inside the call.
    static Result<QImage> load(ImageLoader &loader, const QUrl &url,
                               const QSize &size = Thumbnail)
    {
        QObject context;
        std::optional<Result<QImage>> outcome;
        loader.load(url, size, &context, [&](Result<QImage> result) { outcome = result; });
        EXPECT_FALSE(outcome) << "answered inside the call";
        if (!waitUntil([&] { return outcome.has_value(); }, 10000))
            return Error{QStringLiteral("no answer")};
        return *outcome;
    }

    int filesInCache() const
    {
        // This counts only files directly in cacheDir. Scaled copies in the scaled subfolder are
        // not included.
        return int(QDir(cacheDir).entryList(QDir::Files).size());
    }

    // Where the pictures of most tests are drawn: larger than them, so they are never enlarged.
    static constexpr QSize Thumbnail{40, 30};

    velloria::test::TempHome home;
    // This is declared after home and built from it, so the order of these members must stay.
    QString cacheDir = home.paths().cacheDir() + QStringLiteral("/images");
    LoopbackServer server;
    HttpClient http;
    QUrl red;
};

TEST_F(ImageLoaderTest, CachedUrlMakesNoSecondRequest)
{
    ImageLoader loader(http, cacheDir);
    // A fresh loader has nothing in memory for red at this size.
    EXPECT_TRUE(loader.cachedImage(red, Thumbnail).isNull());

    const Result<QImage> first = load(loader, red);
    ASSERT_TRUE(first.ok()) << first.error().message.toStdString();
    EXPECT_EQ(first->size(), QSize(4, 3));
    EXPECT_EQ(first->pixelColor(0, 0), QColor(Qt::red));
    EXPECT_FALSE(loader.cachedImage(red, Thumbnail).isNull());

    const Result<QImage> second = load(loader, red);
    ASSERT_TRUE(second.ok());
    // The second load is served from memory, so it equals the first and the server still has one
    // hit.
    EXPECT_EQ(*second, *first);
    EXPECT_EQ(server.hits(), 1);
}

TEST_F(ImageLoaderTest, LoadsInFlightShareOneDownloadAndSkipDeadContexts)
{
    ImageLoader loader(http, cacheDir);
    QObject first;
    auto gone = std::make_unique<QObject>();
    QObject last;
    int answers = 0;
    bool goneCalled = false;
    loader.load(red, Thumbnail, &first, [&](Result<QImage> image) { answers += image.ok(); });
    loader.load(red, Thumbnail, gone.get(), [&](Result<QImage>) { goneCalled = true; });
    loader.load(red, Thumbnail, &last, [&](Result<QImage> image) { answers += image.ok(); });
    // gone is destroyed before the event loop runs, while all three loads are still waiting on the
    // same download.
    gone.reset();

    // Only the two live contexts answer. The single hit shows that the three loads shared one
    // download.
    ASSERT_TRUE(waitUntil([&] { return answers == 2; }));
    velloria::test::drainEvents();
    EXPECT_FALSE(goneCalled);
    EXPECT_EQ(server.hits(), 1);
}

TEST_F(ImageLoaderTest, DiskCacheServesANewLoaderWithoutARequest)
{
    {
        ImageLoader earlier(http, cacheDir);
        ASSERT_TRUE(load(earlier, red).ok());
    }
    EXPECT_EQ(filesInCache(), 1);

    ImageLoader later(http, cacheDir);
    // The new loader's memory is empty, so the image must come from the single file on disk,
    // without a second hit.
    EXPECT_TRUE(later.cachedImage(red, Thumbnail).isNull());
    const Result<QImage> image = load(later, red);
    ASSERT_TRUE(image.ok()) << image.error().message.toStdString();
    EXPECT_EQ(image->pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(server.hits(), 1);
}

TEST_F(ImageLoaderTest, FailuresAreErrorsAndAreAskedForAgain)
{
    struct Case {
        const char *path;
        const char16_t *reason;
    };
    const Case cases[] = {
        {"/missing.png", u"status 404"},
        {"/words.png", u"not a picture"},
    };
    ImageLoader loader(http, cacheDir);
    for (const Case &c : cases) {
        const QUrl url = server.url(QString::fromLatin1(c.path));
        const int hitsBefore = server.hits();
        // Each attempt has to hit the server again, which shows that failures are neither cached
        // in memory nor written to disk.
        for (int attempt = 1; attempt <= 2; ++attempt) {
            const Result<QImage> image = load(loader, url);
            ASSERT_FALSE(image.ok()) << c.path;
            EXPECT_TRUE(image.error().message.contains(QStringView(c.reason)))
                << image.error().message.toStdString();
            EXPECT_EQ(server.hits(), hitsBefore + attempt) << c.path;
        }
        EXPECT_TRUE(loader.cachedImage(url, Thumbnail).isNull());
    }
    EXPECT_EQ(filesInCache(), 0);

    const QUrl refused(QStringLiteral("http://127.0.0.1:%1/red.png")
                           .arg(velloria::test::closedLoopbackPort()));
    const Result<QImage> image = load(loader, refused);
    ASSERT_FALSE(image.ok());
    EXPECT_TRUE(image.error().message.contains(u"refused"));
}

TEST_F(ImageLoaderTest, FileUrlsAreReadButNotCopiedToTheDiskCache)
{
    const QString path = home.file(QStringLiteral("red.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(test::pngBytes(Qt::red, QSize(4, 3)));
    file.close();

    ImageLoader loader(http, cacheDir);
    const Result<QImage> image = load(loader, QUrl::fromLocalFile(path));
    ASSERT_TRUE(image.ok()) << image.error().message.toStdString();
    EXPECT_EQ(image->pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(filesInCache(), 0);
}

TEST_F(ImageLoaderTest, PictureFarLargerThanItsPlaceIsRefusedAndNothingOfItIsKept)
{
    const QUrl huge = server.url(QStringLiteral("/huge.png"));
    ImageLoader loader(http, cacheDir);
    for (int attempt = 1; attempt <= 2; ++attempt) {
        // The place is 150 x 212, so a 5600 x 5600 picture is refused, and the error names its
        // size.
        const Result<QImage> image = load(loader, huge, QSize(150, 212));
        ASSERT_FALSE(image.ok());
        EXPECT_TRUE(image.error().message.contains(u"5600 x 5600 pixels"))
            << image.error().message.toStdString();
        EXPECT_EQ(server.hits(), attempt) << "a refused picture is asked for again";
    }
    EXPECT_TRUE(loader.cachedImage(huge, QSize(150, 212)).isNull());
    EXPECT_EQ(filesInCache(), 0);
}

TEST_F(ImageLoaderTest, OnlyACopyScaledToCoverItsPlaceIsKeptAndEachSizeSharesTheDownload)
{
    const QUrl tall = server.url(QStringLiteral("/tall.png"));
    ImageLoader loader(http, cacheDir);
    QObject context;
    std::optional<Result<QImage>> small;
    std::optional<Result<QImage>> twice;
    // Two sizes are requested before any answer arrives. Both are cut from the same single
    // download.
    loader.load(tall, QSize(140, 212), &context, [&](Result<QImage> image) { small = image; });
    loader.load(tall, QSize(280, 424), &context, [&](Result<QImage> image) { twice = image; });
    ASSERT_TRUE(waitUntil([&] { return small && twice; }));
    ASSERT_TRUE(small->ok() && twice->ok());
    // Covers the place with the picture's own shape: 560 x 848 scaled by 1/4.
    EXPECT_EQ((*small)->size(), QSize(140, 212));
    EXPECT_EQ((*twice)->size(), QSize(280, 424));
    // (70, 106) is the centre of the 140 x 212 copy.
    EXPECT_EQ((*small)->pixelColor(70, 106), QColor(Qt::blue));
    EXPECT_EQ(server.hits(), 1);

    EXPECT_EQ(loader.cachedImage(tall, QSize(140, 212)).size(), QSize(140, 212));
    EXPECT_TRUE(loader.cachedImage(tall, QSize(560, 848)).isNull()) << "no full-size copy";
    // A wider place of another shape is covered too, with the picture cropped by the view.
    const Result<QImage> wide = load(loader, tall, QSize(200, 212));
    ASSERT_TRUE(wide.ok()) << wide.error().message.toStdString();
    EXPECT_EQ(wide->size(), QSize(200, 302));
    EXPECT_EQ(server.hits(), 1) << "later sizes come from the disk cache";
}

// A picture shown smaller than it is comes back from its scaled copy in a new loader; a changed
// file, or a damaged copy, is decoded again.
TEST_F(ImageLoaderTest, ScaledCopiesServeLaterLoadersUntilTheFileChanges)
{
    const QString path = home.file(QStringLiteral("tall.png"));
    // Each write also sets an explicit modification time, so a test decides whether the file
    // counts as changed.
    const auto writePicture = [&](Qt::GlobalColor color, const QDateTime &modified) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(test::pngBytes(color, QSize(560, 848)));
        file.flush();
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    };
    // The time is set 60 s in the past, and later writes pick exact offsets from it.
    const QDateTime first = QDateTime::currentDateTimeUtc().addSecs(-60);
    writePicture(Qt::blue, first);
    const QUrl url = QUrl::fromLocalFile(path);
    const QSize place(140, 212);
    const auto colorInANewLoader = [&] {
        ImageLoader loader(http, cacheDir);
        const Result<QImage> image = load(loader, url, place);
        EXPECT_TRUE(image.ok()) << image.error().message.toStdString();
        EXPECT_EQ(image.ok() ? image->size() : QSize(), place);
        return image.ok() ? image->pixelColor(70, 106) : QColor();
    };
    EXPECT_EQ(colorInANewLoader(), QColor(Qt::blue));
    // One load at one size leaves exactly one scaled copy.
    const QStringList copies = QDir(cacheDir + QStringLiteral("/scaled")).entryList(QDir::Files);
    ASSERT_EQ(copies.size(), 1);

    // Same size and time, but no picture at all any more: only the copy can still say blue.
    {
        QFile file(path);
        const qint64 size = file.size();
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // This writes the same byte count and then the same time, but the file is no longer a PNG.
        // A blue result can only come from the scaled copy matched by file size and time.
        file.write(QByteArray(size, 'x'));
        file.flush();
        ASSERT_TRUE(file.setFileTime(first, QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(colorInANewLoader(), QColor(Qt::blue));

    // The time moves 30 s forward, so the copy no longer matches and the file is decoded again as
    // green.
    writePicture(Qt::green, first.addSecs(30));
    EXPECT_EQ(colorInANewLoader(), QColor(Qt::green));

    QDir scaled(cacheDir + QStringLiteral("/scaled"));
    for (const QString &name : scaled.entryList(QDir::Files)) {
        QFile copy(scaled.filePath(name));
        // Each scaled copy is cut to half its size so it can no longer be read in full.
        ASSERT_TRUE(copy.resize(copy.size() / 2));
    }
    // The time matches the green write, so yellow shows the damaged copy was rejected and the file
    // decoded again.
    writePicture(Qt::yellow, first.addSecs(30));
    EXPECT_EQ(colorInANewLoader(), QColor(Qt::yellow)) << "a damaged copy is not used";
}

} // namespace
