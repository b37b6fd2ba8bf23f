// Writes a kept frame as an 8-bit RGBA PNG file: premultiplied pixels back to straight alpha,
// encoded with libpng. (Cairo's own writer leaves the alpha channel out of an opaque image, and
// every frame of the game is opaque.)
#include <png.h>

#include <cstdio>
#include <vector>

#include "platform/headless/control.h"

namespace platform::headless {

namespace {

// Undoes the premultiplication of one 8-bit channel, rounding to the nearest value.
png_byte straight(std::uint32_t channel, std::uint32_t alpha)
{
    if (alpha == 0) return 0;
    const std::uint32_t value = (channel * 255 + alpha / 2) / alpha;
    return static_cast<png_byte>(value > 255 ? 255 : value);
}

// libpng's own handlers print to stderr; the caller reports a failure in its own one line.
[[noreturn]] void quietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void quietWarning(png_structp, png_const_charp) {}

// Encodes the rows into the open file; false when libpng reports a failure.
bool encode(std::FILE* file, std::size_t width, std::size_t height, std::vector<png_bytep>& rows)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // libpng reports failures by jumping back here; nothing with a destructor is made after this.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool writePng(const Frame& frame, const std::string& path, std::string* problem)
{
    const auto fail = [problem](const char* why) {
        if (problem != nullptr) *problem = why;
        return false;
    };
    const auto width = static_cast<std::size_t>(frame.width);
    const auto height = static_cast<std::size_t>(frame.height);
    if (frame.width <= 0 || frame.height <= 0 || frame.pixels.size() != width * height)
        return fail("no frame has been drawn");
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

    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return fail("cannot be written");
    const bool encoded = encode(file, width, height, rows);
    const bool flushed = std::fflush(file) == 0;
    // A write that fails only when the file is closed still loses the picture.
    const bool closed = std::fclose(file) == 0;
    if (!encoded || !flushed || !closed) return fail("cannot be written");
    return true;
}

}  // namespace platform::headless
