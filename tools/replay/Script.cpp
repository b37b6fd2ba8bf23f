// Reading a replay script: every line checked (time, action, arguments, order of times).
#include "tools/replay/Script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <sstream>

#include "tools/replay/Options.h"

namespace replay {
namespace {

// Turns script text into a list of events, or into one message about the first bad line.
// parseScript takes lines from readLine, cuts comments, splits the rest at white space and checks
// time, action, argument count and arguments in that order; parseKey, parseEdge and wholeIn turn
// words into values. The first failure ends the parse and drops the events gathered so far, so a
// caller gets a whole script or none. Between calls nothing is kept but constant lookup tables.
std::string upper(std::string s)
{
    // The unsigned char parameter is needed: toupper is undefined for negative values, which a
    // plain char above 127 may be.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// A script line holds at most this many characters; a longer one is refused, not read to its end.
constexpr std::size_t kMaxLine = 4096;

// After TooLong the stream stands in the middle of the line, so the caller must stop there;
// reading on would take the rest for a new line.
enum class LineRead { Line, End, TooLong };

// The next line without its line break, read no further than one character past the limit.
LineRead readLine(std::istream& in, std::string& line)
{
    line.clear();
    for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get()) {
        if (c == '\n') return LineRead::Line;
        // Tested after the line break and before the append, so 4096 characters and a break still
        // pass and the 4097th character is refused.
        if (line.size() == kMaxLine) return LineRead::TooLong;
        line.push_back(static_cast<char>(c));
    }
    // Text that ends in a line break gives no extra empty line. A read error also arrives here as
    // end of file; parseScript tells the two apart with bad().
    return line.empty() ? LineRead::End : LineRead::Line;  // a last line may lack its break
}

// A decimal or 0x number that must use up the whole text and lie from low to high, both included:
// "0x1F" is 31, while "12a", "+5" and " 5" are refused.
std::optional<int> wholeIn(const std::string& text, int low, int high)
{
    int value = 0;
    const char* end = text.data() + text.size();
    int base = 10;
    const char* begin = text.data();
    // A bare "0x" stays decimal, stops at the x and is refused below.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        begin += 2;
    }
    const auto [ptr, ec] = std::from_chars(begin, end, value, base);
    // A number too large for int comes back as an error in ec, so it is refused and never wraps
    // into the range.
    if (text.empty() || ec != std::errc{} || ptr != end || value < low || value > high) return std::nullopt;
    return value;
}

// The size limit of a client side: WM_SIZE carries each side in 16 bits.
constexpr int kMaxSide = 32767;

}  // namespace

std::optional<int> parseKey(const std::string& name)
{
    static const std::map<std::string, int> named = {
        {"UP", VK_UP},       {"DOWN", VK_DOWN},   {"LEFT", VK_LEFT},   {"RIGHT", VK_RIGHT},
        {"ENTER", VK_RETURN}, {"ESCAPE", VK_ESCAPE}, {"SPACE", VK_SPACE}, {"TAB", VK_TAB},
        {"SHIFT", VK_SHIFT}, {"CONTROL", VK_CONTROL},
    };
    const std::string key = upper(name);
    // The number goes through wholeIn, so "vk:65" and "vk:0x41" name the same key.
    if (key.rfind("VK:", 0) == 0) return wholeIn(name.substr(3), 1, 254);
    if (const auto it = named.find(key); it != named.end()) return it->second;
    // Letters and digits have their upper-case ASCII codes as virtual-key codes, so "a" gives 65.
    // A lone "F" is the letter and ends here; "F5" goes on to the next test.
    if (key.size() == 1 && ((key[0] >= 'A' && key[0] <= 'Z') || (key[0] >= '0' && key[0] <= '9'))) return key[0];
    if (key.size() >= 2 && key[0] == 'F') {
        // The function keys' codes are consecutive: "F5" gives VK_F1 + 4. The test for '0' refuses
        // "F05" and also "F0x5", which wholeIn would read as hexadecimal.
        if (const auto n = wholeIn(key.substr(1), 1, 12); n && key[1] != '0') return VK_F1 + *n - 1;
    }
    if (key.size() == 3 && key.rfind("KP", 0) == 0 && key[2] >= '1' && key[2] <= '9') return VK_NUMPAD0 + (key[2] - '0');
    return std::nullopt;
}

std::optional<WPARAM> parseEdge(const std::string& name)
{
    static const std::map<std::string, WPARAM> edges = {
        {"left", WMSZ_LEFT},       {"right", WMSZ_RIGHT},         {"top", WMSZ_TOP},
        {"bottom", WMSZ_BOTTOM},   {"topleft", WMSZ_TOPLEFT},     {"topright", WMSZ_TOPRIGHT},
        {"bottomleft", WMSZ_BOTTOMLEFT}, {"bottomright", WMSZ_BOTTOMRIGHT},
    };
    const auto it = edges.find(lower(name));
    if (it == edges.end()) return std::nullopt;
    return it->second;
}

std::variant<Script, std::string> parseScript(std::istream& in, const std::string& name)
{
    static const std::map<std::string, std::pair<Action, int>> actions = {
        // action name -> (action, number of arguments)
        {"down", {Action::Down, 1}},     {"up", {Action::Up, 1}},
        {"tap", {Action::Tap, 1}},       {"hold", {Action::Hold, 2}},
        {"syskey", {Action::Syskey, 1}}, {"state", {Action::State, 0}},
        {"snap", {Action::Snap, 1}},     {"resize", {Action::Resize, 2}},
        {"sizing", {Action::Sizing, 3}}, {"deactivate", {Action::Deactivate, 0}},
        {"activate", {Action::Activate, 0}}, {"lose-device", {Action::LoseDevice, 0}},
        {"close", {Action::Close, 0}},
    };
    Script script;
    std::string text;
    int lineNumber = 0;
    std::int64_t lastTime = 0;
    // The next read is in the loop's step, so the continue for blank and comment lines still moves
    // on. Such lines are counted, which keeps the numbers in messages equal to those of the file.
    for (LineRead read = readLine(in, text); read != LineRead::End; read = readLine(in, text)) {
        ++lineNumber;
        const auto fail = [&](const std::string& problem) {
            return std::variant<Script, std::string>{name + ":" + std::to_string(lineNumber) + ": " + problem};
        };
        // Must come before the text is used, since it holds just the first part of the line.
        if (read == LineRead::TooLong) return fail("the line is longer than " + std::to_string(kMaxLine) + " characters");
        // The cut is made wherever the # stands, even inside a word, so a snapshot path can hold
        // neither # nor white space.
        if (const auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
        std::istringstream words(text);
        std::vector<std::string> tokens;
        // White space includes the carriage return, so lines ending in CR LF read the same.
        for (std::string w; words >> w;) tokens.push_back(w);
        if (tokens.empty()) continue;

        Event event;
        event.line = lineNumber;
        const ClockTime time = parseClockTime(tokens[0]);
        if (time.problem == TimeProblem::NotATime) return fail("'" + tokens[0] + "' is not a time in seconds");
        if (time.problem == TimeProblem::PastTheClock) return fail("time " + tokens[0] + " is " + pastTheClock());
        // Equal times are allowed and keep file order. Runner stops at the first event not yet due
        // and takes the last event's time as the script's end; both need times that never
        // decrease.
        if (time.ns < lastTime) return fail("time " + tokens[0] + " is earlier than the line before");
        lastTime = time.ns;
        event.timeNs = time.ns;
        if (tokens.size() < 2) return fail("an action must follow the time");
        const auto found = actions.find(lower(tokens[1]));
        if (found == actions.end()) return fail("unknown action '" + tokens[1] + "'");
        event.action = found->second.first;
        const std::size_t wanted = static_cast<std::size_t>(found->second.second);
        // At least two tokens are certain here, so the subtraction cannot wrap. The exact match
        // also makes the indexing of args below valid.
        if (tokens.size() - 2 != wanted)
            return fail("'" + tokens[1] + "' takes " + std::to_string(wanted) + " argument" + (wanted == 1 ? "" : "s") +
                        ", not " + std::to_string(tokens.size() - 2));
        const std::vector<std::string> args(tokens.begin() + 2, tokens.end());

        switch (event.action) {
        case Action::Down:
        case Action::Up:
        case Action::Tap:
        case Action::Hold:
        case Action::Syskey: {
            const auto key = parseKey(args[0]);
            if (!key) return fail("unknown key '" + args[0] + "'");
            event.key = *key;
            if (event.action == Action::Hold) {
                // A hold has two limits: its own length and the time left after its start. The
                // second is tested by subtraction because the sum of two valid times can overflow
                // 64 bits. A hold starting at 9,223,372,030 s may last 4 s at most.
                const ClockTime held = parseClockTime(args[1]);
                if (held.problem == TimeProblem::NotATime) return fail("'" + args[1] + "' is not a duration in seconds");
                // The key's release must lie on the clock as well.
                if (held.problem == TimeProblem::PastTheClock || held.ns > kLatestTimeNs - event.timeNs)
                    return fail("the hold of " + args[1] + " s ends " + pastTheClock());
                event.holdNs = held.ns;
            }
            break;
        }
        case Action::Snap:
            event.path = args[0];
            break;
        case Action::Sizing:
        case Action::Resize: {
            std::size_t first = 0;
            // An edge comes before the size and shifts it by one: "sizing left 800 600" reads its
            // size from args[1] and args[2], "resize 800 600" from args[0] and args[1].
            if (event.action == Action::Sizing) {
                const auto edge = parseEdge(args[0]);
                if (!edge) return fail("unknown edge '" + args[0] + "'");
                event.edge = *edge;
                first = 1;
            }
            const auto w = wholeIn(args[first], 1, kMaxSide);
            const auto h = wholeIn(args[first + 1], 1, kMaxSide);
            if (!w || !h)
                return fail("the size must be two whole numbers from 1 to " + std::to_string(kMaxSide) + ", not '" +
                            args[first] + " " + args[first + 1] + "'");
            event.width = *w;
            event.height = *h;
            break;
        }
        // The other actions take no arguments, which the count has already settled.
        default:
            break;
        }
        script.events.push_back(std::move(event));
    }
    // Without this test a script cut short by a read error would run as if complete. An empty
    // script is no error and gives no events.
    if (in.bad()) return name + ":" + std::to_string(lineNumber + 1) + ": the script could not be read";
    return script;
}

}  // namespace replay
