// A line's body rows are drawn from a pattern kept for every line of nearly its direction, width
// and colour: a line looks the same whatever line of its kind the target drew before it.
#include <vector>

#include "tests/platform_cairo/Support.h"

namespace cairotest {
namespace {

constexpr UINT32 kWidth = 260, kHeight = 240;

// Two trails a float's step apart at the lower end: kept as one kind of line, yet made into
// different patterns each from its own direction (found by a search over such pairs).
constexpr D2D1_POINT_2F kStart{20.25f, 10};
constexpr D2D1_POINT_2F kEndOfOne{222.006042f, 230};
constexpr D2D1_POINT_2F kEndOfOther{222.006027f, 230};

class LinePatterns : public LayerTest {
protected:
    // A new target draws each end's line in a frame of its own; the last frame's pixels.
    std::vector<std::uint32_t> lastOf(const std::vector<D2D1_POINT_2F>& ends)
    {
        if (target != nullptr) target->Release();
        target = nullptr;
        makeTarget(kWidth, kHeight, 96);
        ID2D1SolidColorBrush* trail = brush({1, 0.25f, 0.125f, 1});
        const D2D1_COLOR_F ground{0, 0, 0.1f, 1};
        for (const D2D1_POINT_2F end : ends) {
            target->BeginDraw();
            target->Clear(&ground);
            target->DrawLine(kStart, end, trail, 2.5f, nullptr);
            EXPECT_EQ(S_OK, target->EndDraw(nullptr, nullptr));
        }
        trail->Release();
        return platform::headless::lastFrame()->pixels;
    }
};

TEST_F(LinePatterns, ALineLooksTheSameWhateverLineOfItsKindCameBefore)
{
    for (const auto& [line, other] : {std::pair{kEndOfOne, kEndOfOther}, std::pair{kEndOfOther, kEndOfOne}}) {
        const std::vector<std::uint32_t> first = lastOf({line});
        EXPECT_TRUE(first == lastOf({other, line})) << "the line ending at x = " << line.x;
    }
}

}  // namespace
}  // namespace cairotest
