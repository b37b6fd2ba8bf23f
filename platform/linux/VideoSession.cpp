// Starting and ending SDL's video, and refusing desktops that would leave the game invisible.
#include "platform/linux/VideoSession.h"

#include <SDL.h>
#include <wayland-client.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/audio/device_release.h"
#include "platform/core/StartReport.h"
#include "platform/linux/CompositorWatch.h"
#include "platform/linux/DesktopLoss.h"
#include "platform/linux/MemoryFile.h"
#include "platform/linux/WaylandLink.h"
#include "platform/linux/WindowHandles.h"

namespace platform::desktop {
namespace {

// libwayland's own complaints while SDL looks for a compositor that is not there (several lines
// about XDG_RUNTIME_DIR) would bury the game's one line; later ones are let through.
bool quietWayland = false;
void waylandLog(const char* format, va_list arguments)
{
    if (quietWayland) return;
    std::fputs("vantorel: wayland: ", stderr);
    std::vfprintf(stderr, format, arguments);
}

const char* environment(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// Drivers that open no window anyone can see.
bool showsNothing(const char* driver)
{
    return std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
           std::strcmp(driver, "evdev") == 0;
}

// The game takes keys, never text: the input method SDL opens on X11 and the keyboard it reads on
// Wayland need no compose table, and reading the locale's (thousands of lines, a third of SDL's
// start on X11) is skipped by pointing Xlib and xkbcommon at an empty one, unless the user names
// one. It is named for the process's life, before any thread starts (setenv is not safe beside
// threads that read the environment, as SDL's audio thread may): SDL reads it as its video starts
// on X11, and on Wayland whenever the compositor sends the keymap, which may be later.
void useNoComposeTable()
{
    if (environment("XCOMPOSEFILE")) return;
    constexpr char kNoSequences[] = "# keys only\n";
    static const std::optional<MemoryFile> table =
        memoryFile("vantorel-compose", kNoSequences, sizeof kNoSequences - 1);
    if (table) setenv("XCOMPOSEFILE", table->path.c_str(), 1);
}

Desktop desktopOf(const char* driver)
{
    if (std::strcmp(driver, "x11") == 0) return Desktop::X11;
    if (std::strcmp(driver, "wayland") == 0) return Desktop::Wayland;
    return Desktop::Other;
}

}  // namespace

VideoSession::VideoSession()
{
    useNoComposeTable();
    // Signals keep their usual meaning. Set before anything (the sound engine) starts SDL.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A Wayland desktop's docks and task switchers find the window's desktop entry by its app_id,
    // which SDL takes from this variable (else from the executable's name). Set here, before the
    // sound engine's thread runs, and only where the user has not named one.
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", VANTOREL_APP_ID, 0);
}

VideoSession::~VideoSession() = default;

namespace {

// Whether SDL may take Wayland: asked for by name, or the only desktop named.
bool mayTakeWayland(const char* asked, const char* waylandDisplay)
{
    if (asked) return std::strstr(asked, "wayland") != nullptr;
    return waylandDisplay != nullptr;
}

}  // namespace

bool VideoSession::start()
{
    if (started()) return true;
    if (failed_) return false;
    const auto refuse = [this](const std::string& reason) {
        compositorWatch_.reset();
        reportStartFailure("vantorel: no desktop to open a window on: " + reason);
        failed_ = true;
        return false;
    };
    const char* asked = environment("SDL_VIDEODRIVER");
    const char* x11Display = environment("DISPLAY");
    const char* waylandDisplay = environment("WAYLAND_DISPLAY");
    if (!asked) {
        if (!x11Display && !waylandDisplay) return refuse("neither DISPLAY nor WAYLAND_DISPLAY is set");
        // X11 first where both are there, as SDL itself prefers: a Wayland session's X server
        // gives the window the compositor's own frame whatever decorations are installed.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, x11Display ? (waylandDisplay ? "x11,wayland" : "x11") : "wayland");
    }
    // A windowed game keeps the desktop's compositor running.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // Frames drawn at another size than the window's are scaled smoothly.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // Closing the game's window ends the game through WM_CLOSE, not SDL_QUIT; with no signal
    // handlers either, SDL_QUIT comes only from a failed Wayland connection.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // A desktop that goes away while SDL starts ends the game with the lost-desktop line from the
    // first moment: Xlib's own handler would print its own lines, and SDL's Wayland start carries
    // on with a broken connection into a null seat.
    endOnLostX11Connections();
    if (mayTakeWayland(asked, waylandDisplay)) compositorWatch_ = CompositorWatch::start();
    wl_log_set_handler_client(waylandLog);
    quietWayland = true;
    const int failed = SDL_InitSubSystem(SDL_INIT_VIDEO);
    quietWayland = false;
    if (failed != 0) {
        std::string reason;
        if (asked) {
            reason = std::string("SDL_VIDEODRIVER=") + asked + " cannot be used (" + SDL_GetError() + ")";
        } else {
            if (x11Display) reason = std::string("cannot open X display ") + x11Display;
            if (waylandDisplay)
                reason += (reason.empty() ? "cannot open " : " nor ") + std::string("Wayland display ") + waylandDisplay;
        }
        return refuse(reason);
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || showsNothing(driver)) {
        const std::string reason = std::string("SDL's ") + (driver ? driver : "unknown") + " video driver shows nothing";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return refuse(reason);
    }
    desktop_ = desktopOf(driver);
    if (desktop_ != Desktop::Wayland) compositorWatch_.reset();
    if (desktop_ == Desktop::X11) {
        // X11's window surface is then the X server's shared memory, not an OpenGL texture.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    SDL_StopTextInput();  // keys only; no input method composing text
    return true;
}

WaylandLink* VideoSession::wayland(SDL_Window* window)
{
    if (desktop_ != Desktop::Wayland || waylandTried_) return wayland_.get();
    waylandTried_ = true;
    if (const auto handles = waylandHandlesOf(window)) {
        sdlDisplay_ = handles->display;
        wayland_ = WaylandLink::attach(sdlDisplay_);
    }
    return wayland_.get();
}

void VideoSession::checkConnection() const
{
    if (sdlDisplay_ && wl_display_get_error(sdlDisplay_) != 0)
        endOnLostDesktop(("Wayland display " + waylandDisplayName()).c_str());
}

void VideoSession::end()
{
    // A sound device the sound engine left with its thread still waiting for the sound server is
    // left alone: closing SDL's audio would wait for that thread again, for ever.
    const bool audioEnds = !audio::soundDeviceLeftRunning;
    if (desktop_ == Desktop::Wayland) {
        if (audioEnds && SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    wayland_.reset();
    sdlDisplay_ = nullptr;
    compositorWatch_.reset();
    if (started()) {
        if (audioEnds) SDL_Quit();
        else SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    desktop_ = Desktop::NotStarted;
}

}  // namespace platform::desktop
