// Keeps SDL's Wayland keyboard from keyboard events it cannot read safely, which virtual keyboards
// (wtype, on-screen keyboards) bring as they come and go: the keys and modifiers of a keyboard that
// never sent a keymap (SDL 2.26 then updates an xkb state it does not have), and the keys held as
// a keyboard enters, which SDL looks up before any modifiers event has told it the keymap's layout
// (reading past the keymap's layouts). Either ends the game with SIGSEGV. Every listener set on a
// wl_keyboard goes through this stand-in for libwayland's wl_proxy_add_listener, which the
// executable exports (see platform/CMakeLists.txt) so that SDL's calls reach it: the keyboard's
// events are passed on, but keys and modifiers only once it has sent a keymap, and the focus
// without the keys held (SDL reads only held modifier keys there, which the game does not use).
#include <dlfcn.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

struct GuardedKeyboard {
    const wl_keyboard_listener* listener;  // the client's own
    void* data;
    bool keymapped = false;
};

// One per client object that listens (SDL has one per seat), kept for the process's life: a seat's
// keyboards come and go, and each new one starts without a keymap.
GuardedKeyboard& guardFor(const wl_keyboard_listener* listener, void* data)
{
    static std::vector<std::unique_ptr<GuardedKeyboard>> guards;
    for (const auto& guard : guards)
        if (guard->listener == listener && guard->data == data) {
            guard->keymapped = false;
            return *guard;
        }
    return *guards.emplace_back(std::make_unique<GuardedKeyboard>(GuardedKeyboard{listener, data}));
}

GuardedKeyboard& guarded(void* data) { return *static_cast<GuardedKeyboard*>(data); }

void keymap(void* data, wl_keyboard* keyboard, uint32_t format, int32_t fd, uint32_t size)
{
    GuardedKeyboard& g = guarded(data);
    g.keymapped = format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0;
    g.listener->keymap(g.data, keyboard, format, fd, size);
}

void enter(void* data, wl_keyboard* keyboard, uint32_t serial, wl_surface* surface, wl_array*)
{
    GuardedKeyboard& g = guarded(data);
    wl_array none{};
    g.listener->enter(g.data, keyboard, serial, surface, &none);
}

void leave(void* data, wl_keyboard* keyboard, uint32_t serial, wl_surface* surface)
{
    GuardedKeyboard& g = guarded(data);
    g.listener->leave(g.data, keyboard, serial, surface);
}

void key(void* data, wl_keyboard* keyboard, uint32_t serial, uint32_t time, uint32_t code, uint32_t state)
{
    GuardedKeyboard& g = guarded(data);
    if (g.keymapped) g.listener->key(g.data, keyboard, serial, time, code, state);
}

void modifiers(void* data, wl_keyboard* keyboard, uint32_t serial, uint32_t depressed, uint32_t latched,
               uint32_t locked, uint32_t group)
{
    GuardedKeyboard& g = guarded(data);
    if (g.keymapped) g.listener->modifiers(g.data, keyboard, serial, depressed, latched, locked, group);
}

void repeatInfo(void* data, wl_keyboard* keyboard, int32_t rate, int32_t delay)
{
    GuardedKeyboard& g = guarded(data);
    if (g.listener->repeat_info) g.listener->repeat_info(g.data, keyboard, rate, delay);
}

constexpr wl_keyboard_listener kGuardListener{&keymap, &enter, &leave, &key, &modifiers, &repeatInfo};

using AddListener = int (*)(wl_proxy*, void (**)(void), void*);

}  // namespace

extern "C" int wl_proxy_add_listener(wl_proxy* proxy, void (**implementation)(void), void* data)
{
    static const auto real = reinterpret_cast<AddListener>(dlsym(RTLD_NEXT, "wl_proxy_add_listener"));
    if (!real) return -1;
    const auto* listener = reinterpret_cast<const wl_keyboard_listener*>(implementation);
    // A listener of another version (without repeat_info's slot filled) is passed on as it is.
    if (std::strcmp(wl_proxy_get_class(proxy), wl_keyboard_interface.name) != 0 || !listener || !listener->keymap ||
        !listener->enter || !listener->leave || !listener->key || !listener->modifiers)
        return real(proxy, implementation, data);
    // libwayland only reads the table.
    auto* guardTable = const_cast<wl_keyboard_listener*>(&kGuardListener);
    return real(proxy, reinterpret_cast<void (**)(void)>(guardTable), &guardFor(listener, data));
}
