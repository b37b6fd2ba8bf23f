// The eight best scores with their initials, for one run of the program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The placeholder initials of the starting table and of over-long names.
extern const std::wstring defaultName;

class HighScoreTable {
public:
    // Eight entries "AAA", from 5000 down in steps of 500.
    HighScoreTable();

    // Entry index (negative: the last one). nameOut is written only for a valid index; scoreOut is
    // capped at maxScore, or 0 past the end.
    void getEntry(std::int32_t index, std::wstring& nameOut, std::uint32_t& scoreOut) const;
    // Inserts before the first strictly lower score, then drops what falls past capacity.
    void insert(std::wstring name, std::uint32_t score);

    std::uint64_t capacity = 8;
    std::int32_t maxScore = 9999999;
    std::vector<std::wstring> names;
    std::vector<std::uint32_t> scores;
};
