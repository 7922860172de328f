#pragma once

#include "result.h"

#include <cstddef>
#include <string_view>

namespace velloria::gateway {

enum class ImageFormat { Png, Jpeg };

// Decodes a picture completely to prove it is a sound PNG or JPEG of at most maxPixels pixels;
// the pixels are dropped again.
class ImageCheck {
public:
    static constexpr std::size_t kMaxPixels = 4096 * 4096;

    static Result<ImageFormat> decode(std::string_view bytes, std::size_t maxPixels = kMaxPixels);
    // The content type of stored bytes by their signature.
    static const char *contentType(std::string_view bytes);
};

} // namespace velloria::gateway
