// Names for the rows of a table test, made from their descriptions: gtest takes letters, digits and
// underscores only.
#pragma once

#include <cctype>
#include <string>

namespace testcase {

inline std::string nameOf(const char* what)
{
    std::string name;
    for (const char* c = what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

// For INSTANTIATE_TEST_SUITE_P, with rows that have a `what`.
struct ByWhat {
    template <typename Info>
    std::string operator()(const Info& info) const
    {
        return nameOf(info.param.what);
    }
};

}  // namespace testcase
