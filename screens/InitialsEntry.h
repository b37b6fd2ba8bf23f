// The game-over state: whether the score qualifies, the three initials being edited and the timings.
#pragma once

#include <cstdint>
#include <string>

#include "input/InputEvent.h"

class InitialsEntry {
public:
    // A fresh game over: threshold from the table's last entry, score from the battle, "AAA".
    void begin();
    // Letter cycle (Down wins), then one of cursor left, cursor right or confirm.
    void handleInput(const InputEvent& event);
    // The game-over screen's elapsed seconds; leaves for the title when the time is up.
    void update(double elapsed);

    double repeatInterval = 0.25;  // least seconds between two letter changes while held
    double entryDelay = 2.0;       // seconds before a qualifying player may enter
    double showTime = 5.0;         // seconds without an entry, and after the confirmation
    double now = 0;                // the screen's elapsedSeconds at its last update
    double leaveAt = 0;            // now after which the screen ends, once confirmed
    bool qualifies = false;
    bool entryVisible = false;
    bool confirmed = false;
    std::int32_t inputEnabled = 0;  // handleInput acts only while this is exactly 1
    std::wstring letters;
    std::int32_t cursorSlot = 0;
    std::uint32_t finalScore = 0;
    std::int64_t lastChangeNs = 0;   // clock of the last letter change
    std::uint64_t letterIndex = 0;   // 0..25 'A'..'Z', 26 the space
};
