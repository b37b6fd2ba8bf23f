// Writing a presented frame to a PNG file, for the headless backend and the replay program.
#pragma once

#include "platform/core/WindowSystem.h"

namespace platform::cairo {

// S_OK, or E_FAIL when the file can't be written (or the frame is empty).
HRESULT writePng(const FrameView& frame, const char* path);

}  // namespace platform::cairo
