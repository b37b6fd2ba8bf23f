// Another running copy of the game, as a script makes one up: FindWindowA finds its window, and
// what the single-instance rule does to it is recorded.
#include "platform/headless/HeadlessState.h"

namespace platform::headless {

namespace detail {

namespace {

constexpr DWORD kErrorInvalidWindowHandle = 1400;

// The one handle that stands for another copy's window.
HWND copyWindow() { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0xF00D0)); }

// Holds no data of its own: each method reads state().runningCopy afresh, so a change made by
// simulateRunningCopy shows at the next call.
class ScriptedCopies final : public OtherCopies {
public:
    // The class and title are ignored, so any search that gets here finds the copy while one is
    // set.
    HWND findCopy(const char*, const char*) override { return state().runningCopy ? copyWindow() : nullptr; }

    BOOL copyPlacement(HWND hwnd, WINDOWPLACEMENT* placement) override
    {
        auto& copy = state().runningCopy;
        if (!copy || hwnd != copyWindow() || placement == nullptr) {
            SetLastError(kErrorInvalidWindowHandle);
            return FALSE;
        }
        *placement = WINDOWPLACEMENT{};
        placement->length = sizeof(WINDOWPLACEMENT);
        placement->showCmd = static_cast<UINT>(copy->showCommand);
        // The outer rectangle is 1296 x 759 at (26, 26), so right is 1322 and bottom 785; it stays
        // the same when showCmd says minimised.
        placement->rcNormalPosition = RECT{26, 26, 26 + 1296, 26 + 759};
        return TRUE;
    }

    BOOL showCopy(HWND hwnd, int command) override
    {
        auto& copy = state().runningCopy;
        if (!copy || hwnd != copyWindow()) return FALSE;
        // ShowWindow returns whether the window was visible before, not whether it succeeded, so
        // this is read before the command changes the state. A minimised copy given SW_RESTORE
        // becomes SW_SHOWNORMAL and returns TRUE.
        const bool wasVisible = copy->showCommand != SW_HIDE;
        copy->showCalls.push_back(command);
        // Other commands are recorded in showCalls but leave the state as it was.
        if (command == SW_RESTORE || command == SW_SHOWNORMAL) copy->showCommand = SW_SHOWNORMAL;
        else if (command == SW_MINIMIZE || command == SW_SHOWMINIMIZED) copy->showCommand = SW_SHOWMINIMIZED;
        else if (command == SW_HIDE) copy->showCommand = SW_HIDE;
        return wasVisible ? TRUE : FALSE;
    }

    BOOL bringCopyToFront(HWND hwnd) override
    {
        auto& copy = state().runningCopy;
        if (!copy || hwnd != copyWindow()) return FALSE;
        ++copy->foregroundCalls;
        return TRUE;
    }
};

}  // namespace

OtherCopies& otherCopies()
{
    static ScriptedCopies copies;
    return copies;
}

}  // namespace detail

// Each call starts a new record with no calls in it, and nullopt drops the record with the copy,
// so read runningCopy() first.
void simulateRunningCopy(std::optional<int> showCommand)
{
    if (showCommand) detail::state().runningCopy = RunningCopy{*showCommand, {}, 0};
    else detail::state().runningCopy.reset();
}

const std::optional<RunningCopy>& runningCopy() { return detail::state().runningCopy; }

}  // namespace platform::headless
