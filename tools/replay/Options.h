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
    int stateArgument = 0;                // the position of --state on the command line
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

// The latest time a script, a hold or --until may name. The virtual clock counts signed 64-bit
// nanoseconds, and a run goes on up to a second past its script and then to the pass that reaches it.
constexpr std::int64_t kLatestSeconds = 9'223'372'034;
constexpr std::int64_t kLatestTimeNs = kLatestSeconds * 1'000'000'000;

// A time or duration for the virtual clock: its nanoseconds (at most kLatestTimeNs), or why not.
enum class TimeProblem { None, NotATime, PastTheClock };
struct ClockTime {
    std::int64_t ns = 0;
    TimeProblem problem = TimeProblem::None;
};
ClockTime parseClockTime(const std::string& text);
// "past the virtual clock's range (N s)", for the messages of refused times.
std::string pastTheClock();

extern const char* const kUsage;

}  // namespace replay
