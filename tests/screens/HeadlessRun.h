// Plays the whole game once in this process on the headless backend's virtual clock: timed key
// events and checks run at pass boundaries, where the frame and the state of the previous pass are
// both complete.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "app/WinMain.h"
#include "platform/headless/control.h"

namespace headlessrun {

namespace hl = platform::headless;

// The clock of the pass now starting, in seconds.
inline double passSeconds(std::int64_t pass)
{
    return static_cast<double>(hl::tickNanoseconds(pass)) / 1e9;
}

class Script {
public:
    using Action = std::function<void()>;

    // `action` runs at the first pass boundary at or after `seconds`: events run in time order
    // whatever order they were added in, and those of one time in the order added. There
    // lastFrame() and GameState show the end of the pass before.
    void at(double seconds, Action action) { events_.emplace(seconds, std::move(action)); }

    // `action` runs once, at the first pass boundary (after the timed events) where `condition` holds.
    void when(std::function<bool()> condition, Action action)
    {
        watches_.push_back({std::move(condition), std::move(action), false});
    }

    // Key down now and up one pass later, as a quick tap.
    void tap(double seconds, int virtualKey)
    {
        at(seconds, [this, virtualKey] { tapNow(virtualKey); });
    }
    // From inside an action: key down now, up at the next pass.
    void tapNow(int virtualKey)
    {
        hl::postKeyDown(virtualKey);
        nextPass_.push_back([virtualKey] { hl::postKeyUp(virtualKey); });
    }
    void hold(double seconds, int virtualKey, double heldSeconds)
    {
        at(seconds, [virtualKey] { hl::postKeyDown(virtualKey); });
        at(seconds + heldSeconds, [virtualKey] { hl::postKeyUp(virtualKey); });
    }

    // Runs WinMain until `untilSeconds`, then closes the window; `everyPass` runs at every
    // boundary after the timed events. Returns WinMain's result. Call once per process.
    int run(double untilSeconds, std::function<void(std::int64_t)> everyPass = {})
    {
        bool closing = false;
        hl::setPassHook([&, this](std::int64_t pass) {
            const double now = passSeconds(pass);
            auto deferred = std::move(nextPass_);
            nextPass_.clear();
            for (auto& action : deferred) action();
            while (!events_.empty() && events_.begin()->first <= now) {  // an action may add events
                const Action action = std::move(events_.begin()->second);
                events_.erase(events_.begin());
                action();
            }
            for (std::size_t i = 0; i < watches_.size(); ++i)  // an action may add watches
                if (!watches_[i].done && watches_[i].condition()) {
                    watches_[i].done = true;
                    auto action = watches_[i].action;
                    action();
                }
            if (everyPass) everyPass(pass);
            if (!closing && now >= untilSeconds) {
                closing = true;
                hl::postClose();
            }
        });
        const int result = WinMain(nullptr, nullptr, nullptr, 0);
        hl::setPassHook({});
        return result;
    }

private:
    struct Watch {
        std::function<bool()> condition;
        Action action;
        bool done;
    };
    std::multimap<double, Action> events_;  // by time; one time's in the order added
    std::vector<Watch> watches_;
    std::vector<Action> nextPass_;
};

}  // namespace headlessrun
