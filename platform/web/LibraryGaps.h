// What the C++20 library of Debian's emscripten (3.1.6, its libc++ from before LLVM 14) lacks and
// the game's sources use, given the way the later library does. Put before every source of the web
// build by the compiler (-include), and nothing where the library has it.
#pragma once

#include <bit>
#include <type_traits>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
    requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept
{
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
