// The snapshot writer: premultiplied frame pixels back to straight RGBA, written with libpng.
#include "tools/replay/PngWriter.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace replay {
namespace {

// Undoes the premultiplication of one 8-bit channel, rounding to the nearest value.
png_byte straight(std::uint32_t channel, std::uint32_t alpha)
{
    if (alpha == 0) return 0;
    const std::uint32_t value = (channel * 255 + alpha / 2) / alpha;
    return static_cast<png_byte>(value > 255 ? 255 : value);
}

// libpng's failures come back through the jump below and are reported by the caller, in one line:
// nothing of libpng's own is printed.
[[noreturn]] void quietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void quietWarning(png_structp, png_const_charp) {}

}  // namespace

bool writeRgbaPng(const platform::headless::Frame& frame, const std::string& path, std::string& problem)
{
    const auto width = static_cast<std::size_t>(frame.width);
    const auto height = static_cast<std::size_t>(frame.height);
    if (frame.width <= 0 || frame.height <= 0 || frame.pixels.size() != width * height) {
        problem = "no frame has been drawn";
        return false;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file) {
        problem = "cannot be written";
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        problem = "out of memory";
        return false;
    }
    std::vector<png_byte> rgba(width * height * 4);
    for (std::size_t i = 0; i < width * height; ++i) {
        const std::uint32_t p = frame.pixels[i];
        const std::uint32_t a = p >> 24;
        rgba[i * 4 + 0] = straight((p >> 16) & 0xFF, a);
        rgba[i * 4 + 1] = straight((p >> 8) & 0xFF, a);
        rgba[i * 4 + 2] = straight(p & 0xFF, a);
        rgba[i * 4 + 3] = static_cast<png_byte>(a);
    }
    std::vector<png_bytep> rows(height);
    for (std::size_t y = 0; y < height; ++y) rows[y] = rgba.data() + y * width * 4;
    // libpng reports failures by jumping back here; nothing with a destructor is made after this.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        problem = "cannot be written";
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fflush(file.get()) != 0) {
        problem = "cannot be written";
        return false;
    }
    return true;
}

}  // namespace replay
