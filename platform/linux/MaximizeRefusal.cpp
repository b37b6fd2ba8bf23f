// The refused maximise's steps.
#include "platform/linux/MaximizeRefusal.h"

namespace platform::desktop {

void MaximizeRefusal::maximized()
{
    if (state_ == State::Idle) state_ = State::Seen;
    else if (state_ == State::Asked) state_ = State::Yielded;
}

bool MaximizeRefusal::resized()
{
    if (state_ == State::Seen) return false;
    if (state_ == State::Asked) state_ = State::Idle;  // the desktop answered the restore
    return true;
}

bool MaximizeRefusal::frameShown()
{
    if (state_ != State::Seen) return false;
    state_ = State::Asked;
    return true;
}

}  // namespace platform::desktop
