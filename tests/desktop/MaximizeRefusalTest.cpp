// A maximise the desktop made anyway, refused: the maximised sizes are not the game's, the restore
// is asked after the next frame, and a desktop that maximises again at once keeps its way.
#include <gtest/gtest.h>

#include "platform/linux/MaximizeRefusal.h"

namespace {

using platform::desktop::MaximizeRefusal;

TEST(MaximizeRefusal, TheRestoreIsAskedAfterTheNextFrameAndTheMaximisedSizesAreNotTaken)
{
    MaximizeRefusal refusal;
    EXPECT_FALSE(refusal.frameShown()) << "nothing to restore before a maximise";
    EXPECT_TRUE(refusal.resized());
    refusal.maximized();
    EXPECT_FALSE(refusal.resized()) << "the maximised size";
    refusal.maximized();  // the same maximise told twice
    EXPECT_TRUE(refusal.frameShown());
    EXPECT_FALSE(refusal.frameShown()) << "asked once";
    EXPECT_TRUE(refusal.resized()) << "the desktop's answer: the window's own size back";
    refusal.maximized();
    EXPECT_FALSE(refusal.resized()) << "a later maximise is refused as the first";
    EXPECT_TRUE(refusal.frameShown());
}

TEST(MaximizeRefusal, ADesktopThatMaximisesAgainAtOnceKeepsItsWay)
{
    MaximizeRefusal refusal;
    refusal.maximized();
    ASSERT_TRUE(refusal.frameShown());
    refusal.maximized();  // the answer to the restore
    EXPECT_TRUE(refusal.resized()) << "its size is taken";
    EXPECT_FALSE(refusal.frameShown()) << "and no restore asked again";
    refusal.maximized();
    EXPECT_FALSE(refusal.frameShown());
    refusal.restored();  // the desktop restores by itself
    refusal.maximized();
    EXPECT_FALSE(refusal.resized()) << "refused again";
    EXPECT_TRUE(refusal.frameShown());
}

TEST(MaximizeRefusal, ARestoreBeforeTheFrameEndsTheRefusal)
{
    MaximizeRefusal refusal;
    refusal.maximized();
    refusal.restored();
    EXPECT_TRUE(refusal.resized());
    EXPECT_FALSE(refusal.frameShown());
}

}  // namespace
