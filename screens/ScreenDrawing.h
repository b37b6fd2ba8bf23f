// What the screens share when they draw: the text grid of a 16:9 target, the centring rule,
// the colours, and setting a brush's colour.
#pragma once

#include <cstddef>

#include "platform/d2d.h"
#include "render/Renderer.h"

namespace screendraw {

// Cells across a 16:9 target (textRows × 16 / 9) at the three sizes the screens use, and at 4.
constexpr float kCellsAt4 = 7.1111112f;
constexpr float kCellsAt12 = 21.333334f;
constexpr float kCellsAt16 = 28.444445f;
constexpr float kCellsAt24 = 42.666668f;

// One cell as a fraction of the width.
constexpr float kCellAt12 = 0.046875f;
constexpr float kCellAt24 = 0.0234375f;

// The x at which a line of `length` cells stands centred on a grid `cellsAcross` wide.
inline float centredX(float cellsAcross, std::size_t length)
{
    return (cellsAcross - static_cast<float>(length)) / cellsAcross * 0.5f;
}

// The colours the screens draw in.
constexpr D2D1_COLOR_F kBlack{0, 0, 0, 1};
constexpr D2D1_COLOR_F kWhite{1, 1, 1, 1};
constexpr D2D1_COLOR_F kRed{1, 0, 0, 1};
constexpr D2D1_COLOR_F kBlue{0, 0, 1, 1};
constexpr D2D1_COLOR_F kYellow{1, 1, 0, 1};
constexpr D2D1_COLOR_F kCyan{0, 1, 1, 1};
constexpr D2D1_COLOR_F kGrey{0.5f, 0.5f, 0.5f, 1};

// Brush `index` takes `colour`; nothing happens while the device resources are missing.
inline void setBrushColour(Renderer& renderer, std::size_t index, const D2D1_COLOR_F& colour)
{
    if (index < renderer.brushes.size() && renderer.brushes[index] != nullptr) renderer.brushes[index]->SetColor(&colour);
}

}  // namespace screendraw
