// Hours of play by a random player: seeded key presses, holds and releases of the nine keys and
// of others, and the application losing and regaining activation, drive the whole game on the
// headless backend. After every pass the mode machine must be in shape, and the heap must not
// grow from one hour to the next.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's count of bytes allocated and not yet freed.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include "battle/LevelDoneScreen.h"
#include "battle/LevelScreen.h"
#include "battle/LevelStartScreen.h"
#include "game/GameState.h"
#include "platform/headless/audio_control.h"
#include "screens/GameOverScreen.h"
#include "screens/HeadlessRun.h"
#include "screens/HighScoreScreen.h"
#include "screens/MenuScreen.h"
#include "screens/TitleScreen.h"

namespace {

namespace hl = platform::headless;

constexpr int kFps = 15;                        // a coarse display: three hours in fewer passes
constexpr std::int64_t kPassesPerHour = 3600LL * kFps;
constexpr int kHours = 3;
constexpr std::uint32_t kPlayerSeed = 20261220;  // the random player's choices
constexpr std::int64_t kGameSeed = 1234567;      // the calendar time the game seeds itself with

constexpr int kDrawEvery = 15;                  // one drawn frame a second; the rest present empty

// Bytes the program holds on its heap now, less the backend's own record of every frame's timing
// (kept for timing runs, it grows by one entry per present).
std::size_t liveHeapBytes()
{
#if defined(__SANITIZE_ADDRESS__)
    const std::size_t live = __sanitizer_get_current_allocated_bytes();
#else
    const std::size_t live = mallinfo2().uordblks;
#endif
    return live - hl::frameTimings().capacity() * sizeof(hl::FrameTiming);
}

template <typename Screen>
bool is(const ScreenBase* screen)
{
    return dynamic_cast<const Screen*>(screen) != nullptr;
}

// "" while the mode machine holds its invariants, else what is wrong.
std::string checkInvariants(const GameState& game)
{
    const ScreenBase* current = game.currentScreen.get();
    const std::size_t stacked = game.screens.size();
    const std::size_t saved = game.modes.size();
    const auto stackedIs = [&game](std::size_t i, auto probe) { return i < game.screens.size() && probe(game.screens[i].get()); };
    switch (game.mode) {
    case GameMode::Title:
        if (is<TitleScreen>(current) && stacked == 0 && saved == 0) break;
        if (is<HighScoreScreen>(current) && stacked == 1 && stackedIs(0, is<TitleScreen>) && saved == 0) break;
        return "title mode without the title or its table";
    case GameMode::Playing:
        if (!is<LevelScreen>(current) || stacked != 0 || saved != 0) return "battle mode out of shape";
        break;
    case GameMode::LevelStart:
        if (!is<LevelStartScreen>(current) || stacked != 1 || !stackedIs(0, is<LevelScreen>) || saved != 0)
            return "announcement out of shape";
        break;
    case GameMode::LevelDone:
        if (!is<LevelDoneScreen>(current) || stacked != 1 || !stackedIs(0, is<LevelScreen>) || saved != 0)
            return "tally out of shape";
        break;
    case GameMode::GameOver:
        if (!is<GameOverScreen>(current) || stacked != 0 || saved != 0) return "game over out of shape";
        break;
    case GameMode::Menu:
        if (!is<MenuScreen>(current) || stacked < 1 || stacked > 2 || saved != 1) return "menu out of shape";
        break;
    default:
        return "a transient mode between passes";
    }
    const LevelState& level = game.level;
    if (!(level.cursorX >= 0 && level.cursorX <= 1 && level.cursorY >= 0 && level.cursorY <= 1))
        return "the cursor left the screen";
    for (std::int32_t a : level.ammo)
        if (a < 0) return "negative ammunition";
    return "";
}

// The random player. At most one message every other pass, so the queue stays drained and the
// mode seen when choosing is the mode the message meets; the two ways out of the program
// (Escape on the title, "QUIT" in the menu) are never chosen, everything else is.
class RandomPlayer {
public:
    explicit RandomPlayer(std::uint32_t seed) : random_(seed) {}

    // The last messages posted, with the mode they were chosen in, for a failure's story.
    std::vector<std::string> recent;

    void note(const GameState& game, const std::string& what)
    {
        recent.push_back(std::to_string(static_cast<int>(game.mode)) + ":" + what);
        if (recent.size() > 12) recent.erase(recent.begin());
    }

    void onPass(const GameState& game)
    {
        if (pendingEscapeUp_) {
            pendingEscapeUp_ = false;
            hl::postKeyUp(VK_ESCAPE);
            note(game, "esc up");
            quiet_ = 0;
            return;
        }
        if (++quiet_ < 2 || !chance(0.35)) return;
        quiet_ = 0;

        const int kind = pick(100);
        if (kind < 3) {
            active_ = !active_;
            hl::postActivation(active_);
            note(game, active_ ? "activate" : "deactivate");
        } else if (kind < 5) {
            const int key = otherKeys()[pick(otherKeys().size())];
            hl::postKeyDown(key, true);
            hl::postKeyUp(key, true);
            note(game, "syskey " + std::to_string(key));
        } else if (kind < 55 && !held_.empty() && chance(0.6)) {
            const std::size_t i = pick(held_.size());
            hl::postKeyUp(held_[i]);
            note(game, "up " + std::to_string(held_[i]));
            held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            const bool gameKey = chance(0.85);
            const int key = gameKey ? gameKeys()[pick(gameKeys().size())] : otherKeys()[pick(otherKeys().size())];
            if (key == VK_ESCAPE) {
                // Only tapped, and only where it opens or closes the menu.
                const GameMode m = game.mode;
                if (m == GameMode::Playing || m == GameMode::LevelStart || m == GameMode::LevelDone ||
                    m == GameMode::Menu) {
                    hl::postKeyDown(VK_ESCAPE);
                    note(game, "esc down");
                    pendingEscapeUp_ = true;
                }
                return;
            }
            // Enter in the menu acts after the selection moves for a held Up or Down in the same event.
            const bool steering = isHeld(VK_UP) || isHeld(VK_DOWN);
            if (key == VK_RETURN && game.mode == GameMode::Menu && (game.menu.selected == 2 || steering)) return;
            hl::postKeyDown(key);  // a key already down repeats, as auto-repeat does
            note(game, "down " + std::to_string(key) + " sel " + std::to_string(game.menu.selected));
            if (std::find(held_.begin(), held_.end(), key) == held_.end()) held_.push_back(key);
        }
    }

private:
    bool isHeld(int key) const { return std::find(held_.begin(), held_.end(), key) != held_.end(); }
    static const std::vector<int>& gameKeys()
    {
        static const std::vector<int> keys = {'1', '2', '3', VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_RETURN, VK_ESCAPE};
        return keys;
    }
    static const std::vector<int>& otherKeys()
    {
        static const std::vector<int> keys = {'A', 'Z', '0', '4', VK_SPACE, VK_TAB, VK_SHIFT, VK_CONTROL, 0x61 /* KP1 */, 200};
        return keys;
    }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
    std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }

    std::mt19937 random_;
    std::vector<int> held_;
    bool active_ = true;
    bool pendingEscapeUp_ = false;
    int quiet_ = 0;
};

struct LongRun {
    int exitCode = -1;
    std::int64_t passes = 0;
    std::int64_t violations = 0;
    std::string firstViolation;
    std::vector<std::size_t> heapAtHour;  // live heap bytes at the end of each hour
    std::int64_t games = 0;
    std::int64_t tallies = 0;
    std::int64_t menus = 0;
    std::string lastActions;
};

const LongRun& longRun()
{
    static const LongRun once = [] {
        LongRun r;
        hl::Settings settings;
        settings.fps = kFps;
        settings.calendarSeconds = kGameSeed;
        hl::configure(settings);
        hl::setDrawEvery(kDrawEvery);
        RandomPlayer player(kPlayerSeed);
        GameMode lastMode = GameMode::Title;
        headlessrun::Script script;
        const double hours = static_cast<double>(kHours) * 3600.0;
        r.exitCode = script.run(hours, [&](std::int64_t pass) {
            GameState& game = GameState::instance();
            if (pass == 1) hl::resizeClient(64, 36);  // a small frame: hours of drawing stay quick
            r.passes = pass;
            if (pass > 1) {
                const std::string problem = checkInvariants(game);
                if (!problem.empty() && r.violations++ == 0)
                    r.firstViolation = problem + " at pass " + std::to_string(pass);
            }
            if (game.mode != lastMode) {
                if (game.mode == GameMode::LevelStart && lastMode == GameMode::Title) ++r.games;
                if (game.mode == GameMode::LevelDone) ++r.tallies;
                if (game.mode == GameMode::Menu) ++r.menus;
                lastMode = game.mode;
            }
            hl::takeStartedSounds();  // the backend's list of started sounds, read as a replay would
            if (pass > 0 && pass % kPassesPerHour == 0) r.heapAtHour.push_back(liveHeapBytes());
            player.onPass(game);
        });
        for (const std::string& action : player.recent) r.lastActions += action + "; ";
        return r;
    }();
    return once;
}

}  // namespace

TEST(RandomLongRun, PlaysForHoursWithTheModeMachineInShapeAfterEveryPass)
{
    const LongRun& r = longRun();
    EXPECT_EQ(0, r.exitCode);
    EXPECT_GE(r.passes, kHours * kPassesPerHour) << "the program ended early after " << r.lastActions;
    EXPECT_EQ(0, r.violations) << r.firstViolation;
    std::printf("%lld passes, %lld games, %lld tallies, %lld menus\n", static_cast<long long>(r.passes),
                static_cast<long long>(r.games), static_cast<long long>(r.tallies), static_cast<long long>(r.menus));
    // The random player really played: games, tallies and menus, not just the title.
    EXPECT_GT(r.games, 10);
    EXPECT_GT(r.tallies, 3);
    EXPECT_GT(r.menus, 10);
}

TEST(RandomLongRun, HeapDoesNotGrowFromOneHourToTheNext)
{
    const LongRun& r = longRun();
    ASSERT_EQ(static_cast<std::size_t>(kHours), r.heapAtHour.size());
    constexpr std::size_t kSlack = 512 * 1024;  // vectors reaching a longer wave's size, the table's names
    for (std::size_t h = 1; h < r.heapAtHour.size(); ++h)
        EXPECT_LE(r.heapAtHour[h], r.heapAtHour[h - 1] + kSlack)
            << "hour " << h << ": " << r.heapAtHour[h - 1] << " -> " << r.heapAtHour[h] << " bytes";
}
