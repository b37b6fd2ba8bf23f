// Starts the game on the current X display and measures what a player pays for it: the time from
// exec to the first title frame on screen, resident memory, threads and loaded graphics stacks on
// the title, and the CPU time of the game and of the X server on the title, the high-score table
// and a busy battle. Prints "name: value" lines; a measuring aid, not a test.
// Usage: desktop-probe [--server-pid PID] [--title NAME] [--startup-only 1] GAME [ARGS...]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../XWindowByName.h"

namespace {

double nowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

void sleepMs(double ms)
{
    const timespec t{static_cast<time_t>(ms / 1000), static_cast<long>(static_cast<std::int64_t>(ms * 1e6) % 1000000000)};
    nanosleep(&t, nullptr);
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// utime + stime of a process, in clock ticks.
long cpuTicks(pid_t pid)
{
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14) utime = std::stol(field);
        if (i == 15) {
            stime = std::stol(field);
            break;
        }
    }
    return utime + stime;
}

std::string statusField(pid_t pid, const char* name)
{
    std::istringstream lines(readFile("/proc/" + std::to_string(pid) + "/status"));
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind(name, 0) == 0) {
            const auto value = line.find_first_not_of(" \t", std::strlen(name));
            return value == std::string::npos ? "" : line.substr(value);
        }
    return "";
}

std::string threadNames(pid_t pid)
{
    std::map<std::string, int> names;
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] == '.') continue;
            std::string comm = readFile(dir + "/" + e->d_name + "/comm");
            if (!comm.empty() && comm.back() == '\n') comm.pop_back();
            ++names[comm];
        }
        closedir(d);
    }
    std::string out;
    for (const auto& [name, count] : names) out += (out.empty() ? "" : ", ") + name + (count > 1 ? " x" + std::to_string(count) : "");
    return out;
}

// Shared libraries of a graphics stack mapped into the process.
std::string graphicsLibraries(pid_t pid)
{
    std::istringstream lines(readFile("/proc/" + std::to_string(pid) + "/maps"));
    std::string line, out;
    std::map<std::string, bool> seen;
    while (std::getline(lines, line)) {
        const auto slash = line.rfind('/');
        if (slash == std::string::npos) continue;
        const std::string lib = line.substr(slash + 1);
        for (const char* stack : {"libLLVM", "swrast", "_dri.so", "libGLX", "libEGL", "libGL.", "libgbm", "libvulkan"})
            if (lib.find(stack) != std::string::npos && !seen[lib]) {
                seen[lib] = true;
                out += (out.empty() ? "" : ", ") + lib;
            }
    }
    return out.empty() ? "none" : out;
}

// Windows come and go while the tree is searched: their errors are expected.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

using desktoptest::findByName;

bool viewable(Display* display, Window window)
{
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// Whether the window shows the title: at least 0.3 % of its pixels pure enough red.
bool showsRed(Display* display, Window window)
{
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes)) return false;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) return false;
    long red = 0;
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            const unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            if (r > 180 && g < 80 && b < 80) ++red;
        }
    const long total = static_cast<long>(image->width) * image->height;
    XDestroyImage(image);
    return total > 0 && red * 1000 >= total * 3;
}

struct Cpu {
    pid_t game;
    pid_t server;
    void measure(const char* phase, double seconds) const
    {
        const long ticks = sysconf(_SC_CLK_TCK);
        const long g0 = cpuTicks(game), s0 = server > 0 ? cpuTicks(server) : 0;
        sleepMs(seconds * 1000);
        const long g1 = cpuTicks(game), s1 = server > 0 ? cpuTicks(server) : 0;
        std::printf("cpu_%s_game_percent: %.1f\n", phase, 100.0 * static_cast<double>(g1 - g0) / (seconds * ticks));
        if (server > 0)
            std::printf("cpu_%s_xserver_percent: %.1f\n", phase, 100.0 * static_cast<double>(s1 - s0) / (seconds * ticks));
        std::fflush(stdout);
    }
};

void key(Display* display, KeySym sym, bool down)
{
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, sym), down ? True : False, CurrentTime);
    XFlush(display);
}

void tap(Display* display, KeySym sym)
{
    key(display, sym, true);
    key(display, sym, false);
}

// CPU on the title, the high-score table and a busy battle, the window having shown its title.
void measureRunning(Display* display, Window window, const Cpu& cpu)
{
    cpu.measure("title", 3.5);  // the title shows for five seconds from its first frame
    sleepMs(1500);
    cpu.measure("highscores", 4.0);  // then the high-score table for five

    // A busy battle: the thirty interceptors fired one by one while the cross-hair sweeps the
    // sky, so that their blasts spread and chain among the falling missiles.
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    sleepMs(300);
    tap(display, XK_Return);
    sleepMs(2000);  // the level's announcement
    const pid_t keys = fork();
    if (keys == 0) {
        Display* own = XOpenDisplay(nullptr);
        for (int shot = 0; shot < 30 && own; ++shot) {
            tap(own, shot % 3 == 0 ? XK_1 : shot % 3 == 1 ? XK_2 : XK_3);
            const KeySym across = (shot / 4) % 2 ? XK_Right : XK_Left;
            const KeySym upOrDown = (shot / 2) % 2 ? XK_Up : XK_Down;
            key(own, across, true);
            key(own, upOrDown, true);
            sleepMs(250);
            key(own, upOrDown, false);
            key(own, across, false);
            sleepMs(30);
        }
        _exit(0);
    }
    sleepMs(1000);
    cpu.measure("battle", 4.0);
    std::printf("rss_battle: %s\n", statusField(cpu.game, "VmRSS:").c_str());
    waitpid(keys, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv)
{
    pid_t server = 0;
    const char* title = "Zembrik Vantorel Test";
    bool startupOnly = false;
    int arg = 1;
    for (; arg + 1 < argc && argv[arg][0] == '-'; arg += 2) {
        if (std::strcmp(argv[arg], "--server-pid") == 0) server = static_cast<pid_t>(std::atoi(argv[arg + 1]));
        if (std::strcmp(argv[arg], "--title") == 0) title = argv[arg + 1];
        if (std::strcmp(argv[arg], "--startup-only") == 0) startupOnly = std::atoi(argv[arg + 1]) != 0;
    }
    if (arg >= argc) {
        std::fprintf(stderr, "usage: desktop-probe [--server-pid PID] [--title NAME] [--startup-only 1] GAME [ARGS...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    XSetErrorHandler(ignoreErrors);
    int damageEvent = 0, damageError = 0, testEvent = 0, testError = 0, major = 0, minor = 0;
    if (!display || !XDamageQueryExtension(display, &damageEvent, &damageError) ||
        !XTestQueryExtension(display, &testEvent, &testError, &major, &minor)) {
        std::fprintf(stderr, "desktop-probe: needs an X display with DAMAGE and XTEST\n");
        return 2;
    }

    const double start = nowMs();
    const pid_t game = fork();
    if (game == 0) {
        execv(argv[arg], argv + arg);
        _exit(127);
    }

    // The window, then the first damage to it that shows the title.
    Window window = 0;
    double firstFrame = 0;
    Damage damage = 0;
    while (nowMs() - start < 60000 && firstFrame == 0) {
        int status = 0;
        if (waitpid(game, &status, WNOHANG) == game) {
            std::fprintf(stderr, "desktop-probe: the game ended before its first frame\n");
            return 1;
        }
        if (!window) {
            const Window found = findByName(display, DefaultRootWindow(display), title);
            if (found && viewable(display, found)) {
                window = found;
                damage = XDamageCreate(display, window, XDamageReportNonEmpty);
                if (showsRed(display, window)) firstFrame = nowMs();
            } else {
                sleepMs(1);
            }
            continue;
        }
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        if (XPending(display) == 0) poll(&fd, 1, 5);
        bool damaged = false;
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == damageEvent + XDamageNotify) damaged = true;
        }
        if (damaged) {
            XDamageSubtract(display, damage, 0, 0);
            if (showsRed(display, window)) firstFrame = nowMs();
        }
    }
    if (firstFrame == 0) {
        std::fprintf(stderr, "desktop-probe: no title frame within a minute\n");
        kill(game, SIGKILL);
        return 1;
    }
    std::printf("first_title_frame_ms: %.1f\n", firstFrame - start);
    std::fflush(stdout);
    XDamageDestroy(display, damage);

    sleepMs(500);
    std::printf("rss_title: %s\n", statusField(game, "VmRSS:").c_str());
    std::printf("threads_title: %s (%s)\ngraphics_libraries: %s\n", statusField(game, "Threads:").c_str(),
                threadNames(game).c_str(), graphicsLibraries(game).c_str());
    std::fflush(stdout);
    if (!startupOnly) measureRunning(display, window, Cpu{game, server});

    kill(game, SIGTERM);
    int status = 0;
    for (int i = 0; i < 100 && waitpid(game, &status, WNOHANG) == 0; ++i) sleepMs(50);
    kill(game, SIGKILL);
    waitpid(game, &status, 0);
    XCloseDisplay(display);
    return 0;
}
