// Memory running out while a screen is made: a quit request with code 1 and no screen current.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "game/GameFlowFixture.h"

namespace {
bool failNextAllocation = false;  // the next plain operator new throws, once
}

// The program's allocation, with a switch to make one of them fail.
void* operator new(std::size_t size)
{
    if (failNextAllocation) {
        failNextAllocation = false;
        throw std::bad_alloc();
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

using namespace gameflow;

TEST(OutOfMemory, AScreenThatCannotBeMadeLeavesNoneAndAsksToQuit)
{
    for (const bool push : {false, true}) {
        GameState& game = freshTitle();
        const std::size_t stacked = game.screens.size();
        failNextAllocation = true;
        game.switchScreen(ScreenType::Menu, push);
        failNextAllocation = false;
        EXPECT_EQ(game.currentScreen, nullptr) << push;
        EXPECT_EQ(takeQuitCode(), 1) << push;
        EXPECT_LE(game.screens.size(), stacked + 1) << push;
    }
}

TEST(OutOfMemory, TheGameGoesOnAfterwardsWhenMemoryIsBack)
{
    GameState& game = freshTitle();
    failNextAllocation = true;
    game.setMode(GameMode::NewGame, false);
    failNextAllocation = false;
    takeQuitCode();
    game.setMode(GameMode::Title, false);
    EXPECT_NE(game.currentScreen, nullptr);
    EXPECT_TRUE(game.screens.empty());
}

}  // namespace
