// Normalises the desktop's display variables into the one name the single-instance channel uses.
#include "platform/linux/DesktopName.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

namespace platform::desktop {
namespace {

std::string lowered(std::string_view text)
{
    std::string result(text);
    for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

std::string_view variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

// The compositor libwayland connects to when WAYLAND_DISPLAY is not set.
constexpr std::string_view kDefaultWaylandDisplay = "wayland-0";

}  // namespace

std::string x11DesktopName(std::string_view display)
{
    // [protocol/][host]:number[.screen]; the number follows the last colon.
    const std::size_t colon = display.rfind(':');
    if (colon == std::string_view::npos) return "x11:" + std::string(display);
    std::string_view host = display.substr(0, colon);
    std::string_view protocol;
    if (const std::size_t slash = host.find('/'); slash != std::string_view::npos) {
        protocol = host.substr(0, slash);
        host = host.substr(slash + 1);
    }
    std::string_view number = display.substr(colon + 1);
    number = number.substr(0, number.find('.'));  // the screen is part of the same server
    const bool digits = !number.empty() && number.size() <= 9 &&
                        std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits) return "x11:" + std::string(display);
    const std::string server = std::to_string(std::strtoul(std::string(number).c_str(), nullptr, 10));
    // "unix" as the host or the protocol means the local socket, as an empty host does.
    const std::string hostName = lowered(host);
    if (hostName.empty() || hostName == "unix" || lowered(protocol) == "unix") return "x11:" + server;
    return "x11:" + hostName + ":" + server;
}

std::string waylandDesktopName(std::string_view display, std::string_view runtimeDirectory)
{
    if (display.empty()) display = kDefaultWaylandDisplay;
    std::filesystem::path socket(display);
    if (socket.is_relative() && !runtimeDirectory.empty()) socket = std::filesystem::path(runtimeDirectory) / socket;
    std::string normal = socket.lexically_normal().string();
    if (normal.size() > 1 && normal.back() == '/') normal.pop_back();
    return "wayland:" + normal;
}

std::string desktopName(const DesktopVariables& v)
{
    // SDL_VIDEODRIVER may list several drivers, tried in order.
    std::string_view drivers = v.videoDriver;
    while (!drivers.empty()) {
        const std::size_t comma = drivers.find(',');
        const std::string driver = lowered(drivers.substr(0, comma));
        drivers = comma == std::string_view::npos ? std::string_view() : drivers.substr(comma + 1);
        if (driver == "x11" && !v.x11Display.empty()) return x11DesktopName(v.x11Display);
        if (driver == "wayland") return waylandDesktopName(v.waylandDisplay, v.runtimeDirectory);
    }
    if (!v.x11Display.empty()) return x11DesktopName(v.x11Display);
    if (!v.waylandDisplay.empty()) return waylandDesktopName(v.waylandDisplay, v.runtimeDirectory);
    return {};
}

std::string currentDesktopName()
{
    return desktopName(DesktopVariables{variable("SDL_VIDEODRIVER"), variable("DISPLAY"), variable("WAYLAND_DISPLAY"),
                                        variable("XDG_RUNTIME_DIR")});
}

}  // namespace platform::desktop
