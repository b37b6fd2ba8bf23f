// The backend's rule for walking its windows while the window procedure may destroy or make any:
// a window destroyed during the walk is not visited (nor touched: the sanitizer would say), the
// rest are, and one made during the walk waits for the next walk.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/linux/WindowWalk.h"

namespace {

using platform::desktop::callThenFind;
using platform::desktop::forEachWindow;
using platform::desktop::WindowsByHandle;

struct Window {
    HWND hwnd;
};

HWND handle(std::uintptr_t n) { return reinterpret_cast<HWND>(n * 4); }

WindowsByHandle<Window> windows(int count)
{
    WindowsByHandle<Window> made;
    for (int n = 1; n <= count; ++n) made[handle(n)] = std::make_unique<Window>(Window{handle(n)});
    return made;
}

TEST(WindowWalk, WindowsDestroyedDuringTheWalkAreNotVisitedAndTheRestAre)
{
    struct Case {
        const char* what;
        std::uintptr_t visitingDestroys;  // at the visit of window 1
        std::vector<std::uintptr_t> visited;
    };
    const Case cases[] = {
        {"itself", 1, {1, 2, 3}},
        {"the next", 2, {1, 3}},
        {"the last", 3, {1, 2}},
    };
    for (const Case& c : cases) {
        auto all = windows(3);
        std::vector<std::uintptr_t> visited;
        forEachWindow(all, [&](Window& w) {
            visited.push_back(reinterpret_cast<std::uintptr_t>(w.hwnd) / 4);
            if (w.hwnd == handle(1)) all.erase(handle(c.visitingDestroys));
        });
        EXPECT_EQ(visited, c.visited) << "window 1 destroys " << c.what;
    }
}

TEST(WindowWalk, AWindowMadeDuringTheWalkWaitsForTheNext)
{
    auto all = windows(2);
    int visits = 0;
    forEachWindow(all, [&](Window& w) {
        ++visits;
        if (w.hwnd == handle(1)) all[handle(3)] = std::make_unique<Window>(Window{handle(3)});
    });
    EXPECT_EQ(visits, 2);
    visits = 0;
    forEachWindow(all, [&](Window&) { ++visits; });
    EXPECT_EQ(visits, 3);
}

TEST(WindowWalk, AWindowIsFoundAgainAfterACallOnlyIfTheCallLeftIt)
{
    auto all = windows(2);
    Window* const second = all[handle(2)].get();
    EXPECT_EQ(callThenFind(all, handle(2), [] {}), second);
    EXPECT_EQ(callThenFind(all, handle(2), [&] { all.erase(handle(1)); }), second);
    EXPECT_EQ(callThenFind(all, handle(2), [&] { all.erase(handle(2)); }), nullptr);
}

}  // namespace
