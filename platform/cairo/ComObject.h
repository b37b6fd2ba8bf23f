// The graphics objects' base: the layer's COM object (platform/core/ComObject.h) that also counts
// itself among the graphics layer's live objects.
#pragma once

#include "platform/core/ComObject.h"
#include "platform/d2d.h"

namespace platform::cairo {

// Objects of the graphics layer alive right now (every ComObject counts once); lets tests prove
// that rebuilding device resources leaves exactly one set behind.
long liveObjectCount();
void countObject(int delta);

template <typename Primary, typename... More>
class ComObject : public platform::ComObject<Primary, More...> {
public:
    ComObject() { countObject(1); }
    ~ComObject() override { countObject(-1); }
};

}  // namespace platform::cairo
