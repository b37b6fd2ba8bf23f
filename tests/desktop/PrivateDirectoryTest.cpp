// The single-instance channel meets only in a directory that is this user's alone: the runtime
// directory when it is trustworthy, else a private one under /tmp that nobody else can take over.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "platform/linux/PrivateDirectory.h"
#include "tests/desktop/AnotherUser.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/CaseName.h"

namespace {

using namespace platform::desktop;
using testdir::TempDirectory;

// Reads the mode with lstat, so a symbolic link reports its own mode and not its target's. The
// 07777 mask drops the file type but keeps the sticky and set-id bits, so 01700 does not pass for
// 0700. A missing path gives 0, which fails every comparison made below.
mode_t modeOf(const std::string& path)
{
    struct stat info{};
    return ::lstat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// One path to judge. It is built by a function, not stored as a string, because the temporary
// directory it lives in exists only once the test body runs.
struct RuntimeCase {
    const char* what;
    std::function<std::string(const TempDirectory&)> make;  // returns the path to check
    bool trusted;
    bool needsRoot = false;
};

class RuntimeDirectories : public ::testing::TestWithParam<RuntimeCase> {};

TEST_P(RuntimeDirectories, AreTrustedOnlyWhenTheUsersOwnAndClosed)
{
    const RuntimeCase& c = GetParam();
    // The skip comes before anything is created; only the case that gives a directory away with
    // chown sets needsRoot.
    if (c.needsRoot && !testuser::canBecomeAnotherUser()) GTEST_SKIP() << testuser::kNeedsRoot;
    TempDirectory temp;
    ASSERT_FALSE(temp.path().empty());
    EXPECT_EQ(isOwnRuntimeDirectory(c.make(temp)), c.trusted) << c.what;
}

std::string madeDirectory(const TempDirectory& temp, mode_t mode)
{
    // mkdir's mode is cut down by the umask and chmod's is not, so the second call sets the exact
    // bits. With a umask of 077, mkdir alone would turn 0755 into 0700 and the case would test the
    // wrong thing.
    const std::string path = temp / "runtime";
    ::mkdir(path.c_str(), 0700);
    ::chmod(path.c_str(), mode);
    return path;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RuntimeDirectories,
    ::testing::Values(
        RuntimeCase{"own, 0700", [](const TempDirectory& t) { return madeDirectory(t, 0700); }, true},
        RuntimeCase{"own, 0755", [](const TempDirectory& t) { return madeDirectory(t, 0755); }, false},
        RuntimeCase{"own, 0750", [](const TempDirectory& t) { return madeDirectory(t, 0750); }, false},
        RuntimeCase{"own, 1700", [](const TempDirectory& t) { return madeDirectory(t, 01700); }, false},
        RuntimeCase{"a link to an own 0700 directory",
                    [](const TempDirectory& t) {
                        // The target would be accepted if named directly, so a refusal here can
                        // only come from the link.
                        const std::string target = madeDirectory(t, 0700);
                        const std::string link = t / "link";
                        (void)!::symlink(target.c_str(), link.c_str());
                        return link;
                    },
                    false},
        RuntimeCase{"a file",
                    [](const TempDirectory& t) {
                        const std::string path = t / "file";
                        ::close(::open(path.c_str(), O_CREAT | O_WRONLY, 0700));
                        return path;
                    },
                    false},
        RuntimeCase{"missing", [](const TempDirectory& t) { return t / "missing"; }, false},
        RuntimeCase{"relative", [](const TempDirectory&) { return std::string("tmp"); }, false},
        RuntimeCase{"empty", [](const TempDirectory&) { return std::string(); }, false},
        RuntimeCase{"another user's, 0700",
                    [](const TempDirectory& t) {
                        // The chown result is dropped, but a failure cannot hide: the directory
                        // would stay the user's own at 0700, be accepted, and fail the expected
                        // false.
                        const std::string path = madeDirectory(t, 0700);
                        (void)!::chown(path.c_str(), testuser::kNobody, testuser::kNobody);
                        return path;
                    },
                    false, true}),
    testcase::ByWhat());

// Must match the name fallbackPrivateDirectory builds, effective user id included, since tests
// below place things at that path beforehand.
std::string fallbackName() { return "zembrik-vantorel-" + std::to_string(geteuid()); }

// A parent like /tmp: anyone may add entries, only their owners may remove or rename them.
std::string stickyParent(const TempDirectory& temp)
{
    const std::string parent = temp / "tmp";
    ::mkdir(parent.c_str(), 0700);
    ::chmod(parent.c_str(), 01777);
    return parent;
}

// The second call meets the directory the first one made and must return the same path, not treat
// the existing name as a failure.
TEST(FallbackDirectory, IsMadeClosedAndFoundAgain)
{
    TempDirectory temp;
    const std::string parent = stickyParent(temp);
    const std::string made = fallbackPrivateDirectory(parent);
    EXPECT_EQ(made, parent + "/" + fallbackName());
    EXPECT_EQ(modeOf(made), 0700u);
    EXPECT_EQ(fallbackPrivateDirectory(parent), made);
}

// Unlike a runtime directory, where 0755 is refused outright, the user's own fallback directory is
// repaired: 0777 becomes 0700 and the path is still returned.
TEST(FallbackDirectory, AnOwnDirectoryOpenToOthersIsClosedFirst)
{
    TempDirectory temp;
    const std::string parent = stickyParent(temp);
    const std::string path = parent + "/" + fallbackName();
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0777), 0);
    EXPECT_EQ(fallbackPrivateDirectory(parent), path);
    EXPECT_EQ(modeOf(path), 0700u);
}

// The parent differs from stickyParent only in lacking the sticky bit, 0777 against 01777. An
// empty string is the answer for no usable directory, and a relative parent gets it too.
TEST(FallbackDirectory, NotUnderAParentWhereOthersCouldRenameIt)
{
    TempDirectory temp;
    const std::string parent = temp / "open";
    ASSERT_EQ(::mkdir(parent.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(parent.c_str(), 0777), 0);  // writable by all, not sticky
    EXPECT_EQ(fallbackPrivateDirectory(parent), "");
    EXPECT_EQ(fallbackPrivateDirectory("relative"), "");
}

TEST(FallbackDirectory, ALinkInItsPlaceIsNotFollowed)
{
    TempDirectory temp;
    const std::string parent = stickyParent(temp);
    // The link's target is the user's own and closed at 0700, so following the link would find
    // nothing else to object to.
    const std::string elsewhere = temp / "elsewhere";
    ASSERT_EQ(::mkdir(elsewhere.c_str(), 0700), 0);
    ASSERT_EQ(::symlink(elsewhere.c_str(), (parent + "/" + fallbackName()).c_str()), 0);
    EXPECT_EQ(fallbackPrivateDirectory(parent), "");
}

// Another user makes the directory's name first (they can: the parent is open to all). The game
// does not use theirs, and does not wait: it goes without the channel.
TEST(FallbackDirectory, AnotherUsersSquatIsNotUsed)
{
    if (!testuser::canBecomeAnotherUser()) GTEST_SKIP() << testuser::kNeedsRoot;
    TempDirectory temp;
    ASSERT_EQ(::chmod(temp.path().c_str(), 0711), 0);  // the other user may pass through to the parent
    const std::string parent = stickyParent(temp);
    const std::string path = parent + "/" + fallbackName();
    // The callback returns 0 only when both calls succeed, so the assertion stops the test if the
    // squat was not set up.
    ASSERT_EQ(testuser::asAnotherUser([&] { return ::mkdir(path.c_str(), 0700) == 0 && ::chmod(path.c_str(), 0777) == 0 ? 0 : 1; }), 0);
    EXPECT_EQ(fallbackPrivateDirectory(parent), "");
    struct stat info{};
    ASSERT_EQ(::lstat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, testuser::kNobody);  // theirs, left alone
    // Still 0777, so the tightening done to the user's own directory was not applied to this one.
    EXPECT_EQ(modeOf(path), 0777u);
}

}  // namespace
