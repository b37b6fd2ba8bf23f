// A battle frame drawn by the game's own Renderer, as the battle screen draws it.
#pragma once

#include "render/Renderer.h"
#include "tests/bench_render/BattleFrame.h"

namespace benchrender {

// Passes each drawing call of a battle frame straight on to a Renderer held by reference, which
// must therefore outlive the painter. Brush colours and text settings are written into the
// Renderer itself, so they hold for later calls and stay after the painter is gone. Nothing here
// begins or ends a frame: the caller puts the calls between the target's BeginDraw and EndDraw.
class RendererPainter final : public FramePainter {
public:
    explicit RendererPainter(Renderer& renderer) : r_(renderer) {}

    D2D1_SIZE_F size() override { return r_.renderTarget->GetSize(); }
    void setBrushColour(std::size_t brush, D2D1_COLOR_F colour) override { r_.brushes[brush]->SetColor(&colour); }
    void setText(D2D1_COLOR_F colour, std::int32_t rows) override
    {
        r_.textColour = colour;
        r_.textRows = rows;
    }
    void clear() override { r_.clear(); }
    void fillRect(float x, float y, float w, float h) override { r_.fillRect(x, y, w, h); }
    void fillShape(Shape shape, float x, float y, std::size_t brush) override
    {
        // The shape's value is the index, so this order must match the order of Shape's
        // enumerators.
        ID2D1PathGeometry* const geometries[] = {r_.baseGeometry, r_.missileGeometry, r_.cityBackGeometry,
                                                 r_.cityFrontGeometry};
        r_.fillShape(geometries[static_cast<int>(shape)], x, y, brush);
    }
    void drawTrail(float x0, float y0, float x1, float y1) override { r_.drawTrail(x0, y0, x1, y1); }
    void fillCircle(float x, float y, float radius, std::size_t brush) override { r_.fillCircle(x, y, radius, brush); }
    void drawString(const std::wstring& text, float x, float y, bool emphasised) override
    {
        r_.drawString(text, x, y, emphasised);
    }
    void drawLine(D2D1_POINT_2F from, D2D1_POINT_2F to, std::size_t brush, float width) override
    {
        r_.renderTarget->DrawLine(from, to, r_.brushes[brush], width, nullptr);
    }

private:
    Renderer& r_;
};

}  // namespace benchrender
