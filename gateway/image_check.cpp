/*
 * Tells a sound PNG or JPEG from anything else: the leading signature bytes pick libpng or
 * libjpeg, which then decodes the whole picture. A picture whose header gives more than maxPixels
 * pixels is refused before any pixel is decoded. decode returns the format or a reason for
 * refusal, while contentType uses the same signature tests alone, without decoding.
 */
#include "image_check.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <png.h>
#include <vector>

namespace velloria::gateway {

namespace {

bool isPng(std::string_view bytes)
{
    return bytes.size() >= 8 && bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8);
}

bool isJpeg(std::string_view bytes)
{
    return bytes.size() >= 3 && bytes.substr(0, 3) == "\xff\xd8\xff";
}

Result<ImageFormat> decodePng(std::string_view bytes, std::size_t maxPixels)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return Result<ImageFormat>::failure("the PNG picture cannot be read");
    // At the default cap a 4096 by 4096 picture passes and decodes into 4096 * 4096 * 4 bytes, 64
    // MiB, of RGBA.
    if (std::size_t(image.width) * image.height > maxPixels) {
        png_image_free(&image);
        return Result<ImageFormat>::failure("the picture has too many pixels");
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return Result<ImageFormat>::failure("the PNG picture cannot be decoded");
    return ImageFormat::Png;
}

struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// Called with the decoder's state: only plain C data lives between setjmp and longjmp.
bool decodeJpegPixels(jpeg_decompress_struct &info, JpegErrors &errors, std::string_view bytes,
                      std::size_t maxPixels, bool &tooLarge)
{
    // setjmp returns nonzero when error_exit jumps back after a libjpeg error; the function then
    // reports failure, and decodeJpeg still destroys the decoder.
    if (setjmp(errors.jump))
        return false;
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size());
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
        return false;
    if (std::size_t(info.image_width) * info.image_height > maxPixels) {
        tooLarge = true;
        return false;
    }
    jpeg_start_decompress(&info);
    // One row buffer in the image pool, freed with the decoder; rows are read one at a time and
    // dropped.
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               info.output_width * info.output_components, 1);
    while (info.output_scanline < info.output_height)
        jpeg_read_scanlines(&info, row, 1);
    jpeg_finish_decompress(&info);
    // A truncated or damaged picture decodes with warnings (and grey rows): not a sound one.
    return errors.manager.num_warnings == 0;
}

Result<ImageFormat> decodeJpeg(std::string_view bytes, std::size_t maxPixels)
{
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    info.err = jpeg_std_error(&errors.manager);
    // libjpeg's standard error_exit ends the process; this one jumps back into decodeJpegPixels
    // instead. The cast holds because manager is the first member of JpegErrors.
    errors.manager.error_exit = [](j_common_ptr common) {
        std::longjmp(reinterpret_cast<JpegErrors *>(common->err)->jump, 1);
    };
    // Warnings are still counted in num_warnings, which decides soundness, but nothing is printed.
    errors.manager.output_message = [](j_common_ptr) {};
    jpeg_create_decompress(&info);
    bool tooLarge = false;
    const bool decoded = decodeJpegPixels(info, errors, bytes, maxPixels, tooLarge);
    jpeg_destroy_decompress(&info);
    // Tested first, since a picture that is too large also leaves decoded false.
    if (tooLarge)
        return Result<ImageFormat>::failure("the picture has too many pixels");
    if (!decoded)
        return Result<ImageFormat>::failure("the JPEG picture cannot be decoded");
    return ImageFormat::Jpeg;
}

} // namespace

Result<ImageFormat> ImageCheck::decode(std::string_view bytes, std::size_t maxPixels)
{
    if (isPng(bytes))
        return decodePng(bytes, maxPixels);
    if (isJpeg(bytes))
        return decodeJpeg(bytes, maxPixels);
    return Result<ImageFormat>::failure("the picture is neither PNG nor JPEG");
}

const char *ImageCheck::contentType(std::string_view bytes)
{
    if (isPng(bytes))
        return "image/png";
    if (isJpeg(bytes))
        return "image/jpeg";
    return "application/octet-stream";
}

} // namespace velloria::gateway
