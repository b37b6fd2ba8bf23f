// 8-bit RGBA pictures read from and written to PNG files, for the package's icons and their checks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace package {

// Straight (not premultiplied) RGBA, four bytes a pixel, rows top to bottom.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// Any PNG (palette, grey, 16-bit, with or without alpha) as 8-bit RGBA; nothing, with a reason, on failure.
std::optional<RgbaImage> readPng(const std::string& path, std::string& problem);

// Writes 8-bit RGBA; false, with a reason, on failure.
bool writePng(const RgbaImage& image, const std::string& path, std::string& problem);

}  // namespace package
