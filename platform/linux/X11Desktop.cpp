// X11 properties of the game window, and the desktop's DPI from the X resource database.
#include "platform/linux/X11Desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <charconv>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "platform/linux/WindowHandles.h"

namespace platform::desktop {
namespace {

// The window functions here each start from x11HandlesOf and work through Xlib on the display and
// window it gives, so a window without X11 handles ends the call at once with a neutral answer.
// Requests to the window manager go out as messages to the root window, and its answers are read
// back from properties it sets. The two DPI functions need no window: one opens a short-lived
// connection of its own and passes the resource text to the other, which only parses.
constexpr float kDefaultDpi = 96.0f;
constexpr float kLowestDpi = 24.0f;   // below or above these the setting is a mistake
constexpr float kHighestDpi = 960.0f;
// How long to wait for the window manager to tell the frame of a window it has not framed yet.
constexpr auto kFrameExtentsWait = std::chrono::milliseconds(500);

// The result is a view into text, valid only as long as those characters. A carriage return is cut
// at the end only, so "\t120\r" gives "120".
std::string_view trim(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// A window manager following the EWMH convention keeps a window's id in this root property. Where
// the property is not set, type stays None and count 0.
bool windowManagerRuns(Display* display)
{
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                                          &type, &format, &count, &after, &data);
    const bool runs = status == Success && type == XA_WINDOW && count == 1;
    // Xlib allocates the buffer and the caller must free it; it stays null when the request fails.
    if (data) XFree(data);
    return runs;
}

// Gives nullopt until all four values are there, which lets frameExtentsOf tell "not told yet"
// from a frame of zero width.
std::optional<FrameExtents> readFrameExtents(Display* display, Window window)
{
    const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, window, extents, 0, 4, False, XA_CARDINAL, &type, &format,
                                          &count, &after, &data);
    std::optional<FrameExtents> result;
    if (status == Success && type == XA_CARDINAL && format == 32 && count == 4) {
        const auto* values = reinterpret_cast<const long*>(data);  // 32-bit items come as longs
        // The property lists left, right, top, bottom, while the initialiser takes left, top,
        // right, bottom: 1, 2, 30, 4 becomes {1, 30, 2, 4}.
        result = FrameExtents{static_cast<int>(values[0]), static_cast<int>(values[2]), static_cast<int>(values[1]),
                              static_cast<int>(values[3])};
    }
    if (data) XFree(data);
    return result;
}

// The event goes to the root window with the substructure masks, since that is where a window
// manager listens; the window it concerns is named inside the event. Data items beyond l0 and l1
// stay zero.
void sendRootMessage(Display* display, Window window, const char* name, long l0, long l1)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, name, False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = l0;
    event.xclient.data.l[1] = l1;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XFlush(display);
}

}  // namespace

// Goes line by line, and a later valid setting replaces an earlier one. A bad one is passed over:
// "Xft.dpi: 120" followed by "Xft.dpi: 5000" still gives 120.
std::optional<float> xftDpiFrom(std::string_view resources)
{
    std::optional<float> dpi;
    while (!resources.empty()) {
        const auto end = resources.find('\n');
        const std::string_view line = trim(resources.substr(0, end));
        resources = end == std::string_view::npos ? std::string_view{} : resources.substr(end + 1);
        const auto colon = line.find(':');
        if (colon == std::string_view::npos || trim(line.substr(0, colon)) != "Xft.dpi") continue;
        const std::string_view value = trim(line.substr(colon + 1));
        float parsed = 0.0f;
        const auto [rest, error] = std::from_chars(value.data(), value.data() + value.size(), parsed);
        // The whole value must be a number, so "96dpi" and an empty value are both skipped.
        if (error != std::errc{} || rest != value.data() + value.size()) continue;
        if (parsed >= kLowestDpi && parsed <= kHighestDpi) dpi = parsed;
    }
    return dpi;
}

float desktopDpiFromX11()
{
    // The resource string belongs to this connection, so it has to be parsed before the display
    // closes at the end of the function.
    const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
    if (!display) return kDefaultDpi;
    const char* resources = XResourceManagerString(display.get());
    if (!resources) return kDefaultDpi;
    return xftDpiFrom(resources).value_or(kDefaultDpi);
}

void setWindowClass(SDL_Window* window, const char* className)
{
    const auto x = x11HandlesOf(window);
    if (!x) return;
    XClassHint* hint = XAllocClassHint();
    if (!hint) return;
    // Both parts carry the class, so desktop entries match it whichever part they read.
    std::string name = className;
    // XClassHint wants writable characters, hence the local copy. XSetClassHint stores the text on
    // the server, and XFree releases the structure alone, not the strings.
    hint->res_name = name.data();
    hint->res_class = name.data();
    XSetClassHint(x->display, x->window, hint);
    XFree(hint);
    XFlush(x->display);
}

void removeMaximize(SDL_Window* window)
{
    const auto x = x11HandlesOf(window);
    if (!x) return;
    // The Motif window manager hints, which most window managers read for buttons and actions.
    struct {
        // Format 32 properties are passed to Xlib as longs, also where a long has 64 bits, so each
        // of the five fields must be long-sized.
        unsigned long flags, functions, decorations;
        long inputMode;
        unsigned long status;
    } hints{};
    constexpr unsigned long kHintsFunctions = 1, kHintsDecorations = 2;
    constexpr unsigned long kFuncResize = 2, kFuncMove = 4, kFuncMinimize = 8, kFuncClose = 32;
    constexpr unsigned long kDecorBorder = 2, kDecorResizeH = 4, kDecorTitle = 8, kDecorMenu = 16,
                            kDecorMinimize = 32;
    hints.flags = kHintsFunctions | kHintsDecorations;
    // The maximise bit, 16, is left out. Bit 1, "all", must stay out too, because it turns the
    // listed functions into the ones to remove.
    hints.functions = kFuncResize | kFuncMove | kFuncMinimize | kFuncClose;
    hints.decorations = kDecorBorder | kDecorResizeH | kDecorTitle | kDecorMenu | kDecorMinimize;
    const Atom atom = XInternAtom(x->display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(x->display, x->window, atom, atom, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&hints), 5);
    XFlush(x->display);
}

void setSizeHints(SDL_Window* window, int minWidth, int minHeight, int aspectX, int aspectY)
{
    const auto x = x11HandlesOf(window);
    if (!x) return;
    XSizeHints* hints = XAllocSizeHints();
    if (!hints) return;
    long supplied = 0;
    // XSetWMNormalHints replaces the whole property, so hints not read here first would be lost.
    XGetWMNormalHints(x->display, x->window, hints, &supplied);  // keep what SDL has set
    hints->flags |= PMinSize;
    hints->min_width = minWidth;
    hints->min_height = minHeight;
    if (aspectX > 0 && aspectY > 0) {
        hints->flags |= PAspect;
        hints->flags &= ~PBaseSize;  // the aspect is then that of the whole client area
        // Equal minimum and maximum ratios leave one shape: with 16 and 9, 1280x720 fits and
        // 1280x800 does not.
        hints->min_aspect.x = hints->max_aspect.x = aspectX;
        hints->min_aspect.y = hints->max_aspect.y = aspectY;
    } else {
        hints->flags &= ~PAspect;  // any shape will do
    }
    XSetWMNormalHints(x->display, x->window, hints);
    XFree(hints);
    XFlush(x->display);
}

FrameExtents frameExtentsOf(SDL_Window* window)
{
    const auto x = x11HandlesOf(window);
    // Without a window manager nobody would answer the request, and the loop below would use up
    // its full wait.
    if (!x || !windowManagerRuns(x->display)) return FrameExtents{0, 0, 0, 0};
    if (const auto known = readFrameExtents(x->display, x->window)) return *known;
    sendRootMessage(x->display, x->window, "_NET_REQUEST_FRAME_EXTENTS", 0, 0);
    const auto until = std::chrono::steady_clock::now() + kFrameExtentsWait;
    while (std::chrono::steady_clock::now() < until) {
        // False keeps queued events in place, so SDL still receives them.
        XSync(x->display, False);
        if (const auto told = readFrameExtents(x->display, x->window)) return *told;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A timeout gives the same zeros as a missing window manager; the caller cannot tell them
    // apart.
    return FrameExtents{0, 0, 0, 0};
}

bool fullScreenOnX11(SDL_Window* window)
{
    const auto x = x11HandlesOf(window);
    if (!x) return false;
    const Atom state = XInternAtom(x->display, "_NET_WM_STATE", False);
    const Atom fullScreen = XInternAtom(x->display, "_NET_WM_STATE_FULLSCREEN", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    // The state is a list of atoms, of which up to 64 are read; a window with no state set has
    // type None and counts as not full screen.
    if (XGetWindowProperty(x->display, x->window, state, 0, 64, False, XA_ATOM, &type, &format, &count, &after,
                           &data) == Success &&
        type == XA_ATOM && format == 32) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && !found; ++i) found = atoms[i] == fullScreen;
    }
    if (data) XFree(data);
    return found;
}

std::optional<PixelSize> clientSizeOnX11(SDL_Window* window)
{
    const auto x = x11HandlesOf(window);
    XWindowAttributes attributes{};
    // The handles are tested first, so x is not dereferenced when empty.
    if (!x || !XGetWindowAttributes(x->display, x->window, &attributes)) return std::nullopt;
    return PixelSize{attributes.width, attributes.height};
}

void activateWindow(SDL_Window* window)
{
    const auto x = x11HandlesOf(window);
    if (!x) return;
    constexpr long kSourcePager = 2;
    // This is only a request: nothing waits for the window manager's decision or reports it.
    sendRootMessage(x->display, x->window, "_NET_ACTIVE_WINDOW", kSourcePager, CurrentTime);
}

}  // namespace platform::desktop
