// Feeds arbitrary bytes to the replay's script reader: every input is either a script whose every
// event the runner can carry out as it stands, or one line naming the script, the line and the
// problem; never a crash, a hang or a half-read script.
#include <cctype>
#include <cstdint>
#include <sstream>
#include <string>
#include <variant>

#include "tools/replay/Options.h"
#include "tools/replay/Script.h"

namespace {

void require(bool condition)
{
    if (!condition) __builtin_trap();
}

constexpr const char* kName = "fuzzed.txt";

// "fuzzed.txt:LINE: problem", LINE from 1 to one past the input's last line, on one line.
void checkRefusal(const std::string& refusal, std::size_t lines)
{
    const std::string prefix = std::string(kName) + ":";
    require(refusal.rfind(prefix, 0) == 0);
    std::size_t at = prefix.size();
    std::size_t line = 0;
    while (at < refusal.size() && std::isdigit(static_cast<unsigned char>(refusal[at])) && line <= lines + 1)
        line = line * 10 + static_cast<std::size_t>(refusal[at++] - '0');
    require(line >= 1 && line <= lines + 1);
    require(refusal.compare(at, 2, ": ") == 0 && refusal.size() > at + 2);
    require(refusal.find('\n') == std::string::npos);
}

void checkScript(const replay::Script& script, std::size_t lines)
{
    std::int64_t lastTime = 0;
    int lastLine = 0;
    for (const replay::Event& e : script.events) {
        require(e.timeNs >= lastTime && e.timeNs <= replay::kLatestTimeNs);
        require(e.line > lastLine && static_cast<std::size_t>(e.line) <= lines);
        lastTime = e.timeNs;
        lastLine = e.line;
        switch (e.action) {
        case replay::Action::Down:
        case replay::Action::Up:
        case replay::Action::Tap:
        case replay::Action::Syskey: require(e.key >= 1 && e.key <= 254); break;
        case replay::Action::Hold:
            require(e.key >= 1 && e.key <= 254);
            require(e.holdNs >= 0 && e.holdNs <= replay::kLatestTimeNs - e.timeNs);  // released on the clock
            break;
        case replay::Action::Sizing:
            require(e.edge >= WMSZ_LEFT && e.edge <= WMSZ_BOTTOMRIGHT);
            [[fallthrough]];
        case replay::Action::Resize:
            require(e.width >= 1 && e.width <= 32767 && e.height >= 1 && e.height <= 32767);
            break;
        case replay::Action::Snap:
            require(!e.path.empty() && e.path.find_first_of(" \t\n\v\f\r#") == std::string::npos);
            break;
        default: break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t lines = 0;
    for (const char c : text) lines += c == '\n';
    if (!text.empty() && text.back() != '\n') ++lines;  // a last line without its break

    std::istringstream in(text);
    const auto parsed = replay::parseScript(in, kName);
    if (const auto* refusal = std::get_if<std::string>(&parsed))
        checkRefusal(*refusal, lines);
    else
        checkScript(std::get<replay::Script>(parsed), lines);

    // The same bytes read again give the same answer.
    std::istringstream again(text);
    const auto reread = replay::parseScript(again, kName);
    require(reread.index() == parsed.index());
    if (const auto* script = std::get_if<replay::Script>(&parsed))
        require(std::get<replay::Script>(reread).events.size() == script->events.size());
    return 0;
}
