// xdg_activation_v1: a token for the window's own surface, then the activation with it.
#include "platform/linux/WaylandActivation.h"

#include <SDL.h>
#include <wayland-client.h>

#include "platform/linux/MonotonicClock.h"
#include "platform/linux/WaylandLink.h"
#include "platform/linux/WindowHandles.h"
#include "xdg-activation-v1-client-protocol.h"

namespace platform::desktop {
namespace {

// How long the compositor may take to hand out a token.
constexpr std::int64_t kTokenWaitNs = 250 * kNsPerMs;

// Lives on tokenFor's stack and is filled by tokenDone through the listener's data pointer. The
// separate flag lets an empty token count as an answer.
struct TokenWait {
    std::string token;
    bool done = false;
};

void tokenDone(void* data, xdg_activation_token_v1*, const char* token)
{
    auto* wait = static_cast<TokenWait*>(data);
    wait->token = token ? token : "";
    wait->done = true;
}

// Needs a link whose activation() is not null. Returns an empty string when no token came in time
// or the connection failed.
std::string tokenFor(WaylandLink& link, wl_surface* surface)
{
    auto* activation = link.activation();
    xdg_activation_token_v1* request = xdg_activation_v1_get_activation_token(activation);
    if (!request) return {};
    TokenWait wait;
    static const xdg_activation_token_v1_listener listener{&tokenDone};
    xdg_activation_token_v1_add_listener(request, &listener, &wait);
    xdg_activation_token_v1_set_surface(request, surface);
    xdg_activation_token_v1_commit(request);
    const std::int64_t until = monotonicNs() + kTokenWaitNs;
    while (!wait.done) {
        const std::int64_t left = until - monotonicNs();
        // The wait is rounded up, so 0.4 ms left polls for 1 ms rather than spinning at 0. Other
        // events may end a dispatch early, hence the recomputed remainder.
        if (left <= 0 || !link.dispatch(static_cast<int>(left / kNsPerMs) + 1)) break;
    }
    // Also on a timeout: a late answer must not reach the listener once wait is gone.
    xdg_activation_token_v1_destroy(request);
    return wait.token;
}

}  // namespace

void activateOnWayland(WaylandLink& link, SDL_Window* window, const std::string& token)
{
    if (!link.activation()) return;
    const auto handles = waylandHandlesOf(window);
    if (!handles) return;
    const std::string use = token.empty() ? tokenFor(link, handles->surface) : token;
    if (use.empty()) return;
    xdg_activation_v1_activate(link.activation(), use.c_str(), handles->surface);
    // Requests sit in the client's buffer until flushed, and nothing here waits for a reply.
    wl_display_flush(link.display());
}

}  // namespace platform::desktop
