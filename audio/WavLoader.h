// Reading the game's WAV files into clips: the RIFF chunk walk and the loader built on it.
#pragma once

#include <string>

#include "audio/SoundPlayer.h"
#include "platform/win32.h"

// A chunk id as its four bytes stand in the file ("RIFF", "fmt " with its trailing space, …).
constexpr DWORD fourCC(const char (&code)[5])
{
    return static_cast<DWORD>(static_cast<unsigned char>(code[0])) |
           static_cast<DWORD>(static_cast<unsigned char>(code[1])) << 8 |
           static_cast<DWORD>(static_cast<unsigned char>(code[2])) << 16 |
           static_cast<DWORD>(static_cast<unsigned char>(code[3])) << 24;
}

// Loads a whole WAV file into the clip; loaded is set only when all of it was read and the file closed.
// S_FALSE: not a RIFF/WAVE file, or a chunk it needs is missing. A failure HRESULT: a file call failed,
// the "data" chunk claims more bytes than the file holds (HRESULT_FROM_WIN32(ERROR_HANDLE_EOF)), or
// more than a voice takes (XAUDIO2_E_INVALID_CALL, as XAudio2 refuses such a buffer).
HRESULT loadWav(const std::string& path, SoundClip& clip);

// Finds the chunk with this id, walking from the start of the file: S_OK with the size of its data and
// the file position where that data starts, S_FALSE when it is not there.
HRESULT findChunk(HANDLE file, DWORD id, DWORD& size, DWORD& position);

// Reads count bytes from the file position (counted from the start of the file) into buffer; fewer
// bytes than asked for is a failure (HRESULT_FROM_WIN32(ERROR_HANDLE_EOF)).
HRESULT readChunkData(HANDLE file, void* buffer, DWORD count, DWORD position);
