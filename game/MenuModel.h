// The pause menu's items, its selection and the timer that paces a held Up or Down.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "input/InputEvent.h"

class MenuModel {
public:
    MenuModel();

    void addItem(const std::wstring& label, const std::function<void()>& action);
    // Escape closes, Up/Down move (Up wins; repeat paced by repeatDelaySeconds), Enter chooses.
    void handleInput(const InputEvent& event);

    std::uint64_t selected = 0;
    std::vector<std::wstring> labels;
    std::vector<std::function<void()>> actions;
    std::int64_t lastMoveNs;  // clock of the last move of the selection
    double repeatDelaySeconds = 0.25;
};
