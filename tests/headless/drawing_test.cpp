// Frames through a real window target: which passes draw, the two buffers frames are drawn into in
// turn without a copy, and the timing of the frames drawn.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/d2d.h"
#include "platform/headless/control.h"

namespace {

namespace hl = platform::headless;

// Each test draws through a real Direct2D window target and then asks the hl functions what was
// presented. Their state is shared by the whole process, so the fixture resets it before and after
// every test. A frame is made in two steps: nextPass moves the pass count on, then drawFrame draws
// and ends the frame. The draw setting is judged by that count, so the order matters.
constexpr UINT32 kWidth = 8;
constexpr UINT32 kHeight = 4;
// Blending cannot produce this value, so a pixel that still holds it was not touched since the
// fill.
constexpr std::uint32_t kPoison = 0x01FF00FFu;  // no premultiplied colour: red above its alpha

class Drawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        hl::reset();
        ASSERT_EQ(S_OK, D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, IID_ID2D1Factory, nullptr,
                                          reinterpret_cast<void**>(&factory)));
        D2D1_RENDER_TARGET_PROPERTIES properties{};
        const HWND window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x5150));
        const D2D1_HWND_RENDER_TARGET_PROPERTIES hwndProperties{window, {kWidth, kHeight}, D2D1_PRESENT_OPTIONS_NONE};
        ASSERT_EQ(S_OK, factory->CreateHwndRenderTarget(&properties, &hwndProperties, &target));
    }
    void TearDown() override
    {
        // An ASSERT that fails in SetUp returns early and TearDown still runs, so either pointer
        // may be null here.
        if (target != nullptr) target->Release();
        if (factory != nullptr) factory->Release();
        hl::reset();
    }

    // The peek is what counts a pass, whether or not it finds a message. The first one after a
    // reset gives pass 0.
    static void nextPass()
    {
        MSG msg{};
        PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
    }

    // One frame as the game draws it: cleared to this colour, then a white square at the top left.
    HRESULT drawFrame(D2D1_COLOR_F colour = {0, 0, 1, 1}, bool clear = true)
    {
        target->BeginDraw();
        // Without the clear, whatever the buffer held stays visible outside the square.
        if (clear) target->Clear(&colour);
        ID2D1SolidColorBrush* white = nullptr;
        const D2D1_COLOR_F whiteColour{1, 1, 1, 1};
        EXPECT_EQ(S_OK, target->CreateSolidColorBrush(&whiteColour, nullptr, &white));
        const D2D1_RECT_F square{0, 0, 2, 2};
        target->FillRectangle(&square, white);
        white->Release();
        return target->EndDraw(nullptr, nullptr);
    }

    // A frame that is not drawn is still recorded, with width 0, so it is not enough that a last
    // frame exists.
    static bool drawn() { return hl::lastFrame() && hl::lastFrame()->width > 0; }

    ID2D1Factory* factory = nullptr;
    ID2D1HwndRenderTarget* target = nullptr;
};

// With a setting of 3, passes 0, 3 and 6 draw by themselves and pass 4 only because it is forced.
// Pass 5 stays empty and 6 draws, so forcing lasts one pass and does not shift the count.
TEST_F(Drawing, OnlyMultiplesOfNDrawAndAForcedPassDrawsToo)
{
    ASSERT_TRUE(hl::setDrawEvery(3));
    std::vector<bool> seen;
    for (int pass = 0; pass < 7; ++pass) {
        nextPass();
        if (pass == 4) hl::drawThisPass();
        ASSERT_EQ(S_OK, drawFrame());
        seen.push_back(drawn());
        EXPECT_EQ(hl::lastFrame()->pass, pass);
    }
    EXPECT_EQ(seen, (std::vector<bool>{true, false, false, true, true, false, true}));
    EXPECT_EQ(hl::presentCount(), 7) << "a frame not drawn is still presented, empty";
    EXPECT_FALSE(hl::setDrawEvery(0));
    nextPass();  // pass 7: a refused setting keeps the last one
    ASSERT_EQ(S_OK, drawFrame());
    // 7 is no multiple of 3, so an empty frame here shows that 3 is still in force.
    EXPECT_FALSE(drawn());
}

TEST_F(Drawing, AFrameNotDrawnIsEmptyAndLeavesTheNextOneWhole)
{
    ASSERT_TRUE(hl::setDrawEvery(2));
    nextPass();
    ASSERT_EQ(S_OK, drawFrame({1, 0, 0, 1}));
    nextPass();
    ASSERT_EQ(S_OK, drawFrame({0, 1, 0, 1}));  // not drawn: the green clear does nothing
    ASSERT_TRUE(hl::lastFrame().has_value());
    EXPECT_EQ(hl::lastFrame()->width, 0);
    EXPECT_TRUE(hl::lastFrame()->pixels.empty());
    nextPass();
    ASSERT_EQ(S_OK, drawFrame({0, 0, 1, 1}));
    const hl::Frame& frame = *hl::lastFrame();
    ASSERT_EQ(frame.pixels.size(), std::size_t{kWidth * kHeight});
    EXPECT_EQ(frame.pixels[0], 0xFFFFFFFFu);
    // Column 7 lies outside the 2 x 2 square, so it shows the clear: opaque blue as 0xAARRGGBB.
    // Red from pass 0 or green from pass 1 would show up here.
    EXPECT_EQ(frame.pixels[kWidth - 1], 0xFF0000FFu);
}

TEST_F(Drawing, FramesAreDrawnIntoTwoBuffersInTurnAndPresentedWithoutACopy)
{
    hl::fillFramesWith(kPoison);
    // These addresses are only compared, never read through, because later frames draw into the
    // same memory.
    std::vector<const std::uint32_t*> memory;
    for (int pass = 0; pass < 3; ++pass) {
        nextPass();
        // Without a clear only the square is drawn: the rest shows the memory the frame was drawn
        // into, which is what was presented.
        ASSERT_EQ(S_OK, drawFrame({}, false));
        const hl::Frame& frame = *hl::lastFrame();
        EXPECT_EQ(frame.pixels[0], 0xFFFFFFFFu);
        // No frame of this test writes column 7, so the poison is there even when the third frame
        // reuses the first one's buffer.
        EXPECT_EQ(frame.pixels[kWidth - 1], kPoison);
        memory.push_back(frame.pixels.data());
    }
    EXPECT_NE(memory[0], memory[1]);
    EXPECT_EQ(memory[0], memory[2]);
}

TEST_F(Drawing, AResizeInTheMiddleOfAFrameFinishesItInTheNewSize)
{
    nextPass();
    target->BeginDraw();
    const D2D1_SIZE_U larger{12, 6};
    ASSERT_EQ(S_OK, target->Resize(&larger));
    const D2D1_COLOR_F red{1, 0, 0, 1};
    // The clear comes after the resize, so it has to reach columns 8 to 11 and rows 4 and 5, which
    // the 8 x 4 target did not have.
    target->Clear(&red);
    ASSERT_EQ(S_OK, target->EndDraw(nullptr, nullptr));
    const hl::Frame& frame = *hl::lastFrame();
    EXPECT_EQ(frame.width, 12);
    EXPECT_EQ(frame.height, 6);
    EXPECT_TRUE(std::all_of(frame.pixels.begin(), frame.pixels.end(), [](std::uint32_t p) { return p == 0xFFFF0000u; }));
}

TEST_F(Drawing, OnlyFramesDrawnAreTimedAndOnlyWhenAsked)
{
    nextPass();
    ASSERT_EQ(S_OK, drawFrame());
    // This frame was drawn, at pass 0, but recording was still off.
    EXPECT_TRUE(hl::frameTimings().empty());

    hl::recordFrameTimings(true);
    ASSERT_TRUE(hl::setDrawEvery(2));
    for (int pass = 1; pass <= 4; ++pass) {
        nextPass();
        ASSERT_EQ(S_OK, drawFrame());
    }
    ASSERT_EQ(hl::frameTimings().size(), 2u) << "passes 2 and 4";
    for (const auto& t : hl::frameTimings()) {
        // Durations depend on the machine, so only their sign is checked.
        EXPECT_GE(t.drawNs, 0);
        EXPECT_GE(t.presentNs, 0);
    }
}

}  // namespace
