// Whether the sound engine let go of its output device while the device's thread still ran (a
// sound server that did not answer in time): shared by the engine that lets go and the backend that
// ends SDL at exit, which must then not wait for that thread a second time.
#pragma once

#include <atomic>

namespace platform::audio {

inline std::atomic<bool> soundDeviceLeftRunning = false;

}  // namespace platform::audio
