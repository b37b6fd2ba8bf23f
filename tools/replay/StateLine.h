// One state line of a replay: the game's whole state after a pass, as one JSON object.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace replay {

struct WindowFacts {
    int clientWidth = 0, clientHeight = 0;
    int frameWidth = 0, frameHeight = 0;
};

struct PassFacts {
    std::int64_t pass = 0;
    std::int64_t clockNs = 0;
    WindowFacts window;
    std::vector<std::string> sounds;  // names of the voices started since the previous line
};

// Reads GameState::instance() and its members.
std::string stateLine(const PassFacts& facts);

}  // namespace replay
