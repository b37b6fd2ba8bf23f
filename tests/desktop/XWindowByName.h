// Finding a window on the X server by its title, as the desktop tests and the measuring aid do.
#pragma once

#include <X11/Xlib.h>

#include <cstring>

namespace desktoptest {

// The first window at or under `under` whose WM_NAME is `name`, depth first; 0 when there is none.
inline Window findByName(Display* display, Window under, const char* name)
{
    char* found = nullptr;
    if (XFetchName(display, under, &found) && found) {
        const bool match = std::strcmp(found, name) == 0;
        XFree(found);
        if (match) return under;
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window result = 0;
    if (XQueryTree(display, under, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !result; ++i) result = findByName(display, children[i], name);
        if (children) XFree(children);
    }
    return result;
}

}  // namespace desktoptest
