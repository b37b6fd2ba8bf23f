// The window target draws only the bands of a frame whose shapes differ from what its memory holds
// already, and tells the backend which rows differ from the frame it presented before. One whole
// game, played on the virtual clock through resizes, a sizing drag, a lost device, passes left
// undrawn, memory overwritten behind the target's back, the pause menu over the battle and a small
// window whose trail heads go through Cairo, shows that neither saves a pixel of work it must not:
// every band a frame leaves as it was is drawn again apart and must match what it left (every
// other band is drawn as a full redraw draws it), and every row a frame says is unchanged must
// equal that row of the frame presented before.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "game/GameState.h"
#include "platform/cairo/inspect/Inspect.h"
#include "screens/HeadlessRun.h"

namespace {

namespace hl = platform::headless;

struct Played {
    int exitCode = -1;
    platform::cairo::SkippedBands bands;
    hl::ChangedRowsCheck rows;
    std::int64_t lostPresents = 0;
    std::set<std::string> screens;  // every screen that was current while a frame was drawn
    // The cross-hair before the shots, after the hold of Left and after the hold of Up.
    std::vector<std::pair<float, float>> cursor;
};

const Played& played()
{
    static const Played once = [] {
        Played p;
        hl::checkChangedRows(true);
        headlessrun::Script s;
        // The title and the table stand still; the window changes size under them.
        s.at(1.5, [] { hl::resizeClient(960, 540); });
        s.at(2.5, [] { hl::dragSizing(WMSZ_RIGHT, 1100, 540); });
        s.at(3.5, [] { hl::resizeClient(1280, 720); });
        s.at(6.0, [] { hl::fillFramesWith(0x01FF00FFu); });  // memory the target cannot trust
        s.at(6.1, [] { hl::fillFramesWith(std::nullopt); });
        s.at(7.0, [] { hl::setDrawEvery(3); });
        s.at(8.0, [] { hl::setDrawEvery(1); });
        // A battle: shots, the pause menu over it, a lost device, a small window, and back.
        s.tap(11.0, VK_RETURN);
        s.at(11.5, [] {
            // A first wave that the cities survive (only the missile aimed at the left base comes),
            // so that its tally follows; the later ones end the game.
            std::erase_if(GameState::instance().level.missiles, [](const Missile& m) { return m.target != 0; });
        });
        // Shots from every base while the cross-hair moves left and then up, so that they go to
        // places of their own.
        for (int i = 0; i < 6; ++i) s.tap(14.0 + 0.4 * i, '1' + i % 3);
        s.hold(14.0, VK_LEFT, 0.8);
        s.hold(15.0, VK_UP, 0.6);
        const auto noteCursor = [&p] {
            const LevelState& level = GameState::instance().level;
            p.cursor.emplace_back(level.cursorX, level.cursorY);
        };
        for (const double seconds : {13.9, 14.9, 15.7}) s.at(seconds, noteCursor);
        s.tap(16.0, VK_ESCAPE);
        s.tap(17.0, VK_ESCAPE);
        s.at(18.0, [] { hl::loseDeviceOnNextPresent(); });
        s.at(19.0, [] { hl::resizeClient(640, 360); });  // trail heads smaller than a pixel: through Cairo
        for (int i = 0; i < 6; ++i) s.tap(19.5 + 0.3 * i, '1' + i % 3);
        s.at(22.0, [] { hl::resizeClient(1280, 720); });
        const auto everyPass = [&p](std::int64_t) {
            if (const auto& screen = GameState::instance().currentScreen) p.screens.insert(typeid(*screen).name());
            p.bands += platform::cairo::checkLastFrame(GameState::instance().renderer.renderTarget);
        };
        p.exitCode = s.run(100.0, everyPass);
        p.rows = hl::changedRowsCheck();
        p.lostPresents = hl::lostPresentCount();
        return p;
    }();
    return once;
}

TEST(TrackedFrames, GameRunsThroughEveryKindOfFrame)
{
    EXPECT_EQ(0, played().exitCode);
    EXPECT_EQ(1, played().lostPresents);
    EXPECT_EQ(7u, played().screens.size());  // title, table, announcement, battle, menu, tally, game over
}

// The keys are held for as long as the script says: the cross-hair travels while they are down.
TEST(TrackedFrames, HeldKeysMoveTheCrossHairWhileTheShotsGo)
{
    const auto& cursor = played().cursor;
    ASSERT_EQ(3u, cursor.size());
    EXPECT_GT(cursor[0].first - cursor[1].first, 0.05f) << "Left held for 0.8 s";
    EXPECT_EQ(cursor[1].second, cursor[0].second);
    EXPECT_GT(cursor[1].second - cursor[2].second, 0.05f) << "Up held for 0.6 s";
    EXPECT_EQ(cursor[2].first, cursor[1].first);
}

TEST(TrackedFrames, BandsLeftAsTheyWereMatchTheirDrawingAgain)
{
    const platform::cairo::SkippedBands& bands = played().bands;
    EXPECT_GT(bands.frames, 5000);
    EXPECT_GT(bands.skipped, bands.drawn);  // most of a game's frame stands still
    EXPECT_GT(bands.drawn, 10000);
    EXPECT_GT(bands.throughCairo, 20);  // blasts while they are smaller than a pixel
    EXPECT_EQ(0, bands.wrong);
}

TEST(TrackedFrames, RowsSaidUnchangedAreUnchanged)
{
    const hl::ChangedRowsCheck& rows = played().rows;
    EXPECT_GT(rows.frames, 5000);
    EXPECT_GT(rows.unchangedRows, 1000000);
    EXPECT_EQ(0, rows.wrong);
}

}  // namespace
