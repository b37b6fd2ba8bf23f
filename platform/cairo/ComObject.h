// The graphics objects' base: the layer's COM object (platform/core/ComObject.h) that also counts
// itself among the graphics layer's live objects.
#pragma once

#include "platform/core/ComObject.h"
#include "platform/d2d.h"

namespace platform::cairo {

// Objects of the graphics layer alive right now (every ComObject counts once), which tests read
// (liveObjectCount in inspect/Inspect.h) to prove that rebuilding device resources leaves exactly
// one set behind. The layer is single-threaded, like the factory it stands in for.
inline long liveObjects = 0;

template <typename Primary, typename... More>
class ComObject : public platform::ComObject<Primary, More...> {
public:
    ComObject() { ++liveObjects; }
    ~ComObject() override { --liveObjects; }
};

}  // namespace platform::cairo
