// The pause menu's view: the covered screen, frozen, with the menu's items over it.
#pragma once

#include "app/ScreenBase.h"

class MenuScreen : public ScreenBase {
public:
    MenuScreen() = default;

    void reserved() override {}
    void render() override;
    bool update(std::int64_t nowNs) override;
};
