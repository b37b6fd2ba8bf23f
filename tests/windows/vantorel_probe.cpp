// A small Windows console tool for the Wine smoke test: checks the identifiers the game takes from
// the platform headers, and finds, measures, counts and closes the game's window from outside.
#include "platform/d2d.h"
#include "platform/win32.h"
#include "platform/xaudio2.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kClassName = "D2DZembrikVantorelApp";
constexpr const char* kWindowTitle = "Zembrik Vantorel Test";

// The sizes and values the game relies on, known when compiling.
static_assert(sizeof(WAVEFORMATEXTENSIBLE) == 40);
static_assert(sizeof(wchar_t) == 2);
static_assert(D2D1_TINT_PROP_COLOR == 0 && D2D1_TINT_PROP_CLAMP_OUTPUT == 1);
static_assert(D2D1_SCALE_PROP_SCALE == 0 && D2D1_SCALE_PROP_INTERPOLATION_MODE == 2);
static_assert(static_cast<unsigned>(D2DERR_RECREATE_TARGET) == 0x8899000Cu);
static_assert(static_cast<unsigned>(D2DERR_EFFECT_IS_NOT_REGISTERED) == 0x88990028u);
static_assert(XAUDIO2_END_OF_STREAM == 0x40);
static_assert(AudioCategory_GameEffects == 6);

struct ExpectedId {
    const char* name;
    const GUID& actual;
    GUID expected;
};

// Every interface and class id the game passes to the system, against its published value.
int checkIdentifiers()
{
    const ExpectedId ids[] = {
        {"IID_ID2D1Factory", IID_ID2D1Factory,
         {0x06152247, 0x6F50, 0x465A, {0x92, 0x45, 0x11, 0x8B, 0xFD, 0x3B, 0x60, 0x07}}},
        {"IID_IDWriteFactory", IID_IDWriteFactory,
         {0xB859EE5A, 0xD838, 0x4B5B, {0xA2, 0xE8, 0x1A, 0xDC, 0x7D, 0x93, 0xDB, 0x48}}},
        {"IID_ID2D1DeviceContext", IID_ID2D1DeviceContext,
         {0xE8F7FE7A, 0x191C, 0x466D, {0xAD, 0x95, 0x97, 0x56, 0x78, 0xBD, 0xA9, 0x98}}},
        {"CLSID_D2D1Tint", CLSID_D2D1Tint,
         {0x36312B17, 0xF7DD, 0x4014, {0x91, 0x5D, 0xFF, 0xCA, 0x76, 0x8C, 0xF2, 0x11}}},
        {"CLSID_D2D1Scale", CLSID_D2D1Scale,
         {0x9DAF9369, 0x3846, 0x4D0E, {0xA4, 0x4E, 0x0C, 0x60, 0x79, 0x34, 0xA5, 0xD7}}},
    };
    int wrong = 0;
    for (const ExpectedId& id : ids) {
        if (std::memcmp(&id.actual, &id.expected, sizeof(GUID)) != 0) {
            std::printf("wrong %s\n", id.name);
            ++wrong;
        }
    }
    std::printf("identifiers %s\n", wrong == 0 ? "ok" : "WRONG");
    return wrong == 0 ? 0 : 1;
}

BOOL CALLBACK countGameWindow(HWND hwnd, LPARAM counter)
{
    char className[64] = {};
    char title[64] = {};
    GetClassNameA(hwnd, className, sizeof className);
    GetWindowTextA(hwnd, title, sizeof title);
    if (std::strcmp(className, kClassName) == 0 && std::strcmp(title, kWindowTitle) == 0)
        ++*reinterpret_cast<int*>(counter);
    return TRUE;
}

int countWindows()
{
    int count = 0;
    EnumWindows(countGameWindow, reinterpret_cast<LPARAM>(&count));
    std::printf("windows %d\n", count);
    return 0;
}

int describeClient(HWND hwnd)
{
    // The game sizes its window before showing it: until then the client area is not final.
    if (!IsWindowVisible(hwnd)) {
        std::printf("not shown\n");
        return 1;
    }
    RECT client = {};
    if (!GetClientRect(hwnd, &client)) return 1;
    std::printf("client %ld %ld\n", static_cast<long>(client.right - client.left),
                static_cast<long>(client.bottom - client.top));
    return 0;
}

// Whether the window is minimised, as a second start sees it.
int describeState(HWND hwnd)
{
    std::printf("%s\n", IsIconic(hwnd) ? "minimised" : "restored");
    return 0;
}

}  // namespace

// vantorel-probe identifiers | count | client | state | close
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vantorel-probe identifiers|count|client|state|close\n");
        return 2;
    }
    const char* command = argv[1];
    if (std::strcmp(command, "identifiers") == 0) return checkIdentifiers();
    if (std::strcmp(command, "count") == 0) return countWindows();

    HWND game = FindWindowA(kClassName, kWindowTitle);
    if (game == nullptr) {
        std::printf("no window\n");
        return 1;
    }
    if (std::strcmp(command, "client") == 0) return describeClient(game);
    if (std::strcmp(command, "state") == 0) return describeState(game);
    if (std::strcmp(command, "close") == 0) return PostMessageA(game, WM_CLOSE, 0, 0) ? 0 : 1;
    std::fprintf(stderr, "unknown command %s\n", command);
    return 2;
}
