// Checks the simulation step: flights, blast lives, hit tests, impacts and chains of explosions.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "BattleFixture.h"

namespace {

using battle_test::BattleTest;
using battle_test::fallingMissile;

TEST_F(BattleTest, MiddleBaseInterceptorFliesToItsAimAndBurstsAfterAThirdOfASecond)
{
    level.cursorX = 0.5f;
    level.cursorY = 0.2f;
    level.launchInterceptor(1);
    ASSERT_EQ(level.interceptors.size(), 1u);
    EXPECT_EQ(level.interceptors[0].x, 0.5f);
    EXPECT_EQ(level.interceptors[0].y, level.launchPoints[1].y);
    level.cursorY = 0.7f;  // moving the cursor later changes nothing for the shot in flight

    level.update(0.15);
    ASSERT_EQ(level.interceptors.size(), 1u);
    EXPECT_NEAR(level.interceptors[0].y, 0.5f, 1e-6);
    EXPECT_TRUE(level.blasts.empty());

    // A step exactly at the arrival time already counts as arrival: the shot leaves its list and a
    // blast takes over at the aim point stored at launch.
    level.update(0.3);
    EXPECT_TRUE(level.interceptors.empty());
    ASSERT_EQ(level.blasts.size(), 1u);
    EXPECT_EQ(level.blasts[0].x, 0.5f);
    EXPECT_EQ(level.blasts[0].y, 0.2f);
    EXPECT_DOUBLE_EQ(level.blasts[0].startTime, 0.3);
}

// A blast starts at launch time plus flight time, not at the clock of the step that notices the
// arrival, so long frames do not delay its growth or its end.
TEST_F(BattleTest, LateArrivalDatesTheBlastBackToTheMomentOfArrival)
{
    level.cursorY = 0.2f;
    level.launchInterceptor(1);
    level.update(0.5);  // arrived at 0.3, seen 0.2 s later
    ASSERT_EQ(level.blasts.size(), 1u);
    EXPECT_NEAR(level.blasts[0].startTime, 0.3, 1e-6);
}

TEST_F(BattleTest, ShotAtItsOwnLaunchPointBurstsInItsFirstStepAtItsLaunchTime)
{
    level.clock = 2.0;
    level.cursorX = level.launchPoints[0].x;
    level.cursorY = level.launchPoints[0].y;
    level.launchInterceptor(0);
    level.update(2.05);
    EXPECT_TRUE(level.interceptors.empty());
    ASSERT_EQ(level.blasts.size(), 1u);
    EXPECT_EQ(level.blasts[0].startTime, 2.0);
    EXPECT_EQ(level.blasts[0].x, level.launchPoints[0].x);
}

// Launch and step share the time 5.0, so the shot's age is zero. Such a shot is dropped instead of
// flown, which is why a launch time must lie strictly before the next running step.
TEST_F(BattleTest, ShotNotOlderThanTheStepVanishesWithoutABlast)
{
    level.clock = 5.0;
    level.launchInterceptor(2);
    level.update(5.0);
    EXPECT_TRUE(level.interceptors.empty());
    EXPECT_TRUE(level.blasts.empty());
}

TEST_F(BattleTest, StepDoesNothingUntilTheBattleRuns)
{
    level.running = false;
    level.clock = 1.0;
    level.launchInterceptor(1);
    level.update(3.0);
    EXPECT_EQ(level.clock, 1.0);
    ASSERT_EQ(level.interceptors.size(), 1u);
    EXPECT_EQ(level.interceptors[0].y, level.launchPoints[1].y);
}

// Comparisons with NaN are false, so a NaN time could slip past range checks and spoil positions
// and ages. The step has to leave the clock, the missile, the blast and the cities as they were.
TEST_F(BattleTest, StepAtAWaveTimeThatIsNotANumberIsSkipped)
{
    level.missiles.push_back(fallingMissile(0.3f, 0.0f));
    level.addBlast({0.8f, 0.3f}, 0.0);
    level.update(0.5);
    // Index 1 is the missile added here; the fixture's own parked missile holds index 0 and keeps
    // the list from running empty.
    const float y = level.missiles[1].y;
    level.update(std::nan(""));
    EXPECT_EQ(level.clock, 0.5);
    ASSERT_EQ(level.missiles.size(), 2u);
    EXPECT_EQ(level.missiles[1].y, y);
    ASSERT_EQ(level.blasts.size(), 1u);
    EXPECT_FALSE(level.blasts[0].finished);
    EXPECT_EQ(level.citiesAlive, 0x3Fu);
}

// Wave time starts again from 0 with the new level, and a shot fired before the first step must be
// stamped with the new time. Stamped with the old 40.0 it would be younger than the steps that
// follow and vanish without a blast.
TEST(NextLevelShots, ShotFiredBeforeTheWavesFirstStepFliesAndBursts)
{
    LevelState level;
    ASSERT_TRUE(level.initialize());
    level.resetGame();
    level.missiles.clear();
    level.clock = 40.0;     // the last step of a long first wave
    level.running = false;  // the tally stops the battle
    level.advanceLevel();
    ASSERT_EQ(level.levelIndex, 1u);

    // The frames between the level start screen and the wave's first step.
    InputEvent fire;
    fire.fire2 = KeyState::Pressed;
    fire.anyActivity = true;
    level.handleInput(fire);
    ASSERT_EQ(level.interceptors.size(), 1u);
    EXPECT_EQ(level.interceptors[0].launchTime, 0.0);
    // The battle is not running yet, so this call must not move or drop the shot, whose age at 0.0
    // is zero.
    level.update(0.0);  // the update that restarts wave time
    level.running = true;
    level.update(1.0 / 60);
    ASSERT_EQ(level.interceptors.size(), 1u);
    EXPECT_LT(level.interceptors[0].y, level.launchPoints[1].y);

    level.update(0.2);  // 0.3 from (0.5, 0.8) to the cursor at (0.5, 0.5) takes 0.15 s
    EXPECT_TRUE(level.interceptors.empty());
    ASSERT_FALSE(level.blasts.empty());
    EXPECT_EQ(level.blasts[0].x, 0.5f);
    EXPECT_EQ(level.blasts[0].y, 0.5f);
    EXPECT_EQ(level.ammo[1], 9);
}

// age counts seconds from the missile's launch; y is the expected height and is not looked at when
// arrived is true.
struct PathCase { double age; bool arrived; float y; };

class MissilePath : public BattleTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(MissilePath, CoversAPathOf085InSeventeenSecondsAtLevel0)
{
    const PathCase& c = GetParam();
    const double launch = 1.5;
    level.missiles.push_back(Missile{0.3f, 0.0f, 0.3f, 0.85f, launch, 0.3f, 0.0f, 3, false});
    level.update(launch + c.age);
    const bool stillFlying = level.missiles.size() == 2;
    EXPECT_EQ(stillFlying, !c.arrived);
    if (stillFlying) {
        EXPECT_TRUE(level.missiles[1].launched);
        EXPECT_NEAR(level.missiles[1].y, c.y, 1e-5);
        EXPECT_EQ(level.missiles[1].x, 0.3f);
    } else {
        ASSERT_EQ(level.blasts.size(), 1u);
        // For the age 17.2 the step runs at 18.7, yet the blast is dated 18.5, the moment of
        // arrival.
        EXPECT_NEAR(level.blasts[0].startTime, launch + 17.0, 1e-5);
        EXPECT_EQ(level.citiesAlive, 0x3Eu);  // city 0 fell
    }
}

// The ages 16.99 and 17.0 stand on either side of the arrival, which includes the exact moment;
// 17.2 is a step that comes late.
INSTANTIATE_TEST_SUITE_P(Level0, MissilePath,
                         ::testing::Values(PathCase{1.0, false, 0.05f}, PathCase{8.5, false, 0.425f},
                                           PathCase{16.99, false, 0.8495f}, PathCase{17.0, true, 0},
                                           PathCase{17.2, true, 0}));

// A missile leaves only in a step strictly later than its launch time: at 4.0 it still waits, at
// 4.1 it has launched and moved.
TEST_F(BattleTest, WaitingMissileIsNotLaunchedOrMoved)
{
    level.missiles.push_back(fallingMissile(0.3f, 0.0f, 4.0));
    level.update(4.0);
    EXPECT_FALSE(level.missiles[1].launched);
    EXPECT_EQ(level.missiles[1].y, 0.0f);
    level.update(4.1);
    EXPECT_TRUE(level.missiles[1].launched);
    EXPECT_GT(level.missiles[1].y, 0.0f);
}

TEST_F(BattleTest, BlastGrowsPeaksShrinksAndIsRemoved)
{
    const double t0 = 3.0;
    level.clock = t0;
    level.addBlast({0.2f, 0.3f}, t0);
    struct Step { double age; float radius; BlastPhase phase; };
    const float maxR = level.blastMaxRadius;
    const Step steps[] = {
        {0.0, 0.0f, BlastPhase::Growing},
        {0.5, 1.0f / 30, BlastPhase::Growing},
        {1.0, maxR, BlastPhase::Peak},  // 2/15 - r, with r the growth just reaching the maximum
        {1.5, 1.0f / 30, BlastPhase::Shrinking},
        {1.9, 0.1f / 15, BlastPhase::Shrinking},
    };
    // Holds the radius seen after the step before, which previousRadius must repeat exactly; the
    // hit test relies on that value while a blast shrinks.
    float before = 0.0f;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.age);
        level.update(t0 + s.age);
        ASSERT_EQ(level.blasts.size(), 1u);
        EXPECT_NEAR(level.blasts[0].radius, s.radius, 1e-6);
        EXPECT_EQ(level.blasts[0].phase, s.phase);
        EXPECT_EQ(level.blasts[0].previousRadius, before);
        EXPECT_FALSE(level.blasts[0].finished);
        before = level.blasts[0].radius;
    }
    level.update(t0 + 2.0);
    EXPECT_TRUE(level.blasts.empty());
}

// The steps jump from 1.99 to 2.3, so no step falls on the end itself; removal must work for any
// age beyond two seconds, not just near it.
TEST_F(BattleTest, BlastIsRemovedInTheFirstStepAfterItsTwoSeconds)
{
    level.addBlast({0.2f, 0.3f}, 0.0);
    level.update(1.99);
    ASSERT_EQ(level.blasts.size(), 1u);
    level.update(2.3);
    EXPECT_TRUE(level.blasts.empty());
}

// At the step's time 1.0 a blast dated 9.0 has an age of -8 s. It is removed rather than kept
// until its time comes.
TEST_F(BattleTest, BlastFromTheFutureIsDropped)
{
    level.addBlast({0.2f, 0.3f}, 9.0);
    level.update(1.0);
    EXPECT_TRUE(level.blasts.empty());
}

// Hit tests against one blast placed beside a flying missile whose position is known.
struct HitCase {
    const char* name;
    BlastPhase phase;
    // The phase decides which size counts: radius while growing, previousRadius while shrinking,
    // and the level's maximum at the peak, whatever the two fields hold.
    float radius;
    float previousRadius;
    float offsetX;  // blast centre to missile
    float offsetY;
    bool hit;
};

class BlastHit : public BattleTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(BlastHit, UsesThePhasesRadiusAndTheEllipse)
{
    const HitCase& c = GetParam();
    level.multiplier = 3;
    level.missiles.push_back(fallingMissile(0.5f, 0.2f));
    level.clock = 2.0;
    // A value that no correct result can equal here, so the check for 1 after a hit proves that
    // moveMissiles wrote it.
    std::size_t first = 99;
    // With no blasts yet, this pass only brings the missile to its place at time 2.0, so that the
    // blast can be set at an exact offset from it. Calling moveMissiles directly, without update,
    // keeps the radius and phase given by the case from being recomputed.
    ASSERT_FALSE(level.moveMissiles(first));
    const float x = level.missiles[1].x;
    const float y = level.missiles[1].y;
    level.blasts.push_back(Blast{x - c.offsetX, y - c.offsetY, 0.0, c.radius, c.previousRadius, false, c.phase});

    // The clock has not moved, so the second pass leaves the missile where it was and only the new
    // blast can change the outcome. A hit scores 5 x multiplier, here 15.
    EXPECT_EQ(level.moveMissiles(first), c.hit);
    EXPECT_EQ(level.missiles.size(), c.hit ? 1u : 2u);
    EXPECT_EQ(level.score, c.hit ? 15u : 0u);
    if (c.hit) {
        EXPECT_EQ(first, 1u);
        ASSERT_EQ(level.blasts.size(), 2u);
        EXPECT_EQ(level.blasts[1].x, x);
        EXPECT_EQ(level.blasts[1].y, y);
        EXPECT_EQ(level.blasts[1].startTime, 2.0);
        // The blast left by a hit starts at size zero at the current clock, so it cannot take a
        // neighbour in the same pass.
        EXPECT_EQ(level.blasts[1].radius, 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Phases, BlastHit,
    ::testing::Values(HitCase{"GrowingUsesRadius", BlastPhase::Growing, 0.05f, 0.04f, 0, 0.045f, true},
                      HitCase{"GrowingIgnoresPrevious", BlastPhase::Growing, 0.04f, 0.05f, 0, 0.045f, false},
                      HitCase{"ShrinkingUsesPrevious", BlastPhase::Shrinking, 0.04f, 0.05f, 0, -0.045f, true},
                      HitCase{"ShrinkingIgnoresRadius", BlastPhase::Shrinking, 0.05f, 0.04f, 0, 0.045f, false},
                      HitCase{"PeakUsesMaximum", BlastPhase::Peak, 0.0f, 0.0f, 0, 0.066f, true},
                      HitCase{"PeakNotBeyondMaximum", BlastPhase::Peak, 0.0f, 0.0f, 0, 0.068f, false},
                      HitCase{"ZeroSizeHitsNothing", BlastPhase::Growing, 0.0f, 0.0f, 0, 0, false},
                      HitCase{"NarrowerAcross", BlastPhase::Growing, 0.05f, 0.0f, 0.03f, 0, false},
                      HitCase{"InsideAcross", BlastPhase::Growing, 0.05f, 0.0f, -0.027f, 0, true},
                      HitCase{"Diagonal", BlastPhase::Growing, 0.05f, 0.0f, 0.02f, 0.03f, true}),
    [](const auto& info) { return info.param.name; });

TEST_F(BattleTest, MissileExactlyOnTheRimIsHit)
{
    level.missiles.push_back(fallingMissile(0.5f, 0.2f));
    level.clock = 2.0;
    std::size_t first = 0;
    ASSERT_FALSE(level.moveMissiles(first));
    const float x = level.missiles[1].x;
    const float y = level.missiles[1].y;
    // The subtraction rounds, so the radius is taken back from the stored centre; a literal 0.05
    // could miss the rim by a rounding step.
    const float cy = y - 0.05f;
    const float b = y - cy;  // exact: the rim passes through the missile, the sum is exactly 1

    // The largest float below b must miss and b itself must hit, which fixes the rim as part of
    // the blast.
    level.blasts.push_back(Blast{x, cy, 0.0, std::nextafter(b, 0.0f), 0.0f, false, BlastPhase::Growing});
    EXPECT_FALSE(level.moveMissiles(first));  // a hair smaller: outside
    level.blasts[0].radius = b;
    EXPECT_TRUE(level.moveMissiles(first));
    EXPECT_EQ(level.missiles.size(), 1u);
}

TEST_F(BattleTest, ChainOfThreeMissilesScoresEachInALaterStep)
{
    level.multiplier = 4;
    level.missileSpeed = 1.0e-6f;  // all but standing, so the spacing stays
    level.missiles.push_back(fallingMissile(0.5f, 0.50f));  // A, beside the first blast
    level.missiles.push_back(fallingMissile(0.5f, 0.46f));  // B, only A's blast reaches it
    level.missiles.push_back(fallingMissile(0.5f, 0.42f));  // C, only B's blast reaches it
    level.addBlast({0.5f, 0.51f}, 0.0);  // just below A: B and C lie beyond A from it

    std::vector<double> hitTimes;
    std::uint32_t lastScore = 0;
    // Stops once only the parked missile is left, expected after about 1.35 s; the limit of 240
    // frames, or 4 s, ends the loop if the chain breaks off.
    for (int frame = 1; frame <= 240 && level.missiles.size() > 1; ++frame) {
        const double now = frame / 60.0;
        level.update(now);
        if (level.score != lastScore) {
            EXPECT_EQ(level.score - lastScore, 20u) << "one missile per step, 5 x multiplier";
            lastScore = level.score;
            hitTimes.push_back(now);
        }
    }
    ASSERT_EQ(hitTimes.size(), 3u);
    EXPECT_EQ(level.score, 60u);
    EXPECT_LT(hitTimes[0], hitTimes[1]);
    EXPECT_LT(hitTimes[1], hitTimes[2]);
    // The tolerance of 0.02 s leaves room for one frame of 1/60 s, since a hit is seen only at a
    // step.
    EXPECT_NEAR(hitTimes[0], 0.15, 0.02);  // the first blast reaches A at 0.01
    EXPECT_NEAR(hitTimes[1] - hitTimes[0], 0.6, 0.02);  // A's blast grows to 0.04
    EXPECT_NEAR(hitTimes[2] - hitTimes[1], 0.6, 0.02);
    ASSERT_EQ(level.missiles.size(), 1u);  // only the parked one is left
}

// An impact blast appended after the pass's first hit is updated again in the same step; one
// appended before it waits for the next step.
struct RepassCase { const char* name; bool impactListedFirst; float impactRadius; };

class Repass : public BattleTest, public ::testing::WithParamInterface<RepassCase> {};

TEST_P(Repass, UpdatesTheBlastsFromTheFirstHitOn)
{
    const RepassCase& c = GetParam();
    const LevelPoint aim = level.targets[5];
    const Missile hitOne = fallingMissile(0.5f, 0.30f);
    // The 0.01 left to fall takes 0.01 / 0.05 = 0.2 s, so the step at 0.5 finds the arrival 0.3 s
    // in the past.
    const Missile arriving{aim.x, aim.y - 0.01f, aim.x, aim.y, 0.0, aim.x, aim.y - 0.01f, 5, false};  // lands at 0.2 s
    if (c.impactListedFirst) {
        level.missiles.push_back(arriving);
        level.missiles.push_back(hitOne);
    } else {
        level.missiles.push_back(hitOne);
        level.missiles.push_back(arriving);
    }
    level.blasts.push_back(Blast{0.5f, 0.30f, 0.0, 0.0f, 0.0f, false, BlastPhase::Growing});

    level.update(0.5);
    EXPECT_EQ(level.score, 5u);
    ASSERT_EQ(level.blasts.size(), 3u);
    // The placed blast holds index 0, and the two new ones follow in the order in which their
    // missiles are listed.
    const Blast& impact = level.blasts[c.impactListedFirst ? 1 : 2];
    const Blast& fromHit = level.blasts[c.impactListedFirst ? 2 : 1];
    EXPECT_EQ(impact.x, aim.x);
    EXPECT_NEAR(impact.startTime, 0.2, 1e-5);
    // If the impact blast is updated again, its age of 0.5 - 0.2 = 0.3 s gives it a radius of 0.3
    // / 15 = 0.02; otherwise it still has the zero it was created with.
    EXPECT_NEAR(impact.radius, c.impactRadius, 1e-6);
    EXPECT_EQ(fromHit.startTime, 0.5);
    EXPECT_EQ(fromHit.radius, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Order, Repass,
                         ::testing::Values(RepassCase{"ImpactBeforeTheHit", true, 0.0f},
                                           RepassCase{"ImpactAfterTheHit", false, 0.3f / 15}),
                         [](const auto& info) { return info.param.name; });

struct ImpactCase {
    const char* name;
    // Targets 0 to 2 are the bases and index ammo; 3 to 8 are the cities, where target t stands
    // for bit t - 3 of citiesAlive.
    std::int32_t target;
    std::uint32_t citiesBefore;
    std::uint32_t citiesAfter;
    std::int32_t ammoAfter[3];
};

class Impact : public BattleTest, public ::testing::WithParamInterface<ImpactCase> {};

TEST_P(Impact, BurstsOnItsTargetAndDamagesIt)
{
    const ImpactCase& c = GetParam();
    level.citiesAlive = c.citiesBefore;
    const LevelPoint aim = level.targets[c.target];
    level.missiles.push_back(Missile{aim.x, 0.0f, aim.x, aim.y, 0.0, aim.x, 0.0f, c.target, false});
    // A fall of 0.85 takes 17 s, so the impact is long past and its blast is dated well over two
    // seconds back. It is still listed, because without a hit the blasts are not updated again
    // after the missiles move.
    level.update(30.0);
    EXPECT_EQ(level.missiles.size(), 1u);
    ASSERT_EQ(level.blasts.size(), 1u);
    EXPECT_EQ(level.blasts[0].x, aim.x);
    EXPECT_EQ(level.blasts[0].y, aim.y);
    EXPECT_EQ(level.citiesAlive, c.citiesAfter);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(level.ammo[k], c.ammoAfter[k]) << k;
    EXPECT_EQ(level.score, 0u);
}

// City 1 is bit 1, so 0x3F becomes 0x3D, and a second impact leaves 0x3D alone because the bit is
// cleared, not flipped. City 5 is bit 5: 0x21 loses 0x20 and leaves 0x01. A base loses its whole
// stock of ten and no city.
INSTANTIATE_TEST_SUITE_P(
    Targets, Impact,
    ::testing::Values(ImpactCase{"MiddleBase", 1, 0x3F, 0x3F, {10, 0, 10}},
                      ImpactCase{"LeftBase", 0, 0x3F, 0x3F, {0, 10, 10}},
                      ImpactCase{"City1", 4, 0x3F, 0x3D, {10, 10, 10}},
                      ImpactCase{"DestroyedCity1", 4, 0x3D, 0x3D, {10, 10, 10}},
                      ImpactCase{"City5", 8, 0x21, 0x01, {10, 10, 10}}),
    [](const auto& info) { return info.param.name; });

// The blast at the aim point is 0.5 s old at the step, with a radius of 1/30, and would cover the
// missile. Arrival is settled first, so nothing is scored and target 5, city 2, is lost.
TEST_F(BattleTest, ArrivingMissileIsNotTestedAgainstBlasts)
{
    const LevelPoint aim = level.targets[5];
    level.missiles.push_back(Missile{aim.x, 0.0f, aim.x, aim.y, 0.0, aim.x, 0.0f, 5, false});
    level.blasts.push_back(Blast{aim.x, aim.y, 29.5, 0.0f, 0.0f, false, BlastPhase::Growing});
    level.update(30.0);
    EXPECT_EQ(level.score, 0u);
    EXPECT_EQ(level.citiesAlive, 0x3Fu & ~(1u << 2));
}

TEST_F(BattleTest, WaveIsOverWhenTheLastMissileIsGoneButBlastsRemain)
{
    // Takes away the parked missile as well, since the wave ends on an empty missile list; the
    // blast, 0.5 s old, does not hold it open.
    level.missiles.clear();
    level.addBlast({0.5f, 0.5f}, 0.0);
    level.update(0.5);
    EXPECT_TRUE(level.waveOver);
    EXPECT_EQ(level.blasts.size(), 1u);
}

}  // namespace
