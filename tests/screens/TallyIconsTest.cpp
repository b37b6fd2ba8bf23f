// Where the tally draws its row of spare interceptors, to the pixel, on a target wide enough for one
// ulp of an icon's position to move its edges.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <new>
#include <vector>

#include "battle/LevelDoneScreen.h"
#include "game/GameFlowFixture.h"
#include "platform/cairo/inspect/Inspect.h"

namespace {

using namespace gameflow;

constexpr UINT32 kWidth = 4096;  // at this width icon 26's one-ulp shift changes pixels
constexpr UINT32 kHeight = 720;
constexpr std::int32_t kIcons = 27;
constexpr float kRowY = 0.4f;

class TallyIcons : public ::testing::Test {
protected:
    void SetUp() override
    {
        Renderer& r = game.renderer;
        ASSERT_EQ(S_OK, D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, IID_ID2D1Factory, nullptr,
                                          reinterpret_cast<void**>(&r.factory)));
        ASSERT_EQ(S_OK, DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, IID_IDWriteFactory,
                                            reinterpret_cast<IUnknown**>(&r.writeFactory)));
        ASSERT_EQ(S_OK, r.writeFactory->CreateTextFormat(L"Veranda", nullptr, DWRITE_FONT_WEIGHT_NORMAL,
                                                         DWRITE_FONT_STYLE_NORMAL, DWRITE_FONT_STRETCH_NORMAL, 45.0f,
                                                         L"en-us", &r.textFormat));
        const D2D1_RENDER_TARGET_PROPERTIES properties{};
        const D2D1_HWND_RENDER_TARGET_PROPERTIES window{reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x7A7A)),
                                                        {kWidth, kHeight}, D2D1_PRESENT_OPTIONS_NONE};
        ASSERT_EQ(S_OK, r.factory->CreateHwndRenderTarget(&properties, &window, &r.renderTarget));
        ASSERT_EQ(S_OK, r.createDeviceResources(r.renderTarget, r.textFormat, r.factory));
    }
    void TearDown() override
    {
        game.renderer.~Renderer();
        new (&game.renderer) Renderer();
    }

    // One frame drawn by `draw`; the pixels of the icon row's band right of the middle.
    std::vector<std::uint32_t> rowBand(const std::function<void()>& draw)
    {
        ID2D1HwndRenderTarget* target = game.renderer.renderTarget;
        target->BeginDraw();
        draw();
        EXPECT_EQ(S_OK, target->EndDraw(nullptr, nullptr));
        std::vector<std::uint32_t> band;
        const int top = static_cast<int>(kRowY * kHeight) - 2;
        const int bottom = top + static_cast<int>(kHeight / 30) + 4;
        for (int y = top; y < bottom; ++y)
            for (int x = static_cast<int>(kWidth / 2) - 2; x < static_cast<int>(kWidth); ++x)
                band.push_back(platform::cairo::pixelAt(target, x, y));
        return band;
    }

    // The icons alone, icon i at 0.5 + i x (1/90) x 1.25 as computed in 32-bit floats in the given order.
    std::vector<std::uint32_t> iconsAlone(bool leftToRight)
    {
        return rowBand([&] {
            Renderer& r = game.renderer;
            r.clear();
            const float ninetieth = 1.0f / 90;
            const float spread = 1.25f;
            for (std::int32_t i = 0; i < kIcons; ++i) {
                const float n = static_cast<float>(i);
                const float x = leftToRight ? 0.5f + n * ninetieth * spread : 0.5f + n * (ninetieth * spread);
                r.fillShape(r.missileGeometry, x, kRowY, 3);
            }
        });
    }

    GameState& game = freshTitle();
};

// How many pixels of two bands of one size differ.
int differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    int count = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) count += a[i] != b[i] ? 1 : 0;
    return count;
}

TEST_F(TallyIcons, StandWhereTheirPositionReadsLeftToRight)
{
    game.setMode(GameMode::NewGame, false);
    game.setMode(GameMode::Playing, false);
    game.level.missiles.clear();
    game.level.ammo[0] = game.level.ammo[1] = game.level.ammo[2] = 10;
    game.setMode(GameMode::LevelDone, true);
    auto* done = dynamic_cast<LevelDoneScreen*>(game.currentScreen.get());
    ASSERT_NE(done, nullptr);
    done->missilesCounted = kIcons;

    const std::vector<std::uint32_t> expected = iconsAlone(true);
    ASSERT_GT(differing(expected, iconsAlone(false)), 0) << "at this width the two orders land on different pixels";
    EXPECT_EQ(differing(rowBand([&] { done->render(); }), expected), 0);
}

}  // namespace
