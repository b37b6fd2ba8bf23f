// The menu screen: its clock runs but nothing uses it; the items belong to the MenuModel.
#include "screens/MenuScreen.h"

#include "game/GameState.h"

void MenuScreen::render()
{
    GameState& game = GameState::instance();
    // The covered screen draws first, as the background; the stack is the same afterwards.
    if (auto beneath = game.takeTopScreen()) {
        beneath->render();
        game.pushScreen(std::move(beneath));
    }
}

bool MenuScreen::update(std::int64_t nowNs)
{
    advanceClock(nowNs);
    return true;
}
