// A look inside the FAudio engine for the mixer's benchmark: run mixing passes back to back, timed.
// Game code never includes this.
#pragma once

#include "platform/xaudio2.h"

namespace platform::faudio {

// Runs `passes` mixing passes of every playing voice one after another on the engine's mixing thread,
// at its next turn, and returns the seconds they took together. Each pass mixes one device period.
// -1: not an FAudio engine, no mastering voice yet, or the device never came round.
double timeMixingPasses(IXAudio2* engine, int passes);

}  // namespace platform::faudio
