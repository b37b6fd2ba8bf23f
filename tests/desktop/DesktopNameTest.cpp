// Every way of writing one desktop gives one name, so a second start on it finds the first copy;
// different desktops keep different names.
#include <gtest/gtest.h>

#include "platform/linux/DesktopName.h"

namespace {

using namespace platform::desktop;

// Checks the names given to desktops, from the parts up to the whole. X11 display names and
// Wayland socket names are each reduced to one spelling, and desktopName then picks between the
// two from a set of variables. The names are compared as plain text, so two spellings of one
// desktop must come out identical to the letter.
struct X11Case {
    const char* display;
    const char* name;
};

class X11Names : public ::testing::TestWithParam<X11Case> {};

TEST_P(X11Names, NameTheServerWithoutTheScreen) { EXPECT_EQ(x11DesktopName(GetParam().display), GetParam().name); }

// The screen number and leading zeros go, and a unix transport drops even a host written after it,
// as in unix/host:5. Other hosts stay in the name, in lower case.
INSTANTIATE_TEST_SUITE_P(
    Displays, X11Names,
    ::testing::Values(X11Case{":5", "x11:5"}, X11Case{":5.0", "x11:5"}, X11Case{":5.1", "x11:5"},
                      X11Case{":05", "x11:5"}, X11Case{"unix:5", "x11:5"}, X11Case{"unix:5.0", "x11:5"},
                      X11Case{"UNIX:5", "x11:5"}, X11Case{"unix/:5", "x11:5"}, X11Case{"unix/host:5", "x11:5"},
                      // another host's server is another desktop, even localhost's (ssh forwarding)
                      X11Case{"localhost:10.0", "x11:localhost:10"}, X11Case{"Host:3", "x11:host:3"},
                      X11Case{"tcp/host:3.1", "x11:host:3"},
                      // not a display name: kept whole, so it still names one desktop
                      X11Case{"nonsense", "x11:nonsense"}, X11Case{":x", "x11::x"}, X11Case{":", "x11::"}));

TEST(WaylandNames, RelativeNamesLieInTheRuntimeDirectory)
{
    // This is the reference for the spellings below: a trailing slash, a doubled slash and a
    // leading ./ must all come out as this same path.
    const std::string name = waylandDesktopName("wayland-1", "/run/user/1000");
    EXPECT_EQ(name, "wayland:/run/user/1000/wayland-1");
    EXPECT_EQ(waylandDesktopName("/run/user/1000/wayland-1", "/run/user/1000"), name);
    EXPECT_EQ(waylandDesktopName("/run/user/1000/wayland-1", "/elsewhere"), name);  // absolute: as it is
    EXPECT_EQ(waylandDesktopName("wayland-1", "/run/user/1000/"), name);
    EXPECT_EQ(waylandDesktopName("./wayland-1", "/run/user//1000"), name);
    EXPECT_NE(waylandDesktopName("wayland-2", "/run/user/1000"), name);
    EXPECT_NE(waylandDesktopName("wayland-1", "/run/user/1001"), name);
    // unset: libwayland's default
    EXPECT_EQ(waylandDesktopName("", "/run/user/1000"), "wayland:/run/user/1000/wayland-0");
}

struct DriverCase {
    DesktopVariables variables;
    const char* name;
};

class DriverChoice : public ::testing::TestWithParam<DriverCase> {};

TEST_P(DriverChoice, FollowsTheDriverSdlWouldUse) { EXPECT_EQ(desktopName(GetParam().variables), GetParam().name); }

// The variables are the wanted drivers, the X11 display, the Wayland display and the runtime
// directory. With no driver wanted, X11 wins when both displays are set. A list is tried in order
// and without regard to case, and kmsdrm is passed over for x11. A wanted x11 without a display
// falls back to Wayland. A runtime directory alone names no desktop, so the result is empty.
INSTANTIATE_TEST_SUITE_P(
    Variables, DriverChoice,
    ::testing::Values(DriverCase{{"", ":1", "wayland-0", "/run/user/7"}, "x11:1"},
                      DriverCase{{"", "", "wayland-0", "/run/user/7"}, "wayland:/run/user/7/wayland-0"},
                      DriverCase{{"wayland", ":1", "wayland-0", "/run/user/7"}, "wayland:/run/user/7/wayland-0"},
                      DriverCase{{"Wayland,x11", ":1", "wayland-0", "/run/user/7"}, "wayland:/run/user/7/wayland-0"},
                      DriverCase{{"x11", ":1.0", "wayland-0", "/run/user/7"}, "x11:1"},
                      DriverCase{{"kmsdrm,x11", ":1", "", ""}, "x11:1"},
                      DriverCase{{"x11", "", "wayland-0", "/run/user/7"}, "wayland:/run/user/7/wayland-0"},
                      DriverCase{{"", "", "", "/run/user/7"}, ""}));

}  // namespace
