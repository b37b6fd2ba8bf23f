// The replay's script: timed events, one per line, checked in full before anything runs.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/win32.h"

namespace replay {

enum class Action {
    Down,
    Up,
    Tap,
    Hold,
    Syskey,
    State,
    Snap,
    Resize,
    Sizing,
    Deactivate,
    Activate,
    LoseDevice,
    Close,
};

struct Event {
    std::int64_t timeNs = 0;
    int line = 0;
    Action action = Action::State;
    int key = 0;               // virtual-key code of the key actions
    std::int64_t holdNs = 0;   // hold: how long the key stays down
    WPARAM edge = 0;           // sizing: WMSZ_*
    int width = 0, height = 0; // resize and sizing: the client size
    std::string path;          // snap
};

struct Script {
    std::vector<Event> events;  // in file order, times not decreasing
};

// A key by its script name ("ENTER", "A", "F5", "KP3", "vk:65"), or nullopt.
std::optional<int> parseKey(const std::string& name);
// A sizing edge by name ("left", "topright", …) as WMSZ_*, or nullopt.
std::optional<WPARAM> parseEdge(const std::string& name);

// The script, or the one-line reason it is refused: "NAME:LINE: problem".
std::variant<Script, std::string> parseScript(std::istream& in, const std::string& name);

}  // namespace replay
