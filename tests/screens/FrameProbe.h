// Looks at a drawn frame cell by cell: does a text cell hold ink of a colour, or is it blank.
// Frames come from the headless backend (premultiplied 0xAARRGGBB) or from a PNG read with Cairo.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless/control.h"

namespace frameprobe {

struct Rgb {
    int r, g, b;
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, opaque frames

    Rgb at(int x, int y) const
    {
        const std::uint32_t p = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
        return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)};
    }
};

inline Image fromFrame(const platform::headless::Frame& frame)
{
    return Image{frame.width, frame.height, frame.pixels};
}

// A PNG as the replay writes it; empty when it can't be read.
inline std::optional<Image> readPng(const std::string& path)
{
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return std::nullopt;
    }
    cairo_surface_flush(surface);
    Image image;
    image.width = cairo_image_surface_get_width(surface);
    image.height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            std::uint32_t p = 0;
            if (format == CAIRO_FORMAT_RGB24 || format == CAIRO_FORMAT_ARGB32)
                p = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride)[x];
            image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)] = p | 0xFF000000u;
        }
    cairo_surface_destroy(surface);
    return image;
}

enum class Ink { Red, Blue, White, Yellow, Cyan, Grey, Black };

inline const char* inkName(Ink ink)
{
    switch (ink) {
    case Ink::Red: return "red";
    case Ink::Blue: return "blue";
    case Ink::White: return "white";
    case Ink::Yellow: return "yellow";
    case Ink::Cyan: return "cyan";
    case Ink::Grey: return "grey";
    case Ink::Black: return "black";
    }
    return "?";
}

// A pixel clearly of the colour: strong channels high, the others low (anti-aliased edges fail).
inline bool isInk(Rgb c, Ink ink)
{
    const auto hi = [](int v) { return v >= 170; };
    const auto lo = [](int v) { return v <= 60; };
    switch (ink) {
    case Ink::Red: return hi(c.r) && lo(c.g) && lo(c.b);
    case Ink::Blue: return lo(c.r) && lo(c.g) && hi(c.b);
    case Ink::White: return hi(c.r) && hi(c.g) && hi(c.b);
    case Ink::Yellow: return hi(c.r) && hi(c.g) && lo(c.b);
    case Ink::Cyan: return lo(c.r) && hi(c.g) && hi(c.b);
    case Ink::Grey: return c.r >= 100 && c.r <= 160 && c.g >= 100 && c.g <= 160 && c.b >= 100 && c.b <= 160;
    case Ink::Black: return c.r <= 12 && c.g <= 12 && c.b <= 12;
    }
    return false;
}

// A box in fractions of the frame.
struct Box {
    float x, y, w, h;
};

// Cell `index` of a line that starts at (x, y) on a grid of `rows` rows (cells H / rows square);
// only the middle 80 % of the cell, so that neighbours' edges don't count.
inline Box cell(const Image& image, float x, float y, int rows, int index)
{
    const float side = static_cast<float>(image.height) / static_cast<float>(rows);
    const float left = x * static_cast<float>(image.width) + static_cast<float>(index) * side;
    const float top = y * static_cast<float>(image.height);
    return Box{(left + 0.1f * side) / static_cast<float>(image.width), (top + 0.1f * side) / static_cast<float>(image.height),
               0.8f * side / static_cast<float>(image.width), 0.8f * side / static_cast<float>(image.height)};
}

// How many pixels in the box are clearly of the colour.
inline int count(const Image& image, Box box, Ink ink)
{
    const int x0 = static_cast<int>(box.x * static_cast<float>(image.width));
    const int y0 = static_cast<int>(box.y * static_cast<float>(image.height));
    const int x1 = static_cast<int>((box.x + box.w) * static_cast<float>(image.width));
    const int y1 = static_cast<int>((box.y + box.h) * static_cast<float>(image.height));
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, image.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, image.width); ++x)
            if (isInk(image.at(x, y), ink)) ++n;
    return n;
}

// Every pixel of the box is black.
inline bool blank(const Image& image, Box box)
{
    const int x0 = static_cast<int>(box.x * static_cast<float>(image.width));
    const int y0 = static_cast<int>(box.y * static_cast<float>(image.height));
    const int x1 = static_cast<int>((box.x + box.w) * static_cast<float>(image.width));
    const int y1 = static_cast<int>((box.y + box.h) * static_cast<float>(image.height));
    for (int y = std::max(y0, 0); y < std::min(y1, image.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, image.width); ++x)
            if (!isInk(image.at(x, y), Ink::Black)) return false;
    return true;
}

// How many pixel rows of the box hold ink of the colour: the drawn height of a glyph.
inline int inkHeight(const Image& image, Box box, Ink ink)
{
    const int x0 = static_cast<int>(box.x * static_cast<float>(image.width));
    const int y0 = static_cast<int>(box.y * static_cast<float>(image.height));
    const int x1 = static_cast<int>((box.x + box.w) * static_cast<float>(image.width));
    const int y1 = static_cast<int>((box.y + box.h) * static_cast<float>(image.height));
    int rows = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, image.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, image.width); ++x)
            if (isInk(image.at(x, y), ink)) {
                ++rows;
                break;
            }
    return rows;
}

// A whole cell, for measuring glyph heights.
inline Box wholeCell(const Image& image, float x, float y, int rows, int index)
{
    const float side = static_cast<float>(image.height) / static_cast<float>(rows);
    return Box{(x * static_cast<float>(image.width) + static_cast<float>(index) * side) / static_cast<float>(image.width), y,
               side / static_cast<float>(image.width), side / static_cast<float>(image.height)};
}

// Each character of `text` drawn at (x, y) in `rows`: ink of the colour where a glyph stands, and
// none of it in the cell of a space. Returns "" or a description of the first cell that is wrong.
inline std::string checkLine(const Image& image, const std::wstring& text, float x, float y, int rows, Ink ink)
{
    constexpr int kLeastInk = 6;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Box box = cell(image, x, y, rows, static_cast<int>(i));
        const std::string where = "cell " + std::to_string(i) + " ('" + static_cast<char>(text[i]) + "')";
        if (text[i] == L' ') {
            if (count(image, box, ink) != 0) return where + " is not blank";
        } else if (count(image, box, ink) < kLeastInk) {
            return where + " holds no " + inkName(ink) + " ink";
        }
    }
    return "";
}

// x that centres `length` cells at `rows` on a 16:9 frame.
inline float centred(int rows, std::size_t length)
{
    const float across = static_cast<float>(rows) * 16.0f / 9.0f;
    return (across - static_cast<float>(length)) / across * 0.5f;
}

}  // namespace frameprobe
