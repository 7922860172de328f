/*
 * Checks that bundled resources are found only by exact name and kind, and that pictures render at
 * whatever size is asked. Lookups try bare names, names with a folder prefix, empty names and
 * paths that climb out with "..". Each picture case expects imagePath and hasImage to give
 * matching answers.
 */
#include "platform/system/resources.h"

#include <QPainter>

#include <gtest/gtest.h>

using velloria::Resources;

TEST(Resources, FindsDataAndPicturesByNameAndNothingElse)
{
    // Data is keyed by name and extension together, so the same name with another extension gives
    // nothing, and so does an empty name.
    EXPECT_TRUE(Resources::data(QStringLiteral("Categories"), QStringLiteral("json")).has_value());
    EXPECT_FALSE(Resources::data(QStringLiteral("Categories"), QStringLiteral("xml")).has_value());
    EXPECT_FALSE(Resources::data(QString(), QStringLiteral("json")).has_value());

    struct Case {
        const char *name;
        const char *path; // empty: no such picture
    } cases[] = {
        {"balloons_gold", ":/art/balloons_gold.svg"},
        {"art/balloons_gold", ":/art/balloons_gold.svg"},
        {"velloria", ":/icons/velloria.svg"},
        {"no_such_picture", ""},
        {"", ""},
        {"../icons/velloria", ""},
        {"art/../icons/velloria", ""},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(Resources::imagePath(name), QString::fromLatin1(c.path)) << c.name;
        // A case with an empty path expects hasImage to be false, and any other case expects true.
        EXPECT_EQ(Resources::hasImage(name), *c.path != '\0') << c.name;
    }
}

TEST(Resources, DrawsArtAtTheRequestedResolution)
{
    const QString name = QStringLiteral("balloons_gold");
    ASSERT_FALSE(Resources::imageSize(name).isEmpty());
    for (const QSize size : {QSize(40, 60), QSize(400, 600)}) {
        const QImage image = Resources::image(name, size);
        ASSERT_EQ(image.size(), size);
        int painted = 0;
        // Every second pixel in each direction is sampled, and one with any alpha counts as
        // painted, so a blank image of the right size still fails.
        for (int y = 0; y < image.height(); y += 2) {
            for (int x = 0; x < image.width(); x += 2)
                painted += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        }
        EXPECT_GT(painted, 0) << size.width();
    }
    EXPECT_TRUE(Resources::image(QStringLiteral("no_such_picture"), QSize(10, 10)).isNull());
    // A zero width yields a null image rather than an empty drawing.
    EXPECT_TRUE(Resources::image(name, QSize(0, 10)).isNull());

    QImage target(20, 20, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&target);
    EXPECT_FALSE(Resources::paintImage(QStringLiteral("no_such_picture"), painter, QRectF(0, 0, 20, 20)));
}
