// The pause menu's behaviour: close on Escape, paced selection moves, Enter runs the chosen item.
#include "game/MenuModel.h"

#include "app/Clock.h"
#include "game/GameState.h"

namespace {
constexpr double kNanosecondsPerSecond = 1e9;
}

MenuModel::MenuModel() : lastMoveNs(nowNanoseconds()) {}

void MenuModel::addItem(const std::wstring& label, const std::function<void()>& action)
{
    labels.push_back(label);
    actions.push_back(action);
}

void MenuModel::handleInput(const InputEvent& event)
{
    if (labels.empty()) return;

    // Escape closes the menu, and the rest of this event is still handled below.
    if (event.escape == KeyState::Pressed) GameState::instance().setMode(GameMode::Back, false);

    const std::uint64_t n = labels.size();
    const bool upDown = isDown(event.up);
    if (upDown || isDown(event.down)) {
        const std::int64_t clock = nowNanoseconds();
        if (static_cast<double>(clock - lastMoveNs) / kNanosecondsPerSecond > repeatDelaySeconds) {
            lastMoveNs = clock;
            // Up wins when both are down; unsigned arithmetic wraps round both ends.
            selected = upDown ? (selected + n - 1) % n : (selected + 1) % n;
        }
    }

    if (event.enter == KeyState::Pressed && selected < actions.size() && actions[selected]) {
        // A copy, so the action may safely do anything to the menu while it runs.
        const std::function<void()> action = actions[selected];
        action();
    }
}
