// The backend's own side of SDL's Wayland connection: a private event queue, the globals SDL
// keeps to itself (wl_shm for the frames' buffers, the compositor and subcompositor for the frames'
// own surface and wp_viewporter to size it, xdg_activation_v1 for raising the window), and whether
// the compositor frames windows itself.
#pragma once

#include <memory>

struct wl_display;
struct wl_event_queue;
struct wl_registry;
struct wl_compositor;
struct wl_shm;
struct wl_subcompositor;
struct wp_viewporter;
struct xdg_activation_v1;

namespace platform::desktop {

class WaylandLink {
public:
    // Binds the globals on a queue of its own; null when the compositor offers no wl_shm.
    static std::unique_ptr<WaylandLink> attach(wl_display* display);
    ~WaylandLink();
    WaylandLink(const WaylandLink&) = delete;
    WaylandLink& operator=(const WaylandLink&) = delete;

    wl_display* display() const { return display_; }
    wl_event_queue* queue() const { return queue_; }
    wl_shm* shm() const { return shm_; }
    xdg_activation_v1* activation() const { return activation_; }  // null where the compositor has none
    // Null where the compositor has none (then the frames go on SDL's surface).
    wl_compositor* compositor() const { return compositor_; }
    wl_subcompositor* subcompositor() const { return subcompositor_; }
    wp_viewporter* viewporter() const { return viewporter_; }
    // Whether the compositor draws windows' frames itself (it offers xdg-decoration); where it
    // does not, SDL has libdecor draw them on the client's side.
    bool decoratesWindows() const { return decorates_; }

    // Sends what is pending and handles the events of this queue, waiting for them at most
    // timeoutMs (0: only what has arrived). False once the connection is broken.
    bool dispatch(int timeoutMs);
    // Whether the compositor has gone or closed the connection.
    bool broken() const;

    // A wrapper of one of SDL's objects whose new objects (frame callbacks, tokens) report to this
    // queue; destroy it with wl_proxy_wrapper_destroy.
    template <typename T>
    T* onQueue(T* proxy) const
    {
        return static_cast<T*>(wrap(proxy));
    }

private:
    explicit WaylandLink(wl_display* display) : display_(display) {}
    void* wrap(void* proxy) const;

    static void global(void* data, wl_registry* registry, unsigned name, const char* interface, unsigned version);
    static void globalRemoved(void*, wl_registry*, unsigned) {}

    wl_display* display_;
    wl_event_queue* queue_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_shm* shm_ = nullptr;
    xdg_activation_v1* activation_ = nullptr;
    wl_compositor* compositor_ = nullptr;
    wl_subcompositor* subcompositor_ = nullptr;
    wp_viewporter* viewporter_ = nullptr;
    bool decorates_ = false;
};

}  // namespace platform::desktop
