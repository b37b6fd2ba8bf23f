// The count of the layer's live objects, for leak and rebuild checks.
#include "platform/cairo/ComObject.h"

namespace platform::cairo {

namespace {
long live = 0;  // the layer is single-threaded, like the factory it stands in for
}

long liveObjectCount() { return live; }
void countObject(int delta) { live += delta; }

}  // namespace platform::cairo
