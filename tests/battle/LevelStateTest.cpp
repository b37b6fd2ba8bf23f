// Checks the battle model's set-up: ground layout, new game, wave spawning and the level table.
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "battle/LevelState.h"
#include "game/GameState.h"

namespace {

// Follows the battle model through its set-up: construction, initialize() for the ground,
// resetGame() for a new game, startWave() for the missiles and advanceLevel() for the next level.
// initialize() has to come first, since a wave takes its targets from the ground it lays out. City
// sets are masks with bit n for city n, which is target 3 + n; targets 0 to 2 are the bases. Many
// floats are compared by their bits, so a change in the order or precision of the arithmetic shows
// up.
std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// A model laid out and reset for a new game.
LevelState freshGame()
{
    LevelState level;
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(level.initialize());
    level.resetGame();
    return level;
}

TEST(LevelConstruction, FixedValuesOfTheBattle)
{
    const LevelState level;
    EXPECT_EQ(level.targets, nullptr);
    // Three bases and six cities; the count is set even though the targets do not exist yet.
    EXPECT_EQ(level.targetCount, 9u);
    // 1/15 as a float, the same bits as the maximum radius below.
    EXPECT_EQ(bits(level.blastGrowth), 0x3D888889u);
    EXPECT_EQ(bits(level.blastMaxRadius), 0x3D888889u);
    // 1/9 as a float; the left base's centre at 1/18 is half of it.
    EXPECT_EQ(bits(level.baseWidth), 0x3DE38E39u);
    EXPECT_EQ(level.multiplier, 1);
    EXPECT_EQ(level.pointsPerMissile, 5);
    EXPECT_EQ(level.pointsPerCity, 100);
    EXPECT_EQ(level.maxLevelIndex, 99u);
    EXPECT_EQ(level.bonusCityEvery, 10000u);
    EXPECT_EQ(level.missilesPerWave, 9u);
    EXPECT_EQ(level.cityCount, 6);
    // Stays zero until resetGame() sets it to 2.
    EXPECT_EQ(level.interceptorSpeed, 0.0f);
    EXPECT_FALSE(level.running);
}

TEST(LevelLayout, PointsAreTheSlotCentresWithTheirExactBits)
{
    LevelState level;
    ASSERT_TRUE(level.initialize());
    // The loop below reads through targets, so the test must stop here if there are none.
    ASSERT_NE(level.targets, nullptr);
    EXPECT_EQ(level.cursorX, 0.5f);
    EXPECT_EQ(level.cursorY, 0.5f);

    // exactX is the ideal position, while xBits is what the float steps of the layout really give.
    // City 0 is ideally at 61/72, whose nearest float is 0x3F58E38E, but the expected bits end in
    // 8F, one step higher. Rewriting the sum can move that last bit.
    struct Case { int index; double exactX; std::uint32_t xBits; std::uint32_t yBits; };
    const Case cases[] = {
        {0, 1.0 / 18, 0x3D638E39, 0x3F4CCCCD},                    // left base
        {1, 0.5, 0x3F000000, 0x3F4CCCCD},                         // middle base
        {2, 17.0 / 18, 0x3F71C71C, 0x3F4CCCCD},                   // right base
        {3, 1 - 1.0 / 9 - 1.0 / 24, 0x3F58E38F, 0x3F59999A},      // city 0, rightmost
        {4, (1 - 1.0 / 9 + 0.5 + 1.0 / 18) / 2, 0x3F38E38E, 0x3F59999A},
        {5, 0.5 + 1.0 / 18 + 1.0 / 24, 0x3F18E38F, 0x3F59999A},
        {6, 0.5 - 1.0 / 18 - 1.0 / 24, 0x3ECE38E3, 0x3F59999A},
        {7, (0.5 + 1.0 / 18) / 2, 0x3E8E38E4, 0x3F59999A},
        {8, 1.0 / 9 + 1.0 / 24, 0x3E1C71C7, 0x3F59999A},          // city 5, leftmost
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const LevelPoint p = level.targets[c.index];
        EXPECT_NEAR(p.x, c.exactX, 1e-6);
        EXPECT_EQ(bits(p.x), c.xBits);
        EXPECT_EQ(bits(p.y), c.yBits);
        // The first three targets are also the points that interceptors are launched from, so both
        // arrays must agree.
        if (c.index < 3) {
            EXPECT_EQ(bits(level.launchPoints[c.index].x), c.xBits);
            EXPECT_EQ(bits(level.launchPoints[c.index].y), c.yBits);
        }
    }
}

TEST(LevelReset, NewGameValues)
{
    LevelState level;
    ASSERT_TRUE(level.initialize());
    // Values a new game must not keep, set beforehand so that the reset is visible.
    level.score = 1234;
    level.levelIndex = 7;
    level.bonusCityPending = true;
    level.running = true;
    level.blasts.push_back({});
    level.interceptors.push_back({});
    level.resetGame();

    std::wstring name;
    std::uint32_t best = 0;
    // The best score comes from the first entry of the shared table. It is read here too, so the
    // test holds whatever the table contains.
    GameState::instance().highScores.getEntry(0, name, best);
    EXPECT_EQ(level.highScore, best);
    EXPECT_EQ(level.score, 0u);
    EXPECT_EQ(level.levelIndex, 0u);
    EXPECT_EQ(level.multiplier, 1);
    EXPECT_EQ(level.missilesPerWave, 9u);
    EXPECT_EQ(bits(level.missileSpeed), 0x3D4CCCCDu);
    EXPECT_EQ(level.interceptorSpeed, 2.0f);
    // Six set bits: all cities stand.
    EXPECT_EQ(level.citiesAlive, 0x3Fu);
    EXPECT_EQ(level.citiesAtWaveStart, 0x3Fu);
    EXPECT_FALSE(level.bonusCityPending);
    EXPECT_TRUE(level.running);  // a new game leaves it to the battle screen
    EXPECT_TRUE(level.newWave);
    EXPECT_TRUE(level.blasts.empty());
    EXPECT_TRUE(level.interceptors.empty());
    // resetGame() starts the first wave itself, so the missiles are already there.
    EXPECT_EQ(level.missiles.size(), 9u);
    for (const auto count : level.ammo)
        EXPECT_EQ(count, 10);
}

// cities is the mask at the wave's start, nextTarget the rotation's position before it, and
// nextAfter the position it leaves for the next wave.
struct TargetCase {
    const char* name;
    std::uint32_t cities;
    std::int32_t nextTarget;
    std::vector<std::int32_t> expected;
    std::int32_t nextAfter;
};

class TargetRotation : public ::testing::TestWithParam<TargetCase> {};

TEST_P(TargetRotation, SkipsDestroyedCitiesAndWrapsRound)
{
    const TargetCase& c = GetParam();
    LevelState level = freshGame();
    // freshGame() has already spawned a wave; without this its missiles could mix with those
    // checked below.
    level.missiles.clear();
    level.citiesAtWaveStart = c.cities;
    // Starts out wrong on purpose: startWave() must copy the mask of the wave's start into it.
    level.citiesAlive = 0;
    level.nextTarget = c.nextTarget;
    level.missilesPerWave = 9;
    level.startWave();

    EXPECT_EQ(level.citiesAlive, c.cities);
    ASSERT_EQ(level.missiles.size(), c.expected.size());
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
        SCOPED_TRACE(i);
        const Missile& m = level.missiles[i];
        EXPECT_EQ(m.target, c.expected[i]);
        EXPECT_EQ(m.targetX, level.targets[m.target].x);
        EXPECT_EQ(m.targetY, level.targets[m.target].y);
    }
    EXPECT_EQ(level.nextTarget, c.nextAfter);
}

// OnlyCity5 starts at target 3, passes the ruined cities at 3 to 7 and picks 8, then wraps to 0,
// 1, 2 and 8 again. Skipping happens when a target is picked and not when the position is stored,
// so NoCities ends at 3 although no city stands there.
INSTANTIATE_TEST_SUITE_P(
    Waves, TargetRotation,
    ::testing::Values(TargetCase{"AllCities", 0x3F, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 0},
                      TargetCase{"OnlyCity5", 0x20, 3, {8, 0, 1, 2, 8, 0, 1, 2, 8}, 0},
                      TargetCase{"OnlyCity0", 0x01, 4, {0, 1, 2, 3, 0, 1, 2, 3, 0}, 1},
                      TargetCase{"NoCities", 0x00, 3, {0, 1, 2, 0, 1, 2, 0, 1, 2}, 3}),
    [](const auto& info) { return info.param.name; });

// The 15-bit generator of the game's runtime: state = state * 214013 + 2531011, bits 16..30.
int crtRand(std::uint32_t& state)
{
    // Unsigned arithmetic wraps at 32 bits, as the generator needs. From state 1 the sum is
    // 2745024, and shifted right by 16 that gives 41.
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF);
}

TEST(WaveSpawn, KnownSeedGivesKnownStartPointsAndLaunchTimes)
{
    LevelState level;
    ASSERT_TRUE(level.initialize());
    // Seeded just before resetGame(), which draws the numbers for the wave.
    srand(1);
    level.resetGame();
    ASSERT_EQ(level.missiles.size(), 9u);

    // Seed 1 gives 41, 18467, 6334, 26500, ...: r1 sets startX, r2 the launch time.
    EXPECT_EQ(level.missiles[0].startX, 41.0f / 32767.0f);
    // About 5.64. The division is done in float and then widened; dividing as doubles would give
    // other low bits.
    EXPECT_EQ(level.missiles[0].launchTime, static_cast<double>(18467.0f / 3276.0f));
    EXPECT_EQ(level.missiles[1].startX, 6334.0f / 32767.0f);
    EXPECT_EQ(level.missiles[1].launchTime, static_cast<double>(26500.0f / 3276.0f));

    // Repeats the whole wave with two draws for each missile. One extra rand() call while spawning
    // would shift every value after it.
    std::uint32_t state = 1;
    for (const Missile& m : level.missiles) {
        // Separate statements fix the order of the two draws, which the order of evaluation inside
        // one expression would not.
        const int r1 = crtRand(state);
        const int r2 = crtRand(state);
        EXPECT_EQ(m.startX, static_cast<float>(r1) / 32767.0f);
        EXPECT_EQ(m.launchTime, static_cast<double>(static_cast<float>(r2) / 3276.0f));
    }
}

// Checks the ranges without relying on a particular generator's values. The largest draw, 32767,
// gives a start at exactly 1 and a launch time of about 10.002; the small margin allows for float
// rounding.
TEST(WaveSpawn, MissilesStartOnTheTopEdgeWithinTheirRanges)
{
    LevelState level;
    ASSERT_TRUE(level.initialize());
    for (unsigned seed : {0u, 7u, 99999u, 0xFFFFFFFFu}) {
        srand(seed);
        level.resetGame();
        for (const Missile& m : level.missiles) {
            EXPECT_EQ(m.startY, 0.0f);
            EXPECT_GE(m.startX, 0.0f);
            EXPECT_LE(m.startX, 1.0f);
            EXPECT_EQ(m.x, m.startX);
            EXPECT_EQ(m.y, 0.0f);
            EXPECT_FALSE(m.launched);
            EXPECT_GE(m.launchTime, 0.0);
            EXPECT_LE(m.launchTime, 32767.0 / 3276.0 + 1e-6);
        }
    }
}

TEST(WaveSpawn, WithoutLaidOutGroundTheWaveHasNoMissiles)
{
    LevelState level;  // never initialized: no targets
    // Nine missiles are asked for, so the empty wave is due to the missing targets. The rest of
    // startWave() still takes effect: the new-wave flag is set and the bases are filled.
    level.missilesPerWave = 9;
    level.startWave();
    EXPECT_TRUE(level.missiles.empty());
    EXPECT_TRUE(level.newWave);
    EXPECT_EQ(level.ammo[1], 10);
}

TEST(LevelTable, SpeedsWaveSizesAndMultipliers)
{
    // The rows follow from the index: the wave grows by one every third level and the multiplier
    // is 1 + index / 2, rounded down. Index 99 gives 9 + 33 = 42 missiles and 1 + 49 = 50.
    struct Row { std::uint32_t levelIndex; double speed; std::uint32_t perWave; std::int32_t multiplier; };
    const Row rows[] = {{0, 0.05, 9, 1},  {1, 0.06, 9, 1},  {2, 0.07, 9, 2},  {3, 0.08, 10, 2},
                        {4, 0.09, 10, 3}, {5, 0.10, 10, 3}, {6, 0.11, 11, 4}, {99, 1.04, 42, 50}};
    LevelState level = freshGame();
    float summed = 0.05f;  // the speed is a running 32-bit sum
    for (const Row& row : rows) {
        // Advances from one row to the next, so the rows must rise. An index above 99 would keep
        // this loop from ending, because the level stops there.
        while (level.levelIndex < row.levelIndex) {
            level.advanceLevel();
            summed += 0.01f;
        }
        SCOPED_TRACE(row.levelIndex);
        EXPECT_EQ(level.levelIndex, row.levelIndex);
        // The tolerance is wide because rounding adds up over 99 additions; the bit check after it
        // is the strict one.
        EXPECT_NEAR(level.missileSpeed, row.speed, 1e-4);
        EXPECT_EQ(bits(level.missileSpeed), bits(summed));
        EXPECT_EQ(level.missilesPerWave, row.perWave);
        EXPECT_EQ(level.multiplier, row.multiplier);
    }
}

TEST(LevelAdvance, FromLevel2)
{
    LevelState level = freshGame();
    level.advanceLevel();
    level.advanceLevel();
    ASSERT_EQ(level.levelIndex, 2u);
    // Left over from the finished wave; advancing must clear it, or the new wave would begin as
    // already over.
    level.waveOver = true;
    level.missiles.clear();
    level.advanceLevel();
    EXPECT_EQ(level.levelIndex, 3u);
    EXPECT_NEAR(level.missileSpeed, 0.08, 1e-6);
    EXPECT_EQ(level.missilesPerWave, 10u);
    EXPECT_EQ(level.multiplier, 2);
    EXPECT_FALSE(level.waveOver);
    EXPECT_EQ(level.missiles.size(), 10u);
}

TEST(LevelAdvance, From99StaysAt99)
{
    LevelState level = freshGame();
    level.levelIndex = 99;
    level.missileSpeed = 1.04f;
    level.missilesPerWave = 42;
    // Deliberately wrong: the multiplier is worked out from the index and so becomes 50 even when
    // the level cannot rise. Speed and wave size are running values and must stay as they are.
    level.multiplier = 1;
    level.missiles.clear();
    level.advanceLevel();
    EXPECT_EQ(level.levelIndex, 99u);
    EXPECT_EQ(level.missileSpeed, 1.04f);
    EXPECT_EQ(level.missilesPerWave, 42u);
    EXPECT_EQ(level.multiplier, 50);
    EXPECT_EQ(level.missiles.size(), 42u);
}

TEST(LevelAdvance, StartsTheNewWaveAtTimeZero)
{
    LevelState level = freshGame();
    // Launch times lie between 0 and about 10, so a clock left at this value would already be past
    // all of them.
    level.clock = 31.5;  // the last step of the wave before
    level.advanceLevel();
    EXPECT_EQ(level.clock, 0.0);
}

// Both masks and both cursor positions are given as before and after one advanceLevel().
struct BonusCase {
    const char* name;
    bool pending;
    std::uint32_t cities;
    std::int32_t cursor;
    std::uint32_t citiesAfter;
    std::int32_t cursorAfter;
};

class BonusCity : public ::testing::TestWithParam<BonusCase> {};

TEST_P(BonusCity, RebuildsTheFirstDestroyedCityFromTheCursor)
{
    const BonusCase& c = GetParam();
    LevelState level = freshGame();
    level.bonusCityPending = c.pending;
    level.citiesAtWaveStart = c.cities;
    level.bonusCityCursor = c.cursor;
    // The city must be rebuilt before the wave starts, because the wave copies its standing cities
    // from the mask at that moment.
    level.advanceLevel();
    EXPECT_FALSE(level.bonusCityPending);
    EXPECT_EQ(level.citiesAtWaveStart, c.citiesAfter);
    EXPECT_EQ(level.citiesAlive, c.citiesAfter);  // the new wave starts with it standing
    EXPECT_EQ(level.bonusCityCursor, c.cursorAfter);
}

// With 0b111011 and the cursor at 4, the search passes 4, 5, 0 and 1, rebuilds city 2 and leaves
// the cursor at 3. WrapsPastCity5 rebuilds city 5 and leaves city 0 in ruins, since one bonus is
// worth one city. With all cities standing the bonus is dropped and the cursor stays put.
INSTANTIATE_TEST_SUITE_P(
    Levels, BonusCity,
    ::testing::Values(BonusCase{"City2FromCursor4", true, 0b111011, 4, 0x3F, 3},
                      BonusCase{"CityAtTheCursor", true, 0b101111, 4, 0x3F, 5},
                      BonusCase{"WrapsPastCity5", true, 0b011110, 5, 0b111110, 0},
                      BonusCase{"CursorBeyondTheCities", true, 0b111101, 7, 0x3F, 2},
                      BonusCase{"AllStanding", true, 0x3F, 4, 0x3F, 4},
                      BonusCase{"NotPending", false, 0b111011, 4, 0b111011, 4}),
    [](const auto& info) { return info.param.name; });

TEST(BlastPhaseNames, NamesEachPhase)
{
    EXPECT_STREQ(blastPhaseName(BlastPhase::Growing), "Growing");
    EXPECT_STREQ(blastPhaseName(BlastPhase::Shrinking), "Shrinking");
    EXPECT_STREQ(blastPhaseName(BlastPhase::Peak), "Peak");
    // A value outside the enumeration gets a printable placeholder and not a null pointer.
    EXPECT_STREQ(blastPhaseName(static_cast<BlastPhase>(7)), "?");
}

}  // namespace
