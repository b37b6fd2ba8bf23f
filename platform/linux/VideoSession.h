// SDL's video on the desktop backend: the hints it runs with, which desktop it opens (X11 or
// Wayland, never a driver that shows nothing), its end at exit, and what watches the connection.
#pragma once

#include <memory>
#include <string>

struct SDL_Window;
struct wl_display;

namespace platform::desktop {

class CompositorWatch;
class WaylandLink;

enum class Desktop { NotStarted, X11, Wayland, Other };

class VideoSession {
public:
    // Sets what must be set before anything (the sound engine) starts SDL, and before the process
    // has a thread besides its own: the backend, and with it this session, is made at the game's
    // first call into the layer.
    VideoSession();
    ~VideoSession();
    VideoSession(const VideoSession&) = delete;
    VideoSession& operator=(const VideoSession&) = delete;

    // Starts SDL's video on the first call: false where there is no desktop to show a window on,
    // after the one line that says why (and on every later call, which tries no more).
    bool start();
    bool started() const { return desktop_ != Desktop::NotStarted; }
    Desktop desktop() const { return desktop_; }

    // The backend's own link on SDL's Wayland connection, made with the first Wayland window; null
    // on other desktops or where it cannot be made.
    WaylandLink* wayland(SDL_Window* window);
    WaylandLink* wayland() const { return wayland_.get(); }

    // Ends the game if the desktop's connection has broken (a compositor gone away, or one that
    // closed SDL's connection); called before every look for events, since SDL's Wayland event
    // pump never returns once it meets a broken connection with events still queued. X11
    // connections end the game themselves when they break, and a compositor that goes away ends it
    // from the compositor's watch, wherever the game's thread is.
    void checkConnection() const;

    // At the process's end: SDL's audio thread stops; on Wayland (see endAtExit) nothing else,
    // elsewhere SDL closes too (its windows must be gone).
    void end();

private:
    Desktop desktop_ = Desktop::NotStarted;
    bool failed_ = false;
    std::unique_ptr<CompositorWatch> compositorWatch_;  // while Wayland is, or may become, the desktop
    std::unique_ptr<WaylandLink> wayland_;
    wl_display* sdlDisplay_ = nullptr;  // SDL's own connection, known with the first window
    bool waylandTried_ = false;
};

}  // namespace platform::desktop
