// PNG reading and writing through libpng's simplified interface, every format read as 8-bit RGBA.
#include "tools/package/PngImage.h"

#include <png.h>

namespace package {

// Both functions hand libpng a zeroed png_image with its version set, exchange tightly packed RGBA
// rows with it, and copy its message into problem on failure. Reading takes two steps, because the
// buffer can be sized only after the header has given the width and height.
std::optional<RgbaImage> readPng(const std::string& path, std::string& problem)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        problem = png.message;
        return std::nullopt;
    }
    png.format = PNG_FORMAT_RGBA;
    RgbaImage image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    // The size follows from format, width and height, so all three are set by now: 2 x 3 pixels
    // need 24 bytes.
    image.rgba.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) {
        problem = png.message;
        png_image_free(&png);
        return std::nullopt;
    }
    return image;
}

bool writePng(const RgbaImage& image, const std::string& path, std::string& problem)
{
    // libpng gets only a pointer to the pixels, so a vector shorter than the dimensions promise
    // would be read past its end.
    const auto pixels = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() != pixels * 4) {
        problem = "has no pixels";
        return false;
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), 0, nullptr)) {
        problem = png.message;
        return false;
    }
    return true;
}

}  // namespace package
