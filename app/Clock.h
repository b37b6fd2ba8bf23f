// The game's one clock: nanoseconds on the performance counter's monotonic time base.
#pragma once

#include <cstdint>

// Signed 64-bit nanoseconds with an arbitrary origin; only differences mean anything.
std::int64_t nowNanoseconds();
