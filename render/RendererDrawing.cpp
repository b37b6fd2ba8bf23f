// The seven drawing operations every screen uses: clear, text from the glyph images, numbers, and
// the four shapes. Each one skips what it would draw with a resource that is missing (after a
// failed rebuild), so a frame never draws with half a set and never fails for it.
#include <algorithm>
#include <cmath>

#include "game/GameState.h"
#include "platform/crt.h"
#include "render/Renderer.h"

namespace {

constexpr D2D1_MATRIX_3X2_F kIdentity{1, 0, 0, 1, 0, 0};
constexpr float kReferenceHeight = 720.0f;  // shapes and glyphs are sized in units of H / 720
constexpr float kEmphasis = 1.1f;           // emphasised text is 10 % larger
constexpr int kNumberBuffer = 10;           // wide characters, the terminator included
constexpr std::int32_t kWidestNumber = 9;   // the widest field that fits the buffer

}  // namespace

void Renderer::clear()
{
    if (renderTarget == nullptr) return;
    renderTarget->SetTransform(&kIdentity);
    // Without brush 0 (a failed rebuild) the frame is cleared to its colour at creation, black.
    const D2D1_COLOR_F colour =
        brushes.size() > 0 && brushes[0] != nullptr ? brushes[0]->GetColor() : D2D1_COLOR_F{0, 0, 0, 1};
    renderTarget->Clear(&colour);
}

void Renderer::drawString(std::wstring text, float x, float y, bool emphasised)
{
    if (renderTarget == nullptr || deviceContext == nullptr || tintEffect == nullptr || scaleEffect == nullptr) return;
    const D2D1_SIZE_F size = renderTarget->GetSize();
    const float W = size.width;
    const float H = size.height;
    const auto rows = static_cast<float>(textRows);
    float g = H / rows;                              // the cell's side
    float s = (16.0f / rows) * (H / kReferenceHeight);  // the glyph scale: 45 x s = g
    // A zero-height target (or an unusable textRows) has no cells at all.
    if (!(g > 0.0f) || !(s > 0.0f)) return;

    const std::size_t n = text.size();
    D2D1_COLOR_F colour = textColour;
    if (emphasised) {
        // 10 % larger in both directions about the centre of the box the plain text would fill.
        const float w = static_cast<float>(n) * g;
        x = (w / (2.0f * W) + x) - (w * kEmphasis) / (2.0f * W);
        y = (g / (2.0f * H) + y) - (g * kEmphasis) / (2.0f * H);
        colour = emphasisColour;
        s *= kEmphasis;
        g *= kEmphasis;
    }
    const D2D1_VECTOR_4F tint{colour.r, colour.g, colour.b, colour.a};
    tintEffect->SetValue(D2D1_TINT_PROP_COLOR, D2D1_PROPERTY_TYPE_VECTOR4, reinterpret_cast<const BYTE*>(&tint),
                         sizeof tint);

    const float X = x * W;
    const float Y = y * H;
    // Whole cells left of the target and right of it are skipped before any drawing call; the
    // counts are worked out in double so that far-off strings cannot overflow them.
    const double cells = static_cast<double>(n);
    std::size_t first = 0;
    if (X < 0.0f) first = static_cast<std::size_t>(std::min(cells, std::floor(-static_cast<double>(X) / g)));
    std::size_t end = n;
    const double needed = cells * g;
    const double room = static_cast<double>(W) - X;
    if (needed > room) end = static_cast<std::size_t>(std::max(0.0, cells - std::floor((needed - room) / g)));

    const D2D1_VECTOR_2F scale{s, s};
    for (std::size_t i = first; i < end; ++i) {
        // Where wchar_t is wider than 16 bits, a character past U+FFFF has no image either.
        const auto c = static_cast<std::uint32_t>(text[i]);
        if (c > 0xFFFFu || c < 48 || c - 48 >= glyphs.size() || glyphs[c - 48] == nullptr) continue;  // a blank cell
        tintEffect->SetInput(0, glyphs[c - 48], TRUE);
        ID2D1Image* image = nullptr;
        tintEffect->GetOutput(&image);
        scaleEffect->SetInput(0, image, TRUE);
        image->Release();
        scaleEffect->SetValue(D2D1_SCALE_PROP_SCALE, D2D1_PROPERTY_TYPE_VECTOR2, reinterpret_cast<const BYTE*>(&scale),
                              sizeof scale);
        scaleEffect->GetOutput(&image);
        const D2D1_POINT_2F at{static_cast<float>(i) * g + X, Y};
        deviceContext->DrawImage(image, &at, nullptr, D2D1_INTERPOLATION_MODE_LINEAR, D2D1_COMPOSITE_MODE_SOURCE_OVER);
        image->Release();
    }
}

void Renderer::drawNumber(std::uint32_t value, float x, float y, std::int32_t width)
{
    const auto cap = static_cast<std::uint32_t>(GameState::instance().highScores.maxScore);
    if (value > cap) value = cap;
    // A field wider than the buffer holds is drawn 9 wide (a negative width pads on the right).
    width = std::clamp(width, -kWidestNumber, kWidestNumber);
    wchar_t buffer[kNumberBuffer] = {};
    if (swprintf(buffer, kNumberBuffer, L"%*ld", static_cast<int>(width), static_cast<long>(value)) < 0) return;
    drawString(buffer, x, y, false);
}

void Renderer::fillRect(float x, float y, float w, float h)
{
    if (renderTarget == nullptr || brushes.size() <= 2 || brushes[2] == nullptr) return;
    const D2D1_SIZE_F size = renderTarget->GetSize();
    const float W = size.width;
    const float H = size.height;
    const D2D1_RECT_F rect{x * W, y * H, x * W + w * W, y * H + h * H};
    renderTarget->FillRectangle(&rect, brushes[2]);
}

void Renderer::fillShape(ID2D1PathGeometry* geometry, float x, float y, std::size_t brush)
{
    if (geometry == nullptr || renderTarget == nullptr || brush >= brushes.size() || brushes[brush] == nullptr) return;
    const D2D1_SIZE_F size = renderTarget->GetSize();
    const float s = size.height / kReferenceHeight;
    // Scale about the origin, then move the origin to the position.
    const D2D1_MATRIX_3X2_F placed{s, 0, 0, s, x * size.width, y * size.height};
    renderTarget->SetTransform(&placed);
    renderTarget->FillGeometry(geometry, brushes[brush], nullptr);
    renderTarget->SetTransform(&kIdentity);
}

void Renderer::drawTrail(float x0, float y0, float x1, float y1)
{
    if (renderTarget == nullptr) return;
    const D2D1_SIZE_F size = renderTarget->GetSize();
    const float W = size.width;
    const float H = size.height;
    const D2D1_POINT_2F head{x1 * W, y1 * H};
    if (brushes.size() > 3 && brushes[3] != nullptr)
        renderTarget->DrawLine({x0 * W, y0 * H - 1.0f}, head, brushes[3], 2.5f, nullptr);  // starts 1 DIP above
    if (brushes.size() > 1 && brushes[1] != nullptr) {
        const D2D1_ELLIPSE dot{head, 1.25f, 1.25f};
        renderTarget->FillEllipse(&dot, brushes[1]);
    }
}

void Renderer::fillCircle(float x, float y, float radius, std::size_t brushIndex)
{
    if (renderTarget == nullptr) return;
    const D2D1_SIZE_F size = renderTarget->GetSize();
    const float H = size.height;
    const D2D1_ELLIPSE circle{{x * size.width, y * H}, radius * H, radius * H};
    if (brushIndex < brushes.size() && brushes[brushIndex] != nullptr)
        renderTarget->FillEllipse(&circle, brushes[brushIndex]);
    if (brushes.size() > 0 && brushes[0] != nullptr) renderTarget->DrawEllipse(&circle, brushes[0], 1.0f, nullptr);
}
