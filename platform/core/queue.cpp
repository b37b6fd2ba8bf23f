// The per-thread message queue: posting, the quit request, one message per PeekMessageA with
// WM_PAINT made on demand, and delivery to the window procedure of the window's class.
#include <algorithm>

#include "platform/core/BackendServices.h"
#include "platform/core/StartReport.h"
#include "platform/core/WindowState.h"
#include "platform/core/HarnessServices.h"

namespace platform::core {
namespace {

bool inRange(UINT message, UINT filterMin, UINT filterMax)
{
    if (filterMin == 0 && filterMax == 0) return true;
    return message >= filterMin && message <= filterMax;
}

// A window filter of nullptr takes the thread's messages and those of all its windows.
bool forWindow(HWND messageWindow, HWND filter) { return filter == nullptr || messageWindow == filter; }

DWORD messageTime()
{
    WindowSystem& system = windowSystem();
    const std::int64_t f = system.performanceFrequency();
    const std::int64_t c = system.performanceCounter();
    if (f <= 0) return 0;
    return static_cast<DWORD>((c / f) * 1000 + ((c % f) * 1000) / f);  // milliseconds, wrapping like GetTickCount
}

MSG makeMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return MSG{hwnd, message, wParam, lParam, messageTime(), POINT{0, 0}};
}

}  // namespace

const std::shared_ptr<MessageQueue>& currentQueue()
{
    thread_local const std::shared_ptr<MessageQueue> queue = std::make_shared<MessageQueue>();
    return queue;
}

}  // namespace platform::core

using namespace platform::core;

BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    if (msg == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    platform::noteStartCompleted();  // the frame loop has begun
    platform::windowSystem().pumpEvents();
    const bool remove = (removeFlags & PM_REMOVE) != 0;
    MessageQueue& queue = *currentQueue();
    // A WM_QUIT taken off the queue ends the thread's message loop: its windows will not be drawn again.
    const auto quitTaken = [&] {
        if (remove) platform::windowSystem().messageLoopEnded();
        return TRUE;
    };
    {
        std::unique_lock guard(queue.lock);
        if (queue.endRequested) {
            if (remove) queue.endRequested = false;
            *msg = makeMessage(nullptr, WM_QUIT, 0, 0);
            guard.unlock();
            return quitTaken();
        }
        // Posted messages first, oldest first.
        const auto it = std::find_if(queue.posted.begin(), queue.posted.end(), [&](const MSG& m) {
            return forWindow(m.hwnd, hwnd) && inRange(m.message, filterMin, filterMax);
        });
        if (it != queue.posted.end()) {
            *msg = *it;
            if (remove) queue.posted.erase(it);
            return TRUE;
        }
        // The quit request comes out once nothing else is posted, and before any paint.
        if (queue.quitRequested && hwnd == nullptr && inRange(WM_QUIT, filterMin, filterMax)) {
            *msg = makeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0);
            if (remove) queue.quitRequested = false;
            guard.unlock();
            return quitTaken();
        }
    }
    // WM_PAINT is never queued: it stands for a visible window whose update region is not empty,
    // and stays there until the region is validated.
    if (inRange(WM_PAINT, filterMin, filterMax)) {
        for (const auto& [id, w] : windowTable()) {
            if (w->queue.get() != &queue || w->destroying || !w->visible || !w->invalid) continue;
            if (!forWindow(w->handle, hwnd)) continue;
            *msg = makeMessage(w->handle, WM_PAINT, 0, 0);
            return TRUE;
        }
    }
    return FALSE;
}

// Key messages are handed over as they are: the game reads no character messages.
BOOL TranslateMessage(const MSG* /*msg*/) { return FALSE; }

LRESULT DispatchMessageA(const MSG* msg)
{
    if (msg == nullptr || msg->hwnd == nullptr) return 0;  // thread messages have no procedure
    const Window* w = findWindow(msg->hwnd);
    if (w == nullptr) {
        SetLastError(kErrorInvalidWindowHandle);
        return 0;
    }
    const WNDPROC proc = w->windowClass.proc;  // the window may be gone when the procedure returns
    return proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void PostQuitMessage(int exitCode)
{
    MessageQueue& queue = *currentQueue();
    std::lock_guard guard(queue.lock);
    queue.quitRequested = true;
    queue.quitCode = exitCode;
    if (!queue.firstQuitCode) queue.firstQuitCode = exitCode;
}

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::shared_ptr<MessageQueue> queue;
    if (hwnd == nullptr) {
        queue = currentQueue();  // a message for the thread itself
    } else if (const Window* w = findWindow(hwnd); w != nullptr && !w->destroying) {
        queue = w->queue;
    } else {
        SetLastError(kErrorInvalidWindowHandle);
        return FALSE;
    }
    const MSG m = makeMessage(hwnd, message, wParam, lParam);
    std::lock_guard guard(queue->lock);
    queue->posted.push_back(m);
    return TRUE;
}

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const Window* w = findWindow(hwnd);
    if (w == nullptr) {
        SetLastError(kErrorInvalidWindowHandle);
        return 0;
    }
    const WNDPROC proc = w->windowClass.proc;
    return proc(hwnd, message, wParam, lParam);
}

namespace platform {

void endMessageLoop()
{
    core::MessageQueue& queue = *core::currentQueue();
    std::lock_guard guard(queue.lock);
    queue.endRequested = true;
}

std::optional<int> firstQuitRequest()
{
    core::MessageQueue& queue = *core::currentQueue();
    std::lock_guard guard(queue.lock);
    return queue.firstQuitCode;
}

LPARAM keyMessageLParam(bool release, bool altHeld)
{
    LPARAM value = 1;                    // repeat count
    if (altHeld) value |= kAltHeldBit;
    if (release) value |= (LPARAM{1} << 30) | (LPARAM{1} << 31);  // was down, is going up
    return value;
}

}  // namespace platform
