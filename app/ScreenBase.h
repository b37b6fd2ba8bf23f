// The interface every screen implements, with each screen's own clock and paused state.
#pragma once

#include <cstdint>

class ScreenBase {
public:
    ScreenBase();
    virtual ~ScreenBase() = default;

    ScreenBase(const ScreenBase&) = delete;
    ScreenBase& operator=(const ScreenBase&) = delete;

    // Kept as an empty slot by every screen; nothing calls it.
    virtual void reserved() = 0;
    // Draws the whole screen through the Renderer, inside a frame begun by GameApp::render.
    virtual void render() = 0;
    // Advances the screen to nowNs; false asks for the end of the program.
    virtual bool update(std::int64_t nowNs);
    // The screen becomes current again after having been covered.
    virtual void resume();
    // The screen is about to be covered and stacked.
    virtual void pause();

    std::int64_t lastTickNs;       // clock of the last update, or of construction / resumption
    double frameSeconds = 0;       // seconds between the last two updates
    double elapsedSeconds = 0;     // sum of frameSeconds since construction (a screen may reset it)
    double savedElapsedSeconds = 0;  // elapsedSeconds as pause saw it
    bool active = true;            // false from pause until the next resume

protected:
    // The three clock assignments that begin every update.
    void advanceClock(std::int64_t nowNs);
};
