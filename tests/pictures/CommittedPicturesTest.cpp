// The pictures the project ships are exactly what its tools draw now: the README's screenshots from
// docs/images/screenshots.txt and the package's icons from tools/package/make-icons.sh. Pixels are
// compared, not PNG bytes, so another encoder gives the same verdict.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tools/package/PngImage.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSource = VANTOREL_SOURCE_DIR;

// A fresh folder of this process's own.
fs::path scratch(const std::string& name)
{
    const fs::path dir = fs::temp_directory_path() / ("vantorel_pictures_" + std::to_string(::getpid()) + "_" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Runs a program with these arguments in this folder, without a shell; its exit status.
int run(const std::vector<std::string>& args, const fs::path& folder)
{
    const pid_t child = ::fork();
    if (child == 0) {
        std::vector<char*> argv;
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        if (::chdir(folder.c_str()) == 0) ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Same size and the same pixels; otherwise a message that says how far apart they are.
::testing::AssertionResult samePixels(const fs::path& drawn, const fs::path& committed)
{
    std::string problem;
    const auto a = package::readPng(drawn.string(), problem);
    if (!a) return ::testing::AssertionFailure() << drawn << " " << problem;
    const auto b = package::readPng(committed.string(), problem);
    if (!b) return ::testing::AssertionFailure() << committed << " " << problem;
    if (a->width != b->width || a->height != b->height)
        return ::testing::AssertionFailure() << committed << " is " << b->width << "x" << b->height << ", drawn "
                                             << a->width << "x" << a->height;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a->rgba.size(); i += 4)
        if (!std::equal(a->rgba.begin() + static_cast<std::ptrdiff_t>(i), a->rgba.begin() + static_cast<std::ptrdiff_t>(i + 4),
                        b->rgba.begin() + static_cast<std::ptrdiff_t>(i)))
            ++differing;
    if (differing > 0)
        return ::testing::AssertionFailure() << committed << ": " << differing << " of " << a->rgba.size() / 4
                                             << " pixels differ from what is drawn now (" << drawn << ")";
    return ::testing::AssertionSuccess();
}

TEST(CommittedPictures, TheReadmeScreenshotsAreWhatTheReplayDraws)
{
    // The script snaps into docs/images/ of the folder the replay runs in, as from the top folder.
    const fs::path dir = scratch("screenshots");
    fs::create_directories(dir / "docs" / "images");
    ASSERT_EQ(run({VANTOREL_REPLAY, "--until", "37", "--state", "/dev/null",
                   (kSource / "docs" / "images" / "screenshots.txt").string()},
                  dir),
              0);
    for (const char* name : {"title.png", "battle.png", "tally.png"})
        EXPECT_TRUE(samePixels(dir / "docs" / "images" / name, kSource / "docs" / "images" / name)) << name;
    if (!HasFailure()) fs::remove_all(dir);  // kept for a look when the pictures differ
}

TEST(CommittedPictures, TheIconsAreWhatMakeIconsDraws)
{
    const fs::path dir = scratch("icons");
    ASSERT_EQ(run({"/bin/bash", (kSource / "tools" / "package" / "make-icons.sh").string(), VANTOREL_BUILD_DIR,
                   dir.string()},
                  dir),
              0);
    for (const auto& [name, size] : {std::pair{"icon-64.png", 64}, std::pair{"icon-256.png", 256}}) {
        std::string problem;
        const auto icon = package::readPng((kSource / "tools" / "package" / "icons" / name).string(), problem);
        ASSERT_TRUE(icon) << name << " " << problem;
        EXPECT_EQ(icon->width, size) << name;
        EXPECT_EQ(icon->height, size) << name;
        EXPECT_TRUE(samePixels(dir / name, kSource / "tools" / "package" / "icons" / name));
    }
    if (!HasFailure()) fs::remove_all(dir);  // kept for a look when the pictures differ
}

}  // namespace
