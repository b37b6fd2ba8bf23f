// Drawing only some passes, and timing the frames that are presented.
#include <gtest/gtest.h>

#include "platform/core/WindowSystem.h"
#include "platform/headless/control.h"

namespace {

namespace hl = platform::headless;

class Drawing : public ::testing::Test {
protected:
    void SetUp() override { hl::reset(); }
    void TearDown() override { hl::reset(); }
    static void peek()
    {
        MSG msg{};
        PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
    }
};

TEST_F(Drawing, EveryPassDrawsUnlessToldOtherwise)
{
    for (int i = 0; i < 3; ++i) {
        peek();
        EXPECT_TRUE(platform::windowSystem().beginFrame(nullptr));
    }
}

TEST_F(Drawing, OnlyMultiplesOfNDrawAndAForcedPassDrawsToo)
{
    ASSERT_TRUE(hl::setDrawEvery(3));
    std::vector<bool> drawn;
    for (int pass = 0; pass < 7; ++pass) {
        peek();
        if (pass == 4) hl::drawThisPass();
        drawn.push_back(platform::windowSystem().beginFrame(nullptr));
    }
    EXPECT_EQ(drawn, (std::vector<bool>{true, false, false, true, true, false, true}));
    EXPECT_FALSE(hl::setDrawEvery(0));
    EXPECT_TRUE(platform::windowSystem().beginFrame(nullptr)) << "a refused setting keeps the last one: pass 6";
}

TEST_F(Drawing, NothingIsTimedUnlessAsked)
{
    const std::uint32_t pixel = 0xFF00FF00;
    peek();
    platform::windowSystem().present(nullptr, platform::FrameView{&pixel, 1, 1, 4});
    EXPECT_TRUE(hl::frameTimings().empty());
}

TEST_F(Drawing, EachPresentIsTimedAndAnEmptyFrameIsKeptAsEmpty)
{
    const std::uint32_t pixel = 0xFF00FF00;
    hl::recordFrameTimings(true);
    peek();
    platform::windowSystem().beginFrame(nullptr);
    platform::windowSystem().present(nullptr, platform::FrameView{&pixel, 1, 1, 4});
    peek();
    platform::windowSystem().present(nullptr, platform::FrameView{nullptr, 0, 0, 0});
    ASSERT_EQ(hl::frameTimings().size(), 2u);
    for (const auto& t : hl::frameTimings()) {
        EXPECT_GE(t.drawNs, 0);
        EXPECT_GE(t.presentNs, 0);
    }
    ASSERT_TRUE(hl::lastFrame().has_value());
    EXPECT_EQ(hl::lastFrame()->width, 0);
    EXPECT_TRUE(hl::lastFrame()->pixels.empty());
    EXPECT_EQ(hl::lastFrame()->pass, 1);
}

}  // namespace
