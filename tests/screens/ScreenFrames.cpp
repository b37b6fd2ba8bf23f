// The seven screens as the player sees them: one game played on the virtual clock, its frames
// checked cell by cell for the texts, colours and sizes each screen draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <typeinfo>

#include "battle/LevelDoneScreen.h"
#include "game/GameState.h"
#include "screens/FrameProbe.h"
#include "screens/GameOverScreen.h"
#include "screens/HeadlessRun.h"

using namespace frameprobe;

namespace {

constexpr int kFire1 = '1';
constexpr int kFire2 = '2';
constexpr float kBaseWidth = 1.0f / 9.0f;
constexpr float kCell24 = 0.0234375f;
constexpr float kCell12 = 0.046875f;

// What the game showed, and what it held, at the moments the tests look at.
struct Recorded {
    std::map<std::string, Image> frames;
    LevelState battleAtBlast;          // the battle model behind the "blast" frame
    LevelState battleAtTallyCount;     // and behind the two tally frames
    std::int32_t tallyMissilesCounted = -1;
    std::int32_t tallyMissileBonus = -1;
    std::int32_t tallyCityBonus = -1;
    std::uint32_t citiesAtLevel2 = 0;
    Interceptor flying{};  // the first one in the air, behind the "interceptor" frame
    int trailBrushNotBlue = 0;
    int passesChecked = 0;
    std::set<std::string> screensCheckedWhole;  // screens whose frames were checked for memory left undrawn
    int framesNotWhole = 0;
    std::uint32_t finalScore = 0;
    std::vector<std::wstring> namesAfter;
    std::vector<std::uint32_t> scoresAfter;
    bool titleAfterEntry = false;
    int exitCode = -1;
};

Image lastImage()
{
    const auto& frame = platform::headless::lastFrame();
    return frame ? fromFrame(*frame) : Image{};
}

GameState& game() { return GameState::instance(); }

template <typename Screen>
const Screen* current()
{
    return dynamic_cast<const Screen*>(game().currentScreen.get());
}

double elapsedOfCurrent() { return game().currentScreen ? game().currentScreen->elapsedSeconds : -1; }

// Writes the frames when VANTOREL_FRAMES_DIR names a folder, for looking at them.
void keepForLooking(const Recorded& r)
{
    const char* folder = std::getenv("VANTOREL_FRAMES_DIR");
    if (folder == nullptr) return;
    for (const auto& [name, image] : r.frames) {
        const platform::headless::Frame frame{image.width, image.height, image.pixels, 0};
        platform::headless::writePng(frame, std::string(folder) + "/" + name + ".png");
    }
}

const Recorded& recorded()
{
    static const Recorded once = [] {
        Recorded r;
        headlessrun::Script s;
        const auto snap = [&r](const char* name) { return [&r, name] { r.frames[name] = lastImage(); }; };

        // Title, then the high-score table laid over it after 5 s, then the title again.
        s.at(1.0, snap("title"));
        s.at(5.25, snap("scores_early"));  // the table has been up for about 0.22 s
        s.at(7.0, snap("scores"));

        // A game: the announcement, the battle before and after firing, the menu over it.
        s.tap(11.0, VK_RETURN);
        s.at(11.5, [&r] {
            r.frames["level_start"] = lastImage();
            // A short first wave that the cities survive: only the missile aimed at the left base comes.
            auto& missiles = game().level.missiles;
            std::erase_if(missiles, [](const Missile& m) { return m.target != 0; });
        });
        s.at(12.9, snap("battle_ready"));
        for (int i = 0; i < 7; ++i) s.tap(13.0 + 0.05 * i, kFire1);  // the left base keeps 3: LOW
        s.tap(13.4, kFire2);
        s.when([] { return game().mode == GameMode::Playing && !game().level.blasts.empty() &&
                           game().level.blasts.front().radius > 0.04f; },
               [&r] {
                   r.frames["blast"] = lastImage();
                   r.battleAtBlast.ammo[0] = game().level.ammo[0];
                   r.battleAtBlast.blasts = game().level.blasts;
                   r.battleAtBlast.missiles = game().level.missiles;
                   r.battleAtBlast.citiesAlive = game().level.citiesAlive;
                   r.battleAtBlast.score = game().level.score;
               });
        s.when([] {
            const auto& flying = game().level.interceptors;
            return game().mode == GameMode::Playing && !flying.empty() && flying.front().y < flying.front().startY - 0.15f;
        },
               [&r] {
                   r.frames["interceptor"] = lastImage();
                   r.flying = game().level.interceptors.front();
               });
        s.when([] { return game().mode == GameMode::Playing && game().level.ammo[0] == 0 && game().level.running; },
               snap("base_hit"));
        s.when([] { return game().mode == GameMode::Playing && game().level.clock > 3.0; },
               [&s] { s.tapNow(VK_ESCAPE); });
        s.when([] { return game().mode == GameMode::Menu && elapsedOfCurrent() > 0.3; },
               [&r, &s] {
                   r.frames["menu"] = lastImage();
                   s.tapNow(VK_ESCAPE);
               });

        // The tally of the first level: counting interceptors, then cities.
        s.when([] { return current<LevelDoneScreen>() != nullptr && current<LevelDoneScreen>()->missilesCounted >= 2 &&
                           !current<LevelDoneScreen>()->missilesDone; },
               [&r] {
                   r.frames["tally_missiles"] = lastImage();
                   const LevelDoneScreen* tally = current<LevelDoneScreen>();
                   r.tallyMissilesCounted = tally->missilesCounted;
                   r.tallyMissileBonus = tally->missileBonus;
                   r.battleAtTallyCount.ammo[0] = game().level.ammo[0];
                   r.battleAtTallyCount.ammo[1] = game().level.ammo[1];
                   r.battleAtTallyCount.ammo[2] = game().level.ammo[2];
                   // A losing game from here: only the rightmost city stands for level 2, and the
                   // score has passed 10000, so the hold grants a bonus city, and it enters the table.
                   game().level.citiesAtWaveStart = 0x01;
                   game().level.score += 10000;
                   // And the next level is the last one, worth 50 times the points.
                   game().level.levelIndex = 98;
               });
        s.when([] { return current<LevelDoneScreen>() != nullptr && current<LevelDoneScreen>()->citiesCounted >= 1; },
               [&r] {
                   r.frames["tally_cities"] = lastImage();
                   r.tallyCityBonus = current<LevelDoneScreen>()->cityBonus;
               });

        s.when([] { return current<LevelDoneScreen>() != nullptr && current<LevelDoneScreen>()->bonusCityShown; },
               snap("tally_bonus"));
        s.when([&r] { return r.tallyCityBonus >= 0 && game().mode == GameMode::LevelStart; },
               [&r] { r.citiesAtLevel2 = game().level.citiesAlive; });
        s.when([] { return game().mode == GameMode::LevelStart && game().level.levelIndex == 99 && elapsedOfCurrent() > 0.3; },
               snap("level_start_50"));

        // Game over: the disc, then the entry; "B A" is entered and stored.
        const auto overFor = [](double seconds) {
            return [seconds] { return current<GameOverScreen>() != nullptr && elapsedOfCurrent() >= seconds; };
        };
        s.when(overFor(1.0), snap("over_disc"));
        s.when(overFor(2.3), [&s] { s.tapNow(VK_UP); });
        s.when(overFor(2.6), [&s] { s.tapNow(VK_RIGHT); });
        s.when(overFor(2.9), [&s] { s.tapNow(VK_DOWN); });
        s.when(overFor(3.05), snap("over_entry"));
        s.when(overFor(3.2), [&s, &r] {
            r.finalScore = game().initials.finalScore;
            s.tapNow(VK_RETURN);
        });
        s.when(overFor(3.6), snap("over_confirmed"));
        s.when([] { return game().initials.confirmed && current<GameOverScreen>() == nullptr; },
               [&r] {
                   r.titleAfterEntry = game().mode == GameMode::Title && game().currentScreen != nullptr;
                   r.namesAfter = game().highScores.names;
                   r.scoresAfter = game().highScores.scores;
               });
        s.when([&r] { return r.titleAfterEntry && game().mode == GameMode::Title && elapsedOfCurrent() > 1.2 &&
                             game().currentScreen && !game().screens.empty(); },
               snap("scores_after"));
        s.when([&r] { return r.frames.count("scores_after") != 0; }, [] { platform::headless::postClose(); });

        // Every render that turns the trail brush red turns it blue again before the frame ends.
        // And every frame is drawn whole: four times a second the memory of the next frame is filled
        // with a value no drawing makes, and the frame must not show it anywhere.
        static constexpr std::uint32_t kUndrawn = 0x01FF00FFu;  // red above its alpha: no premultiplied colour
        const auto checkEveryPass = [&r](std::int64_t pass) {
            const auto& shown = platform::headless::lastFrame();
            if (pass % 15 == 1 && shown && shown->pass == pass - 1 && shown->width > 0) {
                if (std::find(shown->pixels.begin(), shown->pixels.end(), kUndrawn) != shown->pixels.end())
                    ++r.framesNotWhole;
                if (game().currentScreen) r.screensCheckedWhole.insert(typeid(*game().currentScreen).name());
            }
            platform::headless::fillFramesWith(pass % 15 == 0 ? std::optional(kUndrawn) : std::nullopt);

            auto& brushes = game().renderer.brushes;
            if (brushes.size() < 4 || brushes[3] == nullptr) return;
            const D2D1_COLOR_F c = brushes[3]->GetColor();
            if (!(c.r == 0 && c.g == 0 && c.b == 1 && c.a == 1)) ++r.trailBrushNotBlue;
            ++r.passesChecked;
        };
        r.exitCode = s.run(240.0, checkEveryPass);
        keepForLooking(r);
        return r;
    }();
    return once;
}

const Image& frame(const char* name)
{
    static const Image none;
    const auto& frames = recorded().frames;
    const auto it = frames.find(name);
    return it == frames.end() ? none : it->second;
}

bool has(const char* name) { return recorded().frames.count(name) != 0 && frame(name).width == 1280; }

}  // namespace

TEST(ScreenFrames, GamePlaysThroughAndEndsCleanly)
{
    EXPECT_EQ(0, recorded().exitCode);
    for (const char* name : {"title", "scores_early", "scores", "level_start", "battle_ready", "blast", "interceptor", "menu", "base_hit",
                             "tally_missiles", "tally_cities", "tally_bonus", "level_start_50", "over_disc", "over_entry", "over_confirmed",
                             "scores_after"})
        EXPECT_TRUE(has(name)) << name << " was never shown";
}

TEST(ScreenFrames, TrailBrushIsBlueAfterEveryFrame)
{
    EXPECT_GT(recorded().passesChecked, 1000);
    EXPECT_EQ(0, recorded().trailBrushNotBlue);
}

TEST(ScreenFrames, EveryScreenDrawsItsWholeFrame)
{
    // Title, high scores, level start, battle, menu, tally, game over.
    EXPECT_EQ(recorded().screensCheckedWhole.size(), 7u);
    EXPECT_EQ(0, recorded().framesNotWhole);
}

TEST(ScreenFrames, TitleShowsThreeCentredRedLinesAtTheirSizes)
{
    ASSERT_TRUE(has("title"));
    const Image& image = frame("title");
    EXPECT_EQ("", checkLine(image, L"2018 QUELLMARK:", centred(16, 15), 0.2f, 16, Ink::Red));
    EXPECT_EQ("", checkLine(image, L"VANTOREL DEMO", centred(12, 13), 0.4f, 12, Ink::Red));
    EXPECT_EQ("", checkLine(image, L"PRESS ENTER", centred(24, 11), 0.8f, 24, Ink::Red));
    // The cells either side of a line stay empty.
    EXPECT_TRUE(blank(image, cell(image, centred(24, 11), 0.8f, 24, -1)));
    EXPECT_TRUE(blank(image, cell(image, centred(24, 11), 0.8f, 24, 11)));
    // Line 2's cells are 1/12 of the height, line 3's 1/24: the glyphs are about twice as tall.
    const int tall = inkHeight(image, wholeCell(image, centred(12, 13), 0.4f, 12, 0), Ink::Red);
    const int small = inkHeight(image, wholeCell(image, centred(24, 11), 0.8f, 24, 0), Ink::Red);
    EXPECT_GT(tall, 30);
    EXPECT_LT(small, 30);
    EXPECT_NEAR(static_cast<double>(tall) / small, 2.0, 0.35);
}

TEST(ScreenFrames, HighScoreRowsAppearATenthOfASecondApart)
{
    ASSERT_TRUE(has("scores_early"));
    const Image& image = frame("scores_early");
    const float rowStep = 0.083333336f;
    EXPECT_EQ("", checkLine(image, L"AAA", 0.21875f, 0.15f + 2 * rowStep, 12, Ink::White));
    EXPECT_TRUE(blank(image, cell(image, 0.21875f, 0.15f + 3 * rowStep, 12, 0))) << "row 3 is up too early";
}

TEST(ScreenFrames, HighScoreTableWithRightAlignedScoresAndTheFooter)
{
    ASSERT_TRUE(has("scores"));
    const Image& image = frame("scores");
    EXPECT_EQ("", checkLine(image, L"HIGH SCORES:", 0.21875f, 0.05f, 12, Ink::Red));
    const float rowStep = 0.083333336f;
    for (int i = 0; i < 8; ++i) {
        const float y = 0.15f + static_cast<float>(i) * rowStep;
        EXPECT_EQ("", checkLine(image, L"AAA", 0.21875f, y, 12, Ink::White)) << "row " << i;
        const std::wstring score = std::to_wstring(5000 - 500 * i);
        const std::wstring padded = std::wstring(7 - score.size(), L' ') + score;
        EXPECT_EQ("", checkLine(image, padded, 0.4296875f, y, 12, Ink::White)) << "row " << i;
    }
    // "BONUS CITY EVERY 10000 POINTS", one centred line of 29 cells: words red, the number white.
    const float x0 = centred(24, 29);
    EXPECT_EQ("", checkLine(image, L"BONUS CITY EVERY", x0, 0.9f, 24, Ink::Red));
    EXPECT_EQ("", checkLine(image, L"10000", x0 + 17 * kCell24, 0.9f, 24, Ink::White));
    EXPECT_EQ("", checkLine(image, L"POINTS", x0 + 23 * kCell24, 0.9f, 24, Ink::Red));
    EXPECT_EQ(0, count(image, cell(image, x0, 0.9f, 24, 16), Ink::White));
}

TEST(ScreenFrames, LevelStartAnnouncesOverTheStillBattleWithoutCursor)
{
    ASSERT_TRUE(has("level_start"));
    const Image& image = frame("level_start");
    const float x1 = centred(24, 8);
    EXPECT_EQ("", checkLine(image, L"PLAYER", x1, 0.3f, 24, Ink::Blue));
    EXPECT_EQ("", checkLine(image, L"1", x1 + 7 * kCell24, 0.3f, 24, Ink::Red));
    EXPECT_TRUE(blank(image, cell(image, x1, 0.3f, 24, 6)));
    const float x2 = centred(24, 10);  // multiplier 1: centred as 10 characters
    EXPECT_EQ("", checkLine(image, L"1", x2, 0.4f, 24, Ink::Red));
    EXPECT_EQ("", checkLine(image, L"X POINTS", x2 + 2 * kCell24, 0.4f, 24, Ink::Blue));
    EXPECT_TRUE(blank(image, cell(image, x2, 0.4f, 24, 1)));
    EXPECT_EQ("", checkLine(image, L"DEFEND CITIES", centred(24, 13), 0.6f, 24, Ink::Blue));
    // The battle beneath: ground, the scores, and no cursor at the centre.
    EXPECT_GT(count(image, Box{0.3f, 0.95f, 0.4f, 0.04f}, Ink::Yellow), 1000);
    EXPECT_EQ("", checkLine(image, L"      0", 0, 0, 24, Ink::White));
    EXPECT_EQ("", checkLine(image, L"5000", centred(24, 4), 0, 24, Ink::White));
    EXPECT_TRUE(blank(image, Box{0.49f, 0.48f, 0.02f, 0.04f}));
}

TEST(ScreenFrames, TwoDigitMultiplierIsCentredWithTheWords)
{
    ASSERT_TRUE(has("level_start_50"));
    const Image& image = frame("level_start_50");
    const float x2 = centred(24, 11);  // "50", a blank cell, "X POINTS"
    EXPECT_EQ("", checkLine(image, L"50", x2, 0.4f, 24, Ink::Red));
    EXPECT_TRUE(blank(image, cell(image, x2, 0.4f, 24, 2)));
    EXPECT_EQ("", checkLine(image, L"X POINTS", x2 + 3 * kCell24, 0.4f, 24, Ink::Blue));
    EXPECT_TRUE(blank(image, cell(image, x2, 0.4f, 24, -1)));
}

TEST(ScreenFrames, BattleShowsGroundBasesStacksCitiesScoresAndCursor)
{
    ASSERT_TRUE(has("battle_ready"));
    const Image& image = frame("battle_ready");
    // Ground band from 0.9 down, in yellow; the base mounds above it.
    EXPECT_GT(count(image, Box{0, 0.905f, 1, 0.09f}, Ink::Yellow), 50000);
    EXPECT_GT(count(image, Box{0, 0.8f, kBaseWidth, 0.1f}, Ink::Yellow), 200);
    EXPECT_EQ(0, count(image, Box{0, 0.7f, 1, 0.09f}, Ink::Yellow));
    // Three full stacks of blue icons and no label while each holds 10.
    for (float x : {kBaseWidth * 0.5f, 0.5f, 1 - kBaseWidth * 0.5f}) {
        EXPECT_GT(count(image, Box{x - 0.03f, 0.81f, 0.06f, 0.1f}, Ink::Blue), 100) << "stack at " << x;
        EXPECT_EQ(0, count(image, Box{x - 0.035f, 0.95f, 0.07f, 0.02f}, Ink::Blue)) << "label at " << x;
    }
    // Six cities, cyan fronts, standing on the ground.
    const float w = kBaseWidth;
    const float l2 = 0.5f - w * 0.5f - 1.0f / 12;
    const float l3 = w * 0.5f + 0.5f;
    const float l5 = 1 - w - 1.0f / 12;
    const float slots[6] = {w, (l2 + 1.0f / 12 + w) * 0.5f - 1.0f / 24, l2, l3, (l5 + 1.0f / 12 + l3) * 0.5f - 1.0f / 24, l5};
    for (float left : slots)
        EXPECT_GT(count(image, Box{left, 0.83f, 1.0f / 12, 0.065f}, Ink::Cyan), 50) << "city at " << left;
    // The score top left in 7 cells, the best score centred (the blank cells are checked before
    // any missile flies, on the announcement's frame).
    EXPECT_EQ("", checkLine(image, L"0", 6 * kCell24, 0, 24, Ink::White));
    EXPECT_EQ("", checkLine(image, L"5000", centred(24, 4), 0, 24, Ink::White));
    // The cursor: a white cross of 16 DIPs at the centre, nothing on its diagonals.
    for (int d : {-6, -3, 3, 6}) {
        EXPECT_TRUE(isInk(image.at(640 + d, 360), Ink::White)) << d;
        EXPECT_TRUE(isInk(image.at(640, 360 + d), Ink::White)) << d;
    }
    EXPECT_TRUE(isInk(image.at(640 + 10, 360), Ink::Black));
    EXPECT_TRUE(isInk(image.at(646, 366), Ink::Black));
}

TEST(ScreenFrames, BlastsTrailsAndTheLowLabel)
{
    ASSERT_TRUE(has("blast"));
    const Image& image = frame("blast");
    const LevelState& at = recorded().battleAtBlast;
    ASSERT_FALSE(at.blasts.empty());
    const Blast& blast = at.blasts.front();
    // White discs of radius × H, each with a thin black rim (several lie on one spot here).
    float largest = 0;
    for (const Blast& b : at.blasts)
        if (b.x == blast.x && b.y == blast.y) largest = std::max(largest, b.radius);
    const float rx = largest * 720 / 1280;
    const float ry = largest;
    const int white = count(image, Box{blast.x - rx, blast.y - ry, 2 * rx, 2 * ry}, Ink::White);
    const double area = 4.0 * (largest * 720) * (largest * 720);
    EXPECT_GT(white, area * 0.3) << "the disc is not mostly white";
    EXPECT_LT(white, area * 0.8) << "more than a disc is white";
    EXPECT_EQ(0, count(image, Box{blast.x + rx * 1.1f, blast.y - ry * 0.2f, rx * 0.5f, ry * 0.4f}, Ink::White));
    // The left base has 3 interceptors: "LOW" in blue, centred under it.
    ASSERT_EQ(3, at.ammo[0]);
    EXPECT_EQ("", checkLine(image, L"LOW", kBaseWidth * 0.5f - 0.03515625f, 0.93f, 24, Ink::Blue));
    // Every launched missile draws a red trail; look half way along the longest one.
    const Missile* longest = nullptr;
    for (const Missile& m : at.missiles)
        if (m.launched && (longest == nullptr || m.y > longest->y)) longest = &m;
    if (longest != nullptr && longest->y > 0.1f) {
        const float mx = (longest->startX + longest->x) * 0.5f;
        const float my = (longest->startY + longest->y) * 0.5f;
        EXPECT_GT(count(image, Box{mx - 0.004f, my - 0.007f, 0.008f, 0.014f}, Ink::Red), 0);
    }
}

TEST(ScreenFrames, InterceptorsFlyOnBlueTrailsToGreyAimMarks)
{
    ASSERT_TRUE(has("interceptor"));
    const Image& image = frame("interceptor");
    const Interceptor& i = recorded().flying;
    // Half way along the trail from the base to the head: blue.
    const float mx = (i.startX + i.x) * 0.5f;
    const float my = (i.startY + i.y) * 0.5f;
    EXPECT_GT(count(image, Box{mx - 0.004f, my - 0.007f, 0.008f, 0.014f}, Ink::Blue), 0);
    // The aim mark: a grey cross of diagonals 16 DIPs long over the target.
    const int tx = static_cast<int>(i.targetX * 1280);
    const int ty = static_cast<int>(i.targetY * 720);
    for (int d : {-6, -4, 4, 6}) {
        EXPECT_TRUE(isInk(image.at(tx + d, ty + d), Ink::Grey)) << d;
        EXPECT_TRUE(isInk(image.at(tx + d, ty - d), Ink::Grey)) << d;
    }
    EXPECT_FALSE(isInk(image.at(tx + 11, ty + 11), Ink::Grey));
}

TEST(ScreenFrames, HitBaseShowsOutAndNoIcons)
{
    ASSERT_TRUE(has("base_hit"));
    const Image& image = frame("base_hit");
    EXPECT_EQ("", checkLine(image, L"OUT", kBaseWidth * 0.5f - 0.03515625f, 0.93f, 24, Ink::Blue));
    EXPECT_EQ(0, count(image, Box{kBaseWidth * 0.5f - 0.03f, 0.81f, 0.06f, 0.09f}, Ink::Blue));
}

TEST(ScreenFrames, MenuOverTheFrozenBattleWithTheSelectedItemLarger)
{
    ASSERT_TRUE(has("menu"));
    const Image& image = frame("menu");
    const float step = 0.4375f / 2;
    EXPECT_EQ("", checkLine(image, L"RESUME", centred(16, 6), 0.25f, 16, Ink::White));
    EXPECT_EQ("", checkLine(image, L"TITLE SCREEN", centred(16, 12), 0.25f + step, 16, Ink::Red));
    EXPECT_EQ("", checkLine(image, L"QUIT", centred(16, 4), 0.25f + 2 * step, 16, Ink::Red));
    EXPECT_EQ(0, count(image, cell(image, centred(16, 6), 0.25f, 16, 0), Ink::Red));
    // The emphasised item is 10 % larger.
    const int selected = inkHeight(image, wholeCell(image, centred(16, 6), 0.25f - 0.005f, 16, 0), Ink::White);
    const int plain = inkHeight(image, wholeCell(image, centred(16, 12), 0.25f + step, 16, 0), Ink::Red);
    EXPECT_GT(selected, plain);
    // The battle beneath, without its cursor.
    EXPECT_GT(count(image, Box{0, 0.905f, 1, 0.09f}, Ink::Yellow), 50000);
}

TEST(ScreenFrames, TallyCountsInterceptorsThenShowsTheCities)
{
    ASSERT_TRUE(has("tally_missiles"));
    const Image& image = frame("tally_missiles");
    EXPECT_EQ("", checkLine(image, L"BONUS POINTS", centred(16, 12), 0.2f, 16, Ink::Blue));
    const std::wstring bonus = std::to_wstring(recorded().tallyMissileBonus);
    EXPECT_EQ("", checkLine(image, std::wstring(7 - bonus.size(), L' ') + bonus, 0.2859375f, 0.39583334f, 24, Ink::White));
    // One icon per counted interceptor, 1.25 icons apart from x = 0.5; none beyond.
    const float pitch = (1.0f / 90) * 1.25f;
    const int counted = recorded().tallyMissilesCounted;
    for (int i = 0; i < counted; ++i)
        EXPECT_GT(count(image, Box{0.5f + i * pitch, 0.4f, 1.0f / 90, 1.0f / 30}, Ink::Blue), 10) << "icon " << i;
    EXPECT_EQ(0, count(image, Box{0.5f + counted * pitch + 0.002f, 0.4f, 0.1f, 1.0f / 30}, Ink::Blue));
    // No city block yet, and no LOW/OUT label under the emptying stacks, though the hit left
    // base would be labelled during the wave.
    EXPECT_EQ(0, count(image, Box{0.5f, 0.5f, 0.25f, 0.2f}, Ink::Cyan));
    EXPECT_LE(recorded().battleAtTallyCount.ammo[0], 3);
    EXPECT_EQ(0, count(image, Box{0, 0.95f, 1, 0.015f}, Ink::Blue));
}

TEST(ScreenFrames, TallyCityBlockOnceTheInterceptorsAreCounted)
{
    ASSERT_TRUE(has("tally_cities"));
    const Image& image = frame("tally_cities");
    const std::wstring bonus = std::to_wstring(recorded().tallyCityBonus);
    EXPECT_EQ("", checkLine(image, std::wstring(7 - bonus.size(), L' ') + bonus, 0.2859375f, 0.5162037f, 24, Ink::White));
    EXPECT_GT(count(image, Box{0.5f + 0.010416666f, 0.51f, 1.0f / 24, 0.06f}, Ink::Cyan), 50);
    EXPECT_EQ("", checkLine(image, L"BONUS POINTS", centred(16, 12), 0.2f, 16, Ink::Blue));
}

TEST(ScreenFrames, BonusCityShownInRedAndStandingInTheNextLevel)
{
    ASSERT_TRUE(has("tally_bonus"));
    const Image& image = frame("tally_bonus");
    EXPECT_EQ("", checkLine(image, L"BONUS CITY", centred(24, 10), 0.75f, 24, Ink::Red));
    // Only city 0 was kept; the bonus city is the next one along, city 1.
    EXPECT_EQ(0b11u, recorded().citiesAtLevel2);
}

TEST(ScreenFrames, GameOverDiscRevealsTheEndInBlack)
{
    ASSERT_TRUE(has("over_disc"));
    const Image& image = frame("over_disc");
    const float x = 0.0078125f;
    // Radius about half the height after 1 s: the centre is red, the corners black.
    EXPECT_TRUE(isInk(image.at(640, 200), Ink::Red));
    EXPECT_TRUE(isInk(image.at(640 + 340, 360), Ink::Red));
    EXPECT_TRUE(isInk(image.at(640 + 380, 360), Ink::Black));
    EXPECT_TRUE(isInk(image.at(20, 20), Ink::Black));
    // "E" of "THE END" lies on the disc: black strokes in red; the space between is all red.
    const Box e = cell(image, x, 0.375f, 4, 2);
    EXPECT_GT(count(image, e, Ink::Red), 1000);
    EXPECT_GT(count(image, e, Ink::Black), 300);
    EXPECT_EQ(0, count(image, cell(image, x, 0.375f, 4, 3), Ink::Black));
    // No entry texts before 2 s.
    EXPECT_EQ(0, count(image, Box{0, 0.1f, 1, 0.15f}, Ink::White));
}

TEST(ScreenFrames, InitialsEntryShowsTheTextsTheLettersAndTheBar)
{
    ASSERT_TRUE(has("over_entry"));
    const Image& image = frame("over_entry");
    EXPECT_EQ("", checkLine(image, L"CONGRATULATIONS", centred(16, 15), 0.1f, 16, Ink::White));
    EXPECT_EQ("", checkLine(image, L"PLEASE ENTER YOUR INITIALS:", centred(16, 27), 0.2f, 16, Ink::White));
    // Up on the first place, Right, Down from "A" to the space: "B A".
    const float xi = 0.4296875f;
    EXPECT_EQ("", checkLine(image, L"B A", xi, 0.8f, 12, Ink::White));
    // The bar under the second place, bright at an odd second.
    EXPECT_GT(count(image, Box{xi + kCell12, 0.9f, kCell12, 0.01f}, Ink::White), 100);
    EXPECT_EQ(0, count(image, Box{xi, 0.9f, kCell12, 0.01f}, Ink::White));
    EXPECT_EQ(0, count(image, Box{xi + 2 * kCell12, 0.9f, kCell12, 0.01f}, Ink::White));
}

TEST(ScreenFrames, ConfirmedEntryKeepsTheTextsWithoutTheBar)
{
    ASSERT_TRUE(has("over_confirmed"));
    const Image& image = frame("over_confirmed");
    EXPECT_EQ("", checkLine(image, L"B A", 0.4296875f, 0.8f, 12, Ink::White));
    EXPECT_EQ(0, count(image, Box{0.4296875f, 0.895f, 3 * kCell12, 0.02f}, Ink::White));
}

TEST(ScreenFrames, StoredEntryShowsInTheTableAfterTheTitle)
{
    const Recorded& r = recorded();
    EXPECT_TRUE(r.titleAfterEntry);
    ASSERT_EQ(8u, r.namesAfter.size());
    EXPECT_EQ(L"B A", r.namesAfter[0]);  // above 5000, so first
    EXPECT_EQ(r.finalScore, r.scoresAfter[0]);
    ASSERT_TRUE(has("scores_after"));
    const Image& image = frame("scores_after");
    EXPECT_EQ("", checkLine(image, L"B A", 0.21875f, 0.15f, 12, Ink::White));
    const std::wstring score = std::to_wstring(r.finalScore);
    EXPECT_EQ("", checkLine(image, std::wstring(7 - score.size(), L' ') + score, 0.4296875f, 0.15f, 12, Ink::White));
}
