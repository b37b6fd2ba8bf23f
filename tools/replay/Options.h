// The replay's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace replay {

struct Options {
    int fps = 60;
    std::int64_t seed = 0;
    float dpi = 96.0f;
    std::optional<std::int64_t> untilNs;  // unset: the script's last time + 1 s
    std::string stateFile = "-";          // "-": standard output
    bool noAudioDevice = false;
    int drawEvery = 1;
    bool timedemo = false;
    std::string script = "-";  // "-": standard input
    bool help = false;
};

// The options, or the one-line reason they are refused ("command line:N: problem", N the
// argument's position).
std::variant<Options, std::string> parseOptions(const std::vector<std::string>& arguments);

// Seconds written in decimal ("12", "0.25", ".5") as whole nanoseconds, rounded up past the ninth
// decimal so that "at or after" stays exact; nullopt for anything else, negatives included.
std::optional<std::int64_t> parseSeconds(const std::string& text);

extern const char* const kUsage;

}  // namespace replay
