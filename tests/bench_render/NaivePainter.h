// A battle frame drawn as a first port to Cairo would draw it: every shape stroked or filled by
// Cairo, circles as arcs, each character's glyph image scaled by the transform as a mask, nothing
// kept from one frame to the next.
#pragma once

#include <cairo.h>

#include "render/Renderer.h"
#include "tests/bench_render/BattleFrame.h"

namespace benchrender {

class NaivePainter final : public FramePainter {
public:
    // Draws with the Renderer's glyph images and geometries into an image of its own.
    NaivePainter(const Renderer& resources, int width, int height);
    ~NaivePainter() override;
    NaivePainter(const NaivePainter&) = delete;
    NaivePainter& operator=(const NaivePainter&) = delete;

    bool ok() const { return cairo_status(cr_) == CAIRO_STATUS_SUCCESS; }
    // The pixels are finished (what a hand-over would take).
    void finish() { cairo_surface_flush(surface_); }

    D2D1_SIZE_F size() override { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    void setBrushColour(std::size_t brush, D2D1_COLOR_F colour) override { brushes_[brush] = colour; }
    void setText(D2D1_COLOR_F colour, std::int32_t rows) override
    {
        textColour_ = colour;
        textRows_ = rows;
    }
    void clear() override;
    void fillRect(float x, float y, float w, float h) override;
    void fillShape(Shape shape, float x, float y, std::size_t brush) override;
    void drawTrail(float x0, float y0, float x1, float y1) override;
    void fillCircle(float x, float y, float radius, std::size_t brush) override;
    void drawString(const std::wstring& text, float x, float y, bool emphasised) override;
    void drawLine(D2D1_POINT_2F from, D2D1_POINT_2F to, std::size_t brush, float width) override;

private:
    void source(D2D1_COLOR_F colour) { cairo_set_source_rgba(cr_, colour.r, colour.g, colour.b, colour.a); }

    const Renderer& resources_;
    int width_;
    int height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
    D2D1_COLOR_F brushes_[4] = {{0, 0, 0, 1}, {1, 1, 1, 1}, {1, 1, 0, 1}, {0, 0, 1, 1}};
    D2D1_COLOR_F textColour_{1, 1, 1, 1};
    std::int32_t textRows_ = 16;
};

}  // namespace benchrender
