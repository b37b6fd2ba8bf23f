// Snapshots as the replay promises them: 8-bit RGBA PNG files of the client area.
#pragma once

#include <string>

#include "platform/headless/control.h"

namespace replay {

// Writes the frame with straight (not premultiplied) alpha; false with a reason on failure.
bool writeRgbaPng(const platform::headless::Frame& frame, const std::string& path, std::string& problem);

}  // namespace replay
