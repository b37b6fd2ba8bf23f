// The initials entry after a game: who qualifies, the letter cycle, the cursor, and when to leave.
#include "screens/InitialsEntry.h"

#include "app/Clock.h"
#include "game/GameState.h"

namespace {

constexpr std::uint64_t kLetterSteps = 27;  // 'A'..'Z' then the space
constexpr std::uint64_t kSpaceIndex = 26;
constexpr std::uint64_t kStepUp = 1;
constexpr std::uint64_t kStepDown = 26;     // one back round the 27-step cycle
constexpr std::int32_t kSlots = 3;
constexpr double kNanosecondsPerSecond = 1e9;

wchar_t letterOf(std::uint64_t index)
{
    return index < kSpaceIndex ? static_cast<wchar_t>(L'A' + index) : L' ';
}

// The cycle index of a character: anything that is not a capital letter reads as the space.
std::uint64_t indexOf(wchar_t character)
{
    const auto index = static_cast<std::uint64_t>(static_cast<std::int64_t>(character) - L'A');
    return index > 25 ? kSpaceIndex : index;
}

}  // namespace

void InitialsEntry::begin()
{
    GameState& game = GameState::instance();
    entryVisible = false;
    confirmed = false;
    now = 0;
    cursorSlot = 0;
    inputEnabled = 0;
    // The threshold is the table's last score as read for display (0 for an empty table).
    std::wstring unusedName;
    std::uint32_t threshold = 0;
    game.highScores.getEntry(-1, unusedName, threshold);
    finalScore = game.level.score;
    qualifies = finalScore > threshold;  // an equal score does not qualify
    letters = L"AAA";
    letterIndex = 0;
}

void InitialsEntry::handleInput(const InputEvent& event)
{
    if (inputEnabled != 1) return;

    // Down wins over Up when both are held.
    const std::uint64_t step = isDown(event.down) ? kStepDown : isDown(event.up) ? kStepUp : 0;
    if (step != 0) {
        const std::int64_t clock = nowNanoseconds();
        if (static_cast<double>(clock - lastChangeNs) / kNanosecondsPerSecond > repeatInterval) {
            lastChangeNs = clock;
            letterIndex = (letterIndex + step) % kLetterSteps;
            if (cursorSlot >= 0 && static_cast<std::size_t>(cursorSlot) < letters.size())
                letters[static_cast<std::size_t>(cursorSlot)] = letterOf(letterIndex);
        }
    }

    const auto takeIndexUnderCursor = [this] {
        const auto slot = static_cast<std::size_t>(cursorSlot);
        letterIndex = slot < letters.size() ? indexOf(letters[slot]) : 0;
    };
    if (event.left == KeyState::Pressed) {
        cursorSlot = (cursorSlot + 2) % kSlots;
        takeIndexUnderCursor();
    } else if (event.right == KeyState::Pressed) {
        cursorSlot = (cursorSlot + 1) % kSlots;
        takeIndexUnderCursor();
    } else if (event.enter == KeyState::Pressed) {
        leaveAt = now + showTime;
        confirmed = true;
        inputEnabled = 0;
        GameState::instance().highScores.insert(letters, finalScore);
    }
}

void InitialsEntry::update(double elapsed)
{
    now = elapsed;
    bool leave = false;
    if (!qualifies) {
        leave = now > showTime;
    } else if (!confirmed) {
        if (now > entryDelay) {
            entryVisible = true;
            inputEnabled = 1;
        }
    } else {
        leave = now > leaveAt;
    }
    // Back to the title; this destroys the game-over screen whose update called us.
    if (leave) GameState::instance().setMode(GameMode::Title, false);
}
