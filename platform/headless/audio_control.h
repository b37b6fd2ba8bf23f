// What tests and the replay can ask of the headless sound engine, and of the executable path the
// sound loader starts from. Game code never includes this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/win32.h"

namespace platform::headless {

// ---- the audio output device ----

// Whether the machine has an audio output device (default: yes). Without one, creating the mastering
// voice fails with E_NOTFOUND, as on a Windows machine without an audio endpoint.
void setAudioDevicePresent(bool present);
bool audioDevicePresent();

// ---- what was played ----

// The audio data (XAUDIO2_BUFFER::pAudioData) of every voice that started since the last call, in the
// order they started; the call empties the list. A replay maps each pointer back to its clip.
std::vector<const BYTE*> takeStartedSounds();

// Source voices created and not yet destroyed, over every engine.
std::size_t liveVoiceCount();

// ---- the mix ----

// The mix's format: 48000 frames a second, two channels (left, right), 16-bit.
constexpr UINT32 kMixSampleRate = 48000;
constexpr UINT32 kMixChannels = 2;

// Mixes the next frameCount frames of every started voice of the newest engine (16-bit PCM voices are
// heard; other formats play silently for their length) and moves them on. Interleaved left, right.
// The engine also moves on by itself with the virtual clock (QueryPerformanceCounter) whenever the game
// creates, starts or asks after a voice, so a replay never has to call this.
std::vector<std::int16_t> renderAudio(std::size_t frameCount);

// ---- the executable's path (GetModuleFileNameA) ----

// Makes GetModuleFileNameA report this path (Windows form, '\' separators); nullptr: the real one.
void setModuleFileName(const char* path);
// Makes GetModuleFileNameA fail, until the next setModuleFileName.
void failModuleFileName();

}  // namespace platform::headless
