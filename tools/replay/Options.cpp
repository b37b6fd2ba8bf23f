// Reading the replay's command line: each option checked, a bad one refused with its position.
#include "tools/replay/Options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace replay {

// Turns an argument list into an Options value or a one-line refusal, in a single left-to-right
// pass that stops at the first bad argument. Whole-number options go through one range-checked
// integer parser, while --dpi and --until share the decimal parser that yields whole nanoseconds.
// The clock parser sits on top of that one and separates text that is not a time from a time too
// late for the virtual clock, so the message can say which.
const char* const kUsage =
    "usage: vantorel-replay [--fps N] [--seed N] [--dpi N] [--until T] [--state FILE] [--no-audio-device]\n"
    "                       [--draw-every N] [--timedemo] [SCRIPT]\n";

namespace {

// The entire text must be the number: from_chars stops at the x of "12x", leaving ptr short of
// end, and it skips no leading space or plus sign. A value too big for T comes back in ec.
template <typename T>
std::optional<T> parseWhole(const std::string& text, T low, T high)
{
    T value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc{} || ptr != end || text.empty() || value < low || value > high) return std::nullopt;
    return value;
}

constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
// Far enough for any run: about 292 years of virtual time fit in signed 64-bit nanoseconds.
constexpr std::int64_t kMaxWholeSeconds = std::numeric_limits<std::int64_t>::max() / kNanosecondsPerSecond - 1;

}  // namespace

// Splits at the first dot, so a second one stays in the fraction and fails the digit check. Either
// side may be empty but not both: "5." and ".5" pass, "." does not.
std::optional<std::int64_t> parseSeconds(const std::string& text)
{
    const auto dot = text.find('.');
    const std::string whole = text.substr(0, dot);
    const std::string fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
    if (whole.empty() && fraction.empty()) return std::nullopt;
    for (const char c : whole + fraction)
        if (c < '0' || c > '9') return std::nullopt;
    // The value decides, not the digits written: leading zeros count for nothing.
    const std::string significant = whole.substr(std::min(whole.find_first_not_of('0'), whole.size()));
    // Twelve digits always fit a long long, so stoll below cannot throw; the exact limit is
    // checked after it.
    if (significant.size() > 12) return std::nullopt;
    const std::int64_t seconds = significant.empty() ? 0 : std::stoll(significant);
    if (seconds > kMaxWholeSeconds) return std::nullopt;
    std::int64_t nanos = 0;
    // Pads or cuts the fraction to nine digits: "25" becomes 250000000.
    for (std::size_t i = 0; i < 9; ++i) nanos = nanos * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
    // Digits past the nanosecond make the time a little later: round up.
    if (fraction.size() > 9 && fraction.find_first_not_of('0', 9) != std::string::npos) ++nanos;
    // Rounding up can make nanos a full 1'000'000'000, as for "0.9999999991", which simply carries
    // into the seconds. The one second held back in kMaxWholeSeconds keeps that sum within 64
    // bits.
    return seconds * kNanosecondsPerSecond + nanos;
}

// With the limit at 9223372034 s, "9223372035" still parses and fails the comparison, while
// "9223372036" is refused by parseSeconds and is recognised by its form further down.
ClockTime parseClockTime(const std::string& text)
{
    if (const auto ns = parseSeconds(text)) {
        if (*ns <= kLatestTimeNs) return {*ns, TimeProblem::None};
        return {0, TimeProblem::PastTheClock};
    }
    // Well-formed but too large for parseSeconds: digits with at most one dot.
    const bool decimal = text.find_first_not_of("0123456789.") == std::string::npos &&
                         text.find_first_of("0123456789") != std::string::npos &&
                         text.find('.') == text.rfind('.');
    return {0, decimal ? TimeProblem::PastTheClock : TimeProblem::NotATime};
}

std::string pastTheClock() { return "past the virtual clock's range (" + std::to_string(kLatestSeconds) + " s)"; }

std::variant<Options, std::string> parseOptions(const std::vector<std::string>& arguments)
{
    Options options;
    bool haveScript = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        // Built before value() moves i on, so a message about a bad value names the option's
        // position, not the value's.
        const auto where = "command line:" + std::to_string(i + 1) + ": ";
        const auto value = [&](const char* what) -> std::optional<std::string> {
            if (i + 1 >= arguments.size()) return std::nullopt;
            (void)what;
            // Takes the next argument whatever it looks like, even one starting with a dash, and
            // advances i so the loop does not read it again.
            return arguments[++i];
        };
        // An option listed here without its own branch below would be handled as --draw-every,
        // which is the final else.
        if (arg == "--fps" || arg == "--seed" || arg == "--dpi" || arg == "--until" || arg == "--state" ||
            arg == "--draw-every") {
            const auto v = value(arg.c_str());
            if (!v) return where + arg + " needs a value";
            if (arg == "--fps") {
                const auto n = parseWhole<int>(*v, 1, 100000);
                if (!n) return where + "--fps needs a whole number from 1 to 100000, not '" + *v + "'";
                options.fps = *n;
            } else if (arg == "--seed") {
                const auto n = parseWhole<std::int64_t>(*v, 0, std::numeric_limits<std::int64_t>::max());
                if (!n) return where + "--seed needs a whole number of seconds from 0, not '" + *v + "'";
                options.seed = *n;
            } else if (arg == "--dpi") {
                const auto ns = parseSeconds(*v);  // the same decimal form as times
                // "96.5" arrives as 96500000000 and becomes 96.5.
                const double dpi = ns ? static_cast<double>(*ns) / 1e9 : 0.0;
                if (!ns || dpi < 1.0 || dpi > 2000.0)
                    return where + "--dpi needs a number from 1 to 2000, not '" + *v + "'";
                options.dpi = static_cast<float>(dpi);
            } else if (arg == "--until") {
                const ClockTime until = parseClockTime(*v);
                if (until.problem == TimeProblem::NotATime)
                    return where + "--until needs a time in seconds, not '" + *v + "'";
                if (until.problem == TimeProblem::PastTheClock) return where + "--until " + *v + " is " + pastTheClock();
                options.untilNs = until.ns;
            } else if (arg == "--state") {
                if (v->empty()) return where + "--state needs a file name";
                options.stateFile = *v;
                options.stateArgument = static_cast<int>(i);  // the option's position: its value is at i + 1
            } else {
                const auto n = parseWhole<int>(*v, 1, 1'000'000);
                if (!n) return where + "--draw-every needs a whole number from 1, not '" + *v + "'";
                options.drawEvery = *n;
            }
        } else if (arg == "--no-audio-device") {
            options.noAudioDevice = true;
        } else if (arg == "--timedemo") {
            options.timedemo = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            // A lone "-" is too short to match and so counts as the script name.
            return where + "unknown option '" + arg + "'";
        } else {
            // A separate flag is needed because an explicit "-" equals the default script.
            if (haveScript) return where + "only one script may be given, '" + arg + "' is a second";
            options.script = arg;
            haveScript = true;
        }
    }
    return options;
}

}  // namespace replay
