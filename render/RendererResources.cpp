// The Renderer's device resources: brushes, effects, the 43 glyph images and the four geometries,
// made in one fixed order after each new render target and released in another.
#include <new>
#include <span>
#include <vector>

#include "render/Renderer.h"

namespace {

constexpr std::size_t kGlyphCount = 43;  // '0' (48) to 'Z' (90)
constexpr std::size_t kBrushCount = 4;
constexpr float kGlyphBox = 45.0f;  // DIPs: one text row of a 720-high target at 16 rows

template <typename T>
void releaseAndNull(T*& held)
{
    if (held != nullptr) {
        held->Release();
        held = nullptr;
    }
}

HRESULT createBrush(ID2D1RenderTarget* target, D2D1_COLOR_F colour, ID2D1SolidColorBrush** brush)
{
    return target->CreateSolidColorBrush(&colour, nullptr, brush);
}

// One closed, filled figure with winding fill: a start point and its lines.
HRESULT buildGeometry(ID2D1Factory* factory, D2D1_POINT_2F start, const D2D1_POINT_2F* points, UINT32 count,
                      ID2D1PathGeometry** geometry)
{
    HRESULT hr = factory->CreatePathGeometry(geometry);
    if (FAILED(hr)) return hr;
    ID2D1GeometrySink* sink = nullptr;
    hr = (*geometry)->Open(&sink);
    if (FAILED(hr)) return hr;
    sink->SetFillMode(D2D1_FILL_MODE_WINDING);
    sink->BeginFigure(start, D2D1_FIGURE_BEGIN_FILLED);
    sink->AddLines(points, count);
    sink->EndFigure(D2D1_FIGURE_END_CLOSED);
    hr = sink->Close();
    sink->Release();
    return hr;
}

// A stepped skyline of 53.333332 high: for each column n, its roof from edge(n) to edge(n + 1) at
// k[n] / 8 of the height down (larger k, lower roof), then the bottom-right corner at `width`.
// The point list is made for the call; without memory for it the result is E_OUTOFMEMORY.
HRESULT buildSkyline(ID2D1Factory* factory, std::span<const int> steps, float width, float (*edge)(float),
                     ID2D1PathGeometry** geometry)
{
    constexpr float kHeight = 53.333332f;
    std::vector<D2D1_POINT_2F> points;
    try {
        points.reserve(steps.size() * 2 + 1);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    for (std::size_t n = 0; n < steps.size(); ++n) {
        const float roof = static_cast<float>(steps[n]) * 0.125f * kHeight;
        points.push_back({edge(static_cast<float>(n)), roof});
        points.push_back({edge(static_cast<float>(n + 1)), roof});
    }
    points.push_back({width, kHeight});
    return buildGeometry(factory, {0.0f, kHeight}, points.data(), static_cast<UINT32>(points.size()), geometry);
}

constexpr int kBackSteps[16] = {7, 4, 3, 6, 4, 5, 0, 4, 1, 4, 5, 6, 4, 2, 6, 4};
constexpr int kFrontSteps[12] = {7, 4, 6, 4, 5, 4, 7, 5, 4, 5, 6, 4};
float backEdge(float n) { return n * 106.666664f * 0.0625f; }  // 16 columns over 106.666664
float frontEdge(float n) { return n * 80.0f / 12.0f; }         // 12 columns over 80

}  // namespace

Renderer::~Renderer()
{
    discardDeviceResources();
    releaseAndNull(writeFactory);
    releaseAndNull(renderTarget);
    releaseAndNull(textFormat);
    releaseAndNull(factory);
    std::vector<ID2D1Bitmap*>().swap(glyphs);
    std::vector<ID2D1SolidColorBrush*>().swap(brushes);
}

HRESULT Renderer::createDeviceResources(ID2D1HwndRenderTarget* target, IDWriteTextFormat* format,
                                        ID2D1Factory* d2dFactory)
{
    discardDeviceResources();
    glyphs.resize(kGlyphCount, nullptr);
    brushes.resize(kBrushCount, nullptr);
    renderTarget = target;
    textFormat = format;
    factory = d2dFactory;

    HRESULT hr = createBrush(renderTarget, {1, 1, 1, 1}, &brushes[1]);  // white: the glyphs are drawn with it
    if (FAILED(hr)) return hr;
    hr = renderTarget->QueryInterface(IID_ID2D1DeviceContext, reinterpret_cast<void**>(&deviceContext));
    if (FAILED(hr)) return hr;
    hr = deviceContext->CreateEffect(CLSID_D2D1Tint, &tintEffect);
    if (FAILED(hr)) return hr;
    hr = deviceContext->CreateEffect(CLSID_D2D1Scale, &scaleEffect);
    if (FAILED(hr)) return hr;

    for (std::size_t i = 0; i < kGlyphCount; ++i) {
        const WCHAR character[2] = {static_cast<WCHAR>(48 + i), 0};
        const D2D1_SIZE_F box{kGlyphBox, kGlyphBox};
        ID2D1BitmapRenderTarget* glyphTarget = nullptr;
        hr = renderTarget->CreateCompatibleRenderTarget(&box, nullptr, nullptr,
                                                        D2D1_COMPATIBLE_RENDER_TARGET_OPTIONS_NONE, &glyphTarget);
        if (FAILED(hr)) return hr;
        const D2D1_SIZE_F size = glyphTarget->GetSize();
        const D2D1_RECT_F layout{0, 0, size.width, size.height};
        glyphTarget->BeginDraw();
        glyphTarget->Clear(nullptr);
        glyphTarget->DrawText(character, 1, textFormat, &layout, brushes[1], D2D1_DRAW_TEXT_OPTIONS_NONE,
                              DWRITE_MEASURING_MODE_NATURAL);
        // A failed EndDraw counts: the image is still taken, but the whole set is rebuilt next time
        // rather than showing a broken glyph for as long as the device lives.
        const HRESULT drawn = glyphTarget->EndDraw(nullptr, nullptr);
        hr = glyphTarget->GetBitmap(&glyphs[i]);
        glyphTarget->Release();
        if (FAILED(hr)) return hr;
        if (FAILED(drawn)) return drawn;
    }

    hr = createBrush(renderTarget, {0, 0, 0, 1}, &brushes[0]);  // black
    if (FAILED(hr)) return hr;
    hr = createBrush(renderTarget, {1, 1, 0, 1}, &brushes[2]);  // yellow
    if (FAILED(hr)) return hr;
    hr = createBrush(renderTarget, {0, 0, 1, 1}, &brushes[3]);  // blue
    if (FAILED(hr)) return hr;

    // The launch-base mound, one slot wide and 80 high, its flat top inset by W / (128 / 27).
    const float w = baseWidth;
    const float inset = w / 4.7407408f;
    const D2D1_POINT_2F basePoints[5] = {{w - inset, 0}, {w, 72}, {w, 80}, {0, 80}, {0, 72}};
    hr = buildGeometry(factory, {inset, 0}, basePoints, 5, &baseGeometry);
    if (FAILED(hr)) return hr;

    // The upright missile icon, a tenth of a slot wide.
    const float u = w / 10.0f;
    const float m = u * 0.5f;
    const float q = u * 0.25f;
    const D2D1_POINT_2F missilePoints[7] = {{q + m, 3}, {q + m, 18}, {u, 24},    {m, 22},
                                            {0, 24},    {m - q, 18}, {m - q, 3}};
    hr = buildGeometry(factory, {m, 0}, missilePoints, 7, &missileGeometry);
    if (FAILED(hr)) return hr;

    hr = buildSkyline(factory, kBackSteps, 106.666664f, backEdge, &cityBackGeometry);
    if (FAILED(hr)) return hr;
    return buildSkyline(factory, kFrontSteps, 80.0f, frontEdge, &cityFrontGeometry);
}

void Renderer::discardDeviceResources()
{
    releaseAndNull(missileGeometry);
    releaseAndNull(baseGeometry);
    releaseAndNull(tintEffect);
    releaseAndNull(scaleEffect);
    releaseAndNull(deviceContext);
    releaseAndNull(cityBackGeometry);
    releaseAndNull(cityFrontGeometry);
    while (!glyphs.empty()) {
        releaseAndNull(glyphs.back());
        glyphs.pop_back();
    }
    while (!brushes.empty()) {
        releaseAndNull(brushes.back());
        brushes.pop_back();
    }
}
