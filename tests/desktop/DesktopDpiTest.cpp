// The desktop's DPI comes from Xft.dpi in the X resources; anything else there is ignored.
#include <gtest/gtest.h>

#include "platform/linux/X11Desktop.h"

namespace {

using platform::desktop::xftDpiFrom;

TEST(XftDpi, ReadsTheSetting)
{
    EXPECT_EQ(xftDpiFrom("Xft.dpi:\t120\n"), 120.0f);
    EXPECT_EQ(xftDpiFrom("Xcursor.size: 24\nXft.dpi:  96\nXft.antialias: 1\n"), 96.0f);
    EXPECT_EQ(xftDpiFrom("Xft.dpi: 144.5"), 144.5f);  // no final newline
}

TEST(XftDpi, TheLastSettingWins)
{
    EXPECT_EQ(xftDpiFrom("Xft.dpi: 96\nXft.dpi: 192\n"), 192.0f);
}

TEST(XftDpi, NothingUsableMeansNoSetting)
{
    EXPECT_FALSE(xftDpiFrom(""));
    EXPECT_FALSE(xftDpiFrom("Xft.antialias: 1\n"));
    EXPECT_FALSE(xftDpiFrom("Xft.dpi: lots\n"));
    EXPECT_FALSE(xftDpiFrom("Xft.dpi: 0\n"));
    EXPECT_FALSE(xftDpiFrom("Xft.dpi: 100000\n"));
    EXPECT_FALSE(xftDpiFrom("Xft.dpix: 120\n"));
    EXPECT_FALSE(xftDpiFrom("Xft.dpi 120\n"));
}

TEST(XftDpi, AMistakenSettingLeavesAnEarlierGoodOne)
{
    EXPECT_EQ(xftDpiFrom("Xft.dpi: 120\nXft.dpi: -3\n"), 120.0f);
}

}  // namespace
