// The high-score table: eight placeholder entries at start, best first, ties keep the older entry ahead.
#include "game/HighScoreTable.h"

#include <algorithm>

const std::wstring defaultName = L"AAA";

namespace {
constexpr std::uint32_t kFirstPlaceholderScore = 5000;
constexpr std::uint32_t kPlaceholderStep = 500;
constexpr std::size_t kLongestName = 3;  // longer names read as defaultName
}  // namespace

HighScoreTable::HighScoreTable()
{
    for (std::uint64_t i = 0; i < capacity; ++i) {
        names.push_back(defaultName);
        scores.push_back(kFirstPlaceholderScore - kPlaceholderStep * static_cast<std::uint32_t>(i));
    }
}

void HighScoreTable::getEntry(std::int32_t index, std::wstring& nameOut, std::uint32_t& scoreOut) const
{
    // A negative index means the last entry; on an empty table that is no entry at all.
    const std::size_t i = index < 0 ? names.size() - 1 : static_cast<std::size_t>(index);
    if (i < names.size()) {
        const std::wstring& source = names[i].size() > kLongestName ? defaultName : names[i];
        if (&nameOut != &source) nameOut = source;
    }
    if (i < scores.size())
        scoreOut = std::min(scores[i], static_cast<std::uint32_t>(maxScore));
    else
        scoreOut = 0;
}

void HighScoreTable::insert(std::wstring name, std::uint32_t score)
{
    const auto at = std::find_if(scores.begin(), scores.end(), [score](std::uint32_t s) { return score > s; });
    const auto position = at - scores.begin();
    names.insert(names.begin() + position, std::move(name));
    scores.insert(scores.begin() + position, score);
    // The entry that was last falls off (or the new one, when it ranks below every entry).
    while (names.size() > capacity) names.pop_back();
    while (scores.size() > capacity) scores.pop_back();
}
