// Binds the globals the backend uses on a queue of the backend's own, so that waiting for them
// never runs SDL's handlers, and SDL's dispatching never runs the backend's; notes xdg-decoration.
#include "platform/linux/WaylandLink.h"

#include <poll.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <type_traits>

#include "viewporter-client-protocol.h"
#include "xdg-activation-v1-client-protocol.h"

namespace platform::desktop {

// Runs once for each global the compositor announces, the first time inside attach's roundtrip.
// What it binds inherits the registry's queue.
void WaylandLink::global(void* data, wl_registry* registry, unsigned name, const char* interface, unsigned version)
{
    auto* link = static_cast<WaylandLink*>(data);
    const auto bind = [&](auto*& global, const wl_interface& kind, unsigned wanted) {
        using Global = std::remove_reference_t<decltype(global)>;
        // The first global of a kind is kept, so a repeat cannot overwrite a proxy still to be
        // destroyed. Binding above the offered version is a protocol error, hence the minimum:
        // wl_compositor offered at 6 is bound at 4, offered at 3 at 3.
        if (std::strcmp(interface, kind.name) == 0 && !global)
            global = static_cast<Global>(wl_registry_bind(registry, name, &kind, std::min(version, wanted)));
    };
    bind(link->shm_, wl_shm_interface, 1);
    bind(link->activation_, xdg_activation_v1_interface, 1);
    // Version 4 damages in buffer pixels.
    bind(link->compositor_, wl_compositor_interface, 4);
    bind(link->subcompositor_, wl_subcompositor_interface, 1);
    bind(link->viewporter_, wp_viewporter_interface, 1);
    if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0) link->decorates_ = true;
}

// Every early return leaves cleanup to the destructor, which accepts a half-built link. Of the
// globals only wl_shm is required; users of the others must check for null.
std::unique_ptr<WaylandLink> WaylandLink::attach(wl_display* display)
{
    if (!display) return nullptr;
    std::unique_ptr<WaylandLink> link(new WaylandLink(display));
    link->queue_ = wl_display_create_queue(display);
    if (!link->queue_) return nullptr;
    // Asking through a wrapper puts the registry on this queue from birth; moving it afterwards
    // could let its first events land on the default queue.
    auto* displayOnQueue = link->onQueue(display);
    if (!displayOnQueue) return nullptr;
    link->registry_ = wl_display_get_registry(displayOnQueue);
    wl_proxy_wrapper_destroy(displayOnQueue);
    static const wl_registry_listener listener{&WaylandLink::global, &WaylandLink::globalRemoved};
    if (!link->registry_ || wl_registry_add_listener(link->registry_, &listener, link.get()) != 0) return nullptr;
    if (wl_display_roundtrip_queue(display, link->queue_) < 0 || !link->shm_) return nullptr;
    return link;
}

// Proxies go before the queue they are attached to. The display is flushed but not disconnected,
// as SDL owns it.
WaylandLink::~WaylandLink()
{
    if (activation_) xdg_activation_v1_destroy(activation_);
    if (viewporter_) wp_viewporter_destroy(viewporter_);
    if (subcompositor_) wl_subcompositor_destroy(subcompositor_);
    if (compositor_) wl_compositor_destroy(compositor_);
    if (shm_) wl_shm_destroy(shm_);
    if (registry_) wl_registry_destroy(registry_);
    if (queue_) {
        wl_display_flush(display_);
        wl_event_queue_destroy(queue_);
    }
}

void* WaylandLink::wrap(void* proxy) const
{
    auto* wrapper = static_cast<wl_proxy*>(wl_proxy_create_wrapper(proxy));
    if (wrapper) wl_proxy_set_queue(wrapper, queue_);
    return wrapper;
}

bool WaylandLink::broken() const { return wl_display_get_error(display_) != 0; }

// True also after a timeout without events; false means the connection failed.
bool WaylandLink::dispatch(int timeoutMs)
{
    // Preparing fails while this queue holds undispatched events, so those run first. Once it
    // succeeds, each path must read or cancel, or other threads reading the display would wait for
    // this one.
    while (wl_display_prepare_read_queue(display_, queue_) != 0)
        if (wl_display_dispatch_queue_pending(display_, queue_) < 0) return false;
    // EAGAIN means only that the socket is full; the rest stays buffered for a later flush.
    if (wl_display_flush(display_) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(display_);
        return false;
    }
    pollfd connection{wl_display_get_fd(display_), POLLIN, 0};
    if (poll(&connection, 1, timeoutMs) > 0) {
        // Reading sorts events onto their own queues, SDL's included, but only this queue's
        // handlers run below.
        if (wl_display_read_events(display_) < 0) return false;
    } else {
        wl_display_cancel_read(display_);
    }
    return wl_display_dispatch_queue_pending(display_, queue_) >= 0;
}

}  // namespace platform::desktop
