// COM start-up for the thread: a counted flag, since nothing of the layer needs an apartment.
#include "platform/core/HarnessServices.h"
#include "platform/win32.h"

namespace {
thread_local int comInitializations = 0;
}

HRESULT CoInitialize(LPVOID reserved)
{
    if (reserved != nullptr) return E_INVALIDARG;
    ++comInitializations;
    return comInitializations == 1 ? S_OK : S_FALSE;  // S_FALSE: already initialised on this thread
}

void CoUninitialize()
{
    if (comInitializations > 0) --comInitializations;
}

namespace platform {
int comInitializationCount() { return comInitializations; }
}  // namespace platform
