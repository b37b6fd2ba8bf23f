// A frame without a maximise button never takes a maximise the desktop offers anyway (a window
// manager's menu or key, a frame drawn by libdecor or the compositor): the maximised state is
// answered by asking to restore, and the sizes the desktop gives the maximised window are not the
// game's. The restore is asked once the desktop has had a frame for its maximised state: a
// compositor that gets it earlier may take it for nothing and keep the window maximised. A desktop
// that maximises the window again at once insists, and keeps its way.
#pragma once

namespace platform::desktop {

class MaximizeRefusal {
public:
    // The desktop maximised the window.
    void maximized();
    // The desktop resized the window: whether the new size is the game's to take (not while the
    // maximised state waits for its restore).
    bool resized();
    // The desktop restored the window itself.
    void restored() { state_ = State::Idle; }
    // A frame was shown: true when the restore is to be asked now.
    bool frameShown();

private:
    enum class State {
        Idle,     // not maximised
        Seen,     // maximised: a frame, then the restore
        Asked,    // the restore asked; the desktop's answer comes next
        Yielded,  // maximised again at once: the desktop keeps its way until it restores
    };
    State state_ = State::Idle;
};

}  // namespace platform::desktop
