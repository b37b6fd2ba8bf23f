// The menu screen: its clock runs but nothing uses it; the items belong to the MenuModel.
#include "screens/MenuScreen.h"

#include "game/GameState.h"
#include "screens/ScreenDrawing.h"

using namespace screendraw;

namespace {
constexpr float kMenuBand = 0.4375f;  // the items spread from the first y over this height
constexpr float kFirstItemY = 0.25f;
constexpr std::int32_t kMenuRows = 16;
}  // namespace

void MenuScreen::render()
{
    GameState& game = GameState::instance();
    // The covered screen draws first, as the background.
    game.renderScreenBeneath();

    Renderer& renderer = game.renderer;
    renderer.textColour = kRed;
    renderer.emphasisColour = kWhite;
    renderer.textRows = kMenuRows;

    const std::vector<std::wstring>& labels = game.menu.labels;
    const std::size_t n = labels.size();
    // One item never needs the step; it is left at 0 rather than divided by zero.
    const float step = n > 1 ? kMenuBand / static_cast<float>(n - 1) : 0.0f;
    float y = kFirstItemY;
    for (std::size_t i = 0; i < n; ++i) {
        const bool selected = static_cast<std::uint64_t>(i) == game.menu.selected;
        renderer.drawString(labels[i], centredX(kCellsAt16, labels[i].size()), y, selected);
        y += step;
    }
}

bool MenuScreen::update(std::int64_t nowNs)
{
    advanceClock(nowNs);
    return true;
}
