// Makes one of the game's icons from a frame of the game: a square cut from it, shrunk to size.
// Usage: make-icon FRAME.png LEFT TOP SIDE SIZE OUT.png
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "tools/package/Downscale.h"
#include "tools/package/PngImage.h"

namespace {

bool number(std::string_view text, int& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size() && value >= 0;
}

}  // namespace

int main(int argc, char** argv)
{
    int left = 0, top = 0, side = 0, size = 0;
    if (argc != 7 || !number(argv[2], left) || !number(argv[3], top) || !number(argv[4], side) ||
        !number(argv[5], size)) {
        std::fputs("usage: make-icon FRAME.png LEFT TOP SIDE SIZE OUT.png\n", stderr);
        return 2;
    }
    std::string problem;
    const auto frame = package::readPng(argv[1], problem);
    if (!frame) {
        std::fprintf(stderr, "make-icon: %s: %s\n", argv[1], problem.c_str());
        return 1;
    }
    const package::RgbaImage icon = package::cropAndShrink(*frame, left, top, side, size);
    if (icon.width == 0) {
        std::fprintf(stderr, "make-icon: a %d-pixel square at %d,%d shrunk to %d does not fit the %dx%d frame\n", side,
                     left, top, size, frame->width, frame->height);
        return 1;
    }
    if (!package::writePng(icon, argv[6], problem)) {
        std::fprintf(stderr, "make-icon: %s: %s\n", argv[6], problem.c_str());
        return 1;
    }
    return 0;
}
