// The high-score table: starting contents, reading rules and where inserted scores go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/HighScoreTable.h"

namespace {

// Pins down how the high-score table fills, reads and reorders itself. Each case builds a fresh
// table, so none depends on another's insertions. Changes go through insert and are checked in the
// public names and scores, while getEntry is checked apart because what it reads can differ from
// what is stored. These scores are the untouched table that several cases compare against.
const std::vector<std::uint32_t> kStartScores = {5000, 4500, 4000, 3500, 3000, 2500, 2000, 1500};

TEST(HighScoreTable, StartsWithEightAaaEntriesFrom5000Down)
{
    const HighScoreTable table;
    EXPECT_EQ(table.capacity, 8u);
    EXPECT_EQ(table.maxScore, 9999999);
    EXPECT_EQ(table.names, std::vector<std::wstring>(8, L"AAA"));
    EXPECT_EQ(table.scores, kStartScores);
    EXPECT_EQ(defaultName, L"AAA");
}

TEST(HighScoreTable, NegativeIndexReadsTheLastEntry)
{
    const HighScoreTable table;
    // The last value is the lowest 32-bit integer, written as a subtraction because 2147483648
    // doesn't fit an int.
    for (const std::int32_t index : {-1, -8, -2147483647 - 1}) {
        std::wstring name = L"x";
        std::uint32_t score = 0;
        table.getEntry(index, name, score);
        EXPECT_EQ(score, 1500u) << index;
        EXPECT_EQ(name, L"AAA");
    }
}

TEST(HighScoreTable, IndexPastTheEndKeepsTheNameAndReadsZero)
{
    const HighScoreTable table;
    // With eight entries, 8 is the first index past the end.
    for (const std::int32_t index : {8, 9, 2147483647}) {
        std::wstring name = L"KEEP";
        // A non-zero start proves that getEntry writes the 0 itself, whereas the name must
        // survive.
        std::uint32_t score = 77;
        table.getEntry(index, name, score);
        EXPECT_EQ(name, L"KEEP") << index;
        EXPECT_EQ(score, 0u) << index;
    }
}

TEST(HighScoreTable, EmptyTableReadsZeroForTheLastEntry)
{
    HighScoreTable table;
    table.names.clear();
    table.scores.clear();
    std::wstring name = L"KEEP";
    std::uint32_t score = 9;
    // The last entry of an empty table doesn't exist, so -1 behaves like an index past the end.
    table.getEntry(-1, name, score);
    EXPECT_EQ(name, L"KEEP");
    EXPECT_EQ(score, 0u);
}

TEST(HighScoreTable, TieGoesAfterTheOlderEntryAndTheLastFallsOff)
{
    HighScoreTable table;
    table.insert(L"NEW", 5000);
    EXPECT_EQ(table.names[0], L"AAA");
    EXPECT_EQ(table.names[1], L"NEW");
    // The new 5000 lands at index 1, the rest move down one and 1500 drops out.
    EXPECT_EQ(table.scores, (std::vector<std::uint32_t>{5000, 5000, 4500, 4000, 3500, 3000, 2500, 2000}));
}

TEST(HighScoreTable, HigherThanTheBestGoesFirst)
{
    HighScoreTable table;
    table.insert(L"TOP", 5001);
    EXPECT_EQ(table.names[0], L"TOP");
    EXPECT_EQ(table.scores[0], 5001u);
    EXPECT_EQ(table.scores.size(), 8u);
    EXPECT_EQ(table.scores[7], 2000u);
}

TEST(HighScoreTable, ScoresThatDoNotBeatTheLastLeaveTheTableAlone)
{
    // 1500 ties the last entry and would belong after it, beyond the eight places.
    for (const std::uint32_t score : {1500u, 1499u, 0u}) {
        HighScoreTable table;
        table.insert(L"LOW", score);
        EXPECT_EQ(table.scores, kStartScores) << score;
        EXPECT_EQ(table.names, std::vector<std::wstring>(8, L"AAA")) << score;
    }
}

TEST(HighScoreTable, NewEntryGoesBeforeTheFirstStrictlyLowerScore)
{
    HighScoreTable table;
    table.insert(L"BBB", 3000);  // ties the fifth entry
    // 3001 takes index 4, ahead of the old 3000, and pushes BBB from index 5 to 6.
    table.insert(L"CCC", 3001);
    EXPECT_EQ(table.names, (std::vector<std::wstring>{L"AAA", L"AAA", L"AAA", L"AAA", L"CCC", L"AAA", L"BBB", L"AAA"}));
    EXPECT_EQ(table.scores, (std::vector<std::uint32_t>{5000, 4500, 4000, 3500, 3001, 3000, 3000, 2500}));
}

TEST(HighScoreTable, StoredScoresAboveTheCapReadAsTheCap)
{
    HighScoreTable table;
    // Too large for a signed 32-bit integer, so the score must be kept unsigned.
    table.insert(L"BIG", 4000000000u);
    EXPECT_EQ(table.scores[0], 4000000000u);  // stored uncapped
    std::wstring name;
    std::uint32_t score = 0;
    table.getEntry(0, name, score);
    EXPECT_EQ(score, 9999999u);
    table.getEntry(1, name, score);
    EXPECT_EQ(score, 5000u);
}

TEST(HighScoreTable, OverlongNamesReadAsTheDefault)
{
    HighScoreTable table;
    table.insert(L"ABCD", 6000);
    table.insert(L"XY", 7000);
    std::wstring name;
    std::uint32_t score = 0;
    // XY scored higher and took index 0, which moved ABCD to index 1. Four characters already
    // count as overlong.
    table.getEntry(1, name, score);
    EXPECT_EQ(name, L"AAA");
    EXPECT_EQ(table.names[1], L"ABCD");  // the stored name is kept as it is
    table.getEntry(0, name, score);
    // A name shorter than three characters is returned as stored.
    EXPECT_EQ(name, L"XY");
}

}  // namespace
