// Every Direct2D and DirectWrite object the game draws with, the drawing settings screens share,
// and the seven drawing operations.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/d2d.h"

class Renderer {
public:
    Renderer() = default;
    ~Renderer();

    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Discards, then makes brushes, effects, the 43 glyph images and the four geometries.
    HRESULT createDeviceResources(ID2D1HwndRenderTarget* target, IDWriteTextFormat* format, ID2D1Factory* d2dFactory);
    // Releases every device-dependent resource; the vectors keep their storage.
    void discardDeviceResources();

    // Identity transform, then the whole target in brush 0's colour.
    void clear();
    void drawString(std::wstring text, float x, float y, bool emphasised);
    void drawNumber(std::uint32_t value, float x, float y, std::int32_t width);
    void fillRect(float x, float y, float w, float h);
    void fillShape(ID2D1PathGeometry* geometry, float x, float y, std::size_t brush);
    void drawTrail(float x0, float y0, float x1, float y1);
    void fillCircle(float x, float y, float radius, std::size_t brushIndex);

    float baseWidth = 142.22223f;  // one ground slot in reference units (1280 / 9)
    IDWriteFactory* writeFactory = nullptr;
    ID2D1HwndRenderTarget* renderTarget = nullptr;
    IDWriteTextFormat* textFormat = nullptr;
    ID2D1Factory* factory = nullptr;
    std::vector<ID2D1Bitmap*> glyphs;            // entry i: the character with code 48 + i
    std::vector<ID2D1SolidColorBrush*> brushes;  // 0 black, 1 white, 2 yellow, 3 blue at creation
    std::int32_t textRows = 16;                  // text rows that fit the target's height
    ID2D1Effect* tintEffect = nullptr;
    ID2D1Effect* scaleEffect = nullptr;
    ID2D1DeviceContext* deviceContext = nullptr;
    D2D1_COLOR_F textColour{1, 1, 1, 1};
    D2D1_COLOR_F emphasisColour{1, 1, 1, 1};
    ID2D1PathGeometry* baseGeometry = nullptr;
    ID2D1PathGeometry* missileGeometry = nullptr;
    ID2D1PathGeometry* cityBackGeometry = nullptr;
    ID2D1PathGeometry* cityFrontGeometry = nullptr;
};
