/*
 * Checks that ImageCheck::decode accepts bytes only when they form a whole PNG or JPEG whose pixel
 * count is within the given cap, and reports which of the two it is. It also checks that
 * contentType names PNG and JPEG bytes and falls back to application/octet-stream for anything
 * else, such as a GIF header.
 */
#include "fake_provider.h"
#include "image_check.h"

#include <gtest/gtest.h>

namespace velloria::gateway {
namespace {

using test::FakeProvider;

TEST(ImageCheck, AcceptsOnlyWholePngAndJpegPicturesOfBoundedSize)
{
    const std::string &png = FakeProvider::pngBytes();
    const std::string &jpeg = FakeProvider::jpegBytes();
    // Each case gives bytes and a pixel cap, plus the format decode must return, or nullopt where
    // it must fail. The cut-short cases drop bytes from the end, so their signatures stay valid
    // and only a read of the whole file can reject them. A cap of 3 refuses the same pictures that
    // pass at kMaxPixels.
    const struct {
        const char *name;
        std::string bytes;
        std::size_t maxPixels;
        std::optional<ImageFormat> format;
    } cases[] = {
        {"png", png, ImageCheck::kMaxPixels, ImageFormat::Png},
        {"jpeg", jpeg, ImageCheck::kMaxPixels, ImageFormat::Jpeg},
        {"png cut short", png.substr(0, png.size() - 20), ImageCheck::kMaxPixels, std::nullopt},
        {"jpeg cut short", jpeg.substr(0, jpeg.size() - 40), ImageCheck::kMaxPixels, std::nullopt},
        {"png signature only", png.substr(0, 8), ImageCheck::kMaxPixels, std::nullopt},
        {"png over the pixel cap", png, 3, std::nullopt},
        {"jpeg over the pixel cap", jpeg, 3, std::nullopt},
        {"html", "<html>not a picture</html>", ImageCheck::kMaxPixels, std::nullopt},
        {"empty", "", ImageCheck::kMaxPixels, std::nullopt},
    };
    for (const auto &c : cases) {
        const Result<ImageFormat> format = ImageCheck::decode(c.bytes, c.maxPixels);
        // Success is compared first and the format only when both sides have one, so a failed
        // Result is never dereferenced.
        EXPECT_EQ(bool(format), c.format.has_value()) << c.name;
        if (format && c.format) {
            EXPECT_EQ(*format, *c.format) << c.name;
        }
    }
    EXPECT_STREQ(ImageCheck::contentType(png), "image/png");
    EXPECT_STREQ(ImageCheck::contentType(jpeg), "image/jpeg");
    EXPECT_STREQ(ImageCheck::contentType("GIF89a"), "application/octet-stream");
}

} // namespace
} // namespace velloria::gateway
