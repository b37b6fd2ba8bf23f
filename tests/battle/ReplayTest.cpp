// Plays a whole first game headless with the player idle: the wave destroys every city and the game
// ends in the step at which the missiles' paths bring down the last one.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/LevelState.h"

namespace {

// The value after "key": in a state line, as raw text up to the next ',' or '}' (strings unquoted).
[[maybe_unused]] std::optional<std::string> field(const std::string& line, const std::string& key, std::size_t from = 0)
{
    const std::string quoted = "\"" + key + "\"";
    std::size_t at = line.find(quoted, from);
    if (at == std::string::npos)
        return std::nullopt;
    at = line.find(':', at + quoted.size());
    if (at == std::string::npos)
        return std::nullopt;
    ++at;
    while (at < line.size() && line[at] == ' ')
        ++at;
    if (at < line.size() && line[at] == '"') {
        const std::size_t end = line.find('"', at + 1);
        return line.substr(at + 1, end - at - 1);
    }
    const std::size_t end = line.find_first_of(",}]", at);
    return line.substr(at, end - at);
}

// The game's runtime generator: state = state * 214013 + 2531011, bits 16..30.
[[maybe_unused]] int crtRand(std::uint32_t& state)
{
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF);
}

// Wave time at which the last of the six cities falls in the first wave after srand(seed), when no
// missile is shot down: the latest arrival among the six missiles that the wave sends at the cities.
[[maybe_unused]] double lastCityFalls(std::uint32_t seed)
{
    LevelState layout;
    EXPECT_TRUE(layout.initialize());
    const float speed = 0.05f;  // level 0
    std::uint32_t state = seed;
    double latest = 0;
    for (int target = 0; target < 9; ++target) {  // all cities standing: targets 0 to 8 in turn
        const int r1 = crtRand(state);
        const int r2 = crtRand(state);
        const float startX = static_cast<float>(r1) / 32767.0f;
        const double launch = static_cast<float>(r2) / 3276.0f;
        const float dx = layout.targets[target].x - startX;
        const float dy = layout.targets[target].y;
        const double flight = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy) / speed;
        if (target >= 3)
            latest = std::max(latest, launch + flight);
    }
    return latest;
}

TEST(FirstGameModel, IdleWaveLosesTheLastCityAtThePathsArrivalTime)
{
    const std::uint32_t seed = 1;
    LevelState level;
    ASSERT_TRUE(level.initialize());
    srand(seed);
    level.resetGame();
    level.running = true;
    int frame = 0;
    while (level.citiesAlive != 0 && frame < 60 * 40)
        level.update(++frame / 60.0);
    ASSERT_EQ(level.citiesAlive, 0u);
    EXPECT_EQ(level.score, 0u);
    const double expected = lastCityFalls(seed);
    EXPECT_GE(level.clock, expected - 1e-5);
    EXPECT_LT(level.clock, expected + 1.0 / 60 + 1e-5);
}

TEST(FirstGameReplay, IdlePlayerLosesAllSixCitiesWhenTheLastMissileLands)
{
#ifndef VANTOREL_REPLAY
    GTEST_SKIP() << "vantorel-replay is not built";
#else
    const std::uint32_t seed = 1;
    const auto dir = std::filesystem::temp_directory_path() /
                     ("battle_replay_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                      "_" + std::to_string(std::rand()));
    std::filesystem::create_directories(dir);
    const auto script = dir / "idle.txt";
    const auto states = dir / "states.jsonl";
    {
        std::ofstream out(script);
        out << "# start a game, then leave the keys alone\n0.5 tap ENTER\n";
        for (int half = 2; half <= 80; ++half)
            out << half * 0.5 << " state\n";
    }
    const std::string command = std::string("\"") + VANTOREL_REPLAY + "\" --seed " + std::to_string(seed) +
                                " --until 34 --state \"" + states.string() +
                                "\" \"" + script.string() + "\" > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    std::ifstream in(states);
    std::string line;
    std::optional<std::string> gameOver;
    bool sawPlaying = false;
    while (std::getline(in, line)) {
        const auto mode = field(line, "mode");
        ASSERT_TRUE(mode) << line.substr(0, 200);
        if (*mode == "Playing")
            sawPlaying = true;
        if (*mode == "GameOver") {
            gameOver = line;
            break;
        }
    }
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(sawPlaying);
    ASSERT_TRUE(gameOver) << "the game never ended";

    const std::size_t levelAt = gameOver->find("\"level\"");
    ASSERT_NE(levelAt, std::string::npos);
    const double clock = std::stod(field(*gameOver, "clock", levelAt).value());
    EXPECT_EQ(field(*gameOver, "citiesAlive", levelAt).value(), "0");
    EXPECT_EQ(field(*gameOver, "score", levelAt).value(), "0");  // nothing was shot down on the way
    EXPECT_EQ(field(*gameOver, "levelIndex", levelAt).value(), "0");

    // The step that sees the last arrival runs at most one 60 Hz frame after it.
    const double expected = lastCityFalls(seed);
    EXPECT_GE(clock, expected - 1e-5);
    EXPECT_LT(clock, expected + 1.0 / 60 + 1e-5);
#endif
}

}  // namespace
