// A stand-in for a desktop's launcher (GNOME's dock is one): a small window that takes the focus,
// and once a key is pressed in it, an xdg-activation token for that key press, printed for the
// program the launcher starts (as XDG_ACTIVATION_TOKEN). It stays until it is ended.
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "xdg-activation-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace {

// Gets an xdg-activation token from the compositor and prints it. One Launcher object is the
// shared state: main passes it as user data to the listeners that need state, the callbacks write
// into it while dispatchUntil handles events, and main waits on its fields. The order is fixed by
// the protocol: bind the globals, create the window, wait for its first configure, attach a
// buffer, wait for a key press, then request a token with that press's serial. A wait that fails
// before the token is printed ends the program with status 1.
struct Launcher {
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* shell = nullptr;
    wl_seat* seat = nullptr;
    xdg_activation_v1* activation = nullptr;
    wl_keyboard* keyboard = nullptr;
    bool configured = false;
    // Serial of the latest key press; 0 stands for no press yet, and main waits for it to change.
    std::uint32_t keySerial = 0;
    std::string token;
    // Kept apart from the token, because an empty token is an answer too, and main must tell it
    // from no answer yet.
    bool tokenDone = false;
};

template <typename T>
T* bind(wl_registry* registry, std::uint32_t name, const wl_interface* interface, std::uint32_t version)
{
    return static_cast<T*>(wl_registry_bind(registry, name, interface, version));
}

// Called once for each global the compositor announces; it binds those the launcher uses and
// passes over the rest. Each is bound at a fixed version, which also limits the events that can
// arrive: a shell at version 1 sends neither bounds nor capabilities.
void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t)
{
    auto& l = *static_cast<Launcher*>(data);
    if (std::strcmp(interface, wl_compositor_interface.name) == 0) l.compositor = bind<wl_compositor>(registry, name, &wl_compositor_interface, 4);
    else if (std::strcmp(interface, wl_shm_interface.name) == 0) l.shm = bind<wl_shm>(registry, name, &wl_shm_interface, 1);
    else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) l.shell = bind<xdg_wm_base>(registry, name, &xdg_wm_base_interface, 1);
    else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !l.seat) l.seat = bind<wl_seat>(registry, name, &wl_seat_interface, 1);
    else if (std::strcmp(interface, xdg_activation_v1_interface.name) == 0)
        l.activation = bind<xdg_activation_v1>(registry, name, &xdg_activation_v1_interface, 1);
}
void globalRemoved(void*, wl_registry*, std::uint32_t) {}

// A compositor may treat a client that leaves pings unanswered as hung. The answer goes out while
// events are being dispatched, so main has to keep dispatching.
void ping(void*, xdg_wm_base* shell, std::uint32_t serial) { xdg_wm_base_pong(shell, serial); }
void surfaceConfigure(void* data, xdg_surface* surface, std::uint32_t serial)
{
    // The acknowledgement must come before the commit that attaches the first buffer; main holds
    // that commit back until configured is set.
    xdg_surface_ack_configure(surface, serial);
    static_cast<Launcher*>(data)->configured = true;
}
void toplevelConfigure(void*, xdg_toplevel*, std::int32_t, std::int32_t, wl_array*) {}
void toplevelClose(void*, xdg_toplevel*) {}
void toplevelBounds(void*, xdg_toplevel*, std::int32_t, std::int32_t) {}
void toplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}

// The descriptor belongs to the receiver of the event, so it is closed even though the keymap is
// not read.
void keymap(void*, wl_keyboard*, std::uint32_t, std::int32_t fd, std::uint32_t) { close(fd); }
void enter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {}
void leave(void*, wl_keyboard*, std::uint32_t, wl_surface*) {}
void key(void* data, wl_keyboard*, std::uint32_t serial, std::uint32_t, std::uint32_t, std::uint32_t state)
{
    // Releases are skipped, so the serial stays that of a press.
    if (state == WL_KEYBOARD_KEY_STATE_PRESSED) static_cast<Launcher*>(data)->keySerial = serial;
}
void modifiers(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {}
void repeatInfo(void*, wl_keyboard*, std::int32_t, std::int32_t) {}

void capabilities(void* data, wl_seat* seat, std::uint32_t caps)
{
    auto& l = *static_cast<Launcher*>(data);
    static const wl_keyboard_listener keyboardListener{&keymap, &enter, &leave, &key, &modifiers, &repeatInfo};
    // Capabilities can be announced more than once; the second test keeps a repeat from creating
    // another keyboard.
    if ((caps & WL_SEAT_CAPABILITY_KEYBOARD) && !l.keyboard) {
        l.keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(l.keyboard, &keyboardListener, &l);
    }
}
void seatName(void*, wl_seat*, const char*) {}

void tokenDone(void* data, xdg_activation_token_v1*, const char* token)
{
    auto& l = *static_cast<Launcher*>(data);
    // The string lasts only as long as the callback, so it is copied. A null becomes an empty
    // token, which main treats as failure.
    l.token = token ? token : "";
    l.tokenDone = true;
}

// A grey buffer of width x height for the window.
wl_buffer* greyBuffer(wl_shm* shm, int width, int height)
{
    // Four bytes per pixel without padding: 300 x 200 gives a stride of 1200 and a size of 240000
    // bytes.
    const int stride = width * 4;
    const int size = stride * height;
    const int fd = memfd_create("launcher", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, size) != 0) return nullptr;
    void* pixels = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) return nullptr;
    // Every byte is 0x80, so red, green and blue are equal; the fourth byte is unused in XRGB8888.
    std::memset(pixels, 0x80, size);
    munmap(pixels, size);
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, size);
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the pool's memory alive, so the pool can go at once.
    wl_shm_pool_destroy(pool);
    close(fd);
    return buffer;
}

// Handles events until done() holds, for at most 60 s; false when the connection failed or time ran out.
template <typename Done>
bool dispatchUntil(wl_display* display, Done done)
{
    // The condition is tested before any waiting, so one that already holds returns at once. Each
    // pass counts as 100 ms even when poll returns early.
    for (int waited = 0; !done(); waited += 100) {
        // Requests made since the last pass are still queued on this side; without the flush the
        // compositor could not answer them.
        if (waited > 60000 || wl_display_flush(display) < 0) return false;
        pollfd connection{wl_display_get_fd(display), POLLIN, 0};
        if (poll(&connection, 1, 100) > 0 && wl_display_dispatch(display) < 0) return false;
        if (wl_display_dispatch_pending(display) < 0) return false;
    }
    return true;
}

}  // namespace

int main()
{
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return std::fprintf(stderr, "launcher: no Wayland display\n"), 1;
    Launcher l;
    static const wl_registry_listener registryListener{&global, &globalRemoved};
    wl_registry_add_listener(wl_display_get_registry(display), &registryListener, &l);
    // Waits until the compositor has announced its globals, so that the check below sees the
    // filled fields.
    wl_display_roundtrip(display);
    if (!l.compositor || !l.shm || !l.shell || !l.seat || !l.activation)
        return std::fprintf(stderr, "launcher: the compositor lacks a global it needs\n"), 1;
    static const xdg_wm_base_listener shellListener{&ping};
    static const wl_seat_listener seatListener{&capabilities, &seatName};
    xdg_wm_base_add_listener(l.shell, &shellListener, &l);
    wl_seat_add_listener(l.seat, &seatListener, &l);

    wl_surface* surface = wl_compositor_create_surface(l.compositor);
    xdg_surface* shellSurface = xdg_wm_base_get_xdg_surface(l.shell, surface);
    static const xdg_surface_listener surfaceListener{&surfaceConfigure};
    xdg_surface_add_listener(shellSurface, &surfaceListener, &l);
    xdg_toplevel* toplevel = xdg_surface_get_toplevel(shellSurface);
    static const xdg_toplevel_listener toplevelListener{&toplevelConfigure, &toplevelClose, &toplevelBounds,
                                                        &toplevelCapabilities};
    xdg_toplevel_add_listener(toplevel, &toplevelListener, &l);
    xdg_toplevel_set_title(toplevel, "Launcher");
    // This first commit carries no buffer on purpose: xdg-shell requires it to get the initial
    // configure, and attaching a buffer sooner is a protocol error.
    wl_surface_commit(surface);
    if (!dispatchUntil(display, [&] { return l.configured; })) return 1;
    wl_surface_attach(surface, greyBuffer(l.shm, 300, 200), 0, 0);
    // The commit with a buffer is what maps the window, and it must be mapped before it can take
    // the focus and receive keys.
    wl_surface_commit(surface);

    // The user's key press in the launcher is what the token stands for.
    if (!dispatchUntil(display, [&] { return l.keySerial != 0; })) return std::fprintf(stderr, "launcher: no key\n"), 1;
    xdg_activation_token_v1* request = xdg_activation_v1_get_activation_token(l.activation);
    static const xdg_activation_token_v1_listener tokenListener{&tokenDone};
    xdg_activation_token_v1_add_listener(request, &tokenListener, &l);
    // Serial, seat and surface must be set before the commit, which sends the request off; the
    // token then arrives through tokenDone.
    xdg_activation_token_v1_set_serial(request, l.keySerial, l.seat);
    xdg_activation_token_v1_set_surface(request, surface);
    xdg_activation_token_v1_commit(request);
    if (!dispatchUntil(display, [&] { return l.tokenDone; }) || l.token.empty()) return 1;
    std::printf("%s\n", l.token.c_str());
    // Standard output is buffered when it is a pipe, and the process lives on, so without the
    // flush the reader would not get the token yet.
    std::fflush(stdout);
    dispatchUntil(display, [] { return false; });  // the window stays until the launcher is ended
    return 0;
}
