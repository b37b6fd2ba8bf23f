// How a start ends, as its process shows it: a start that fails prints one line on stderr saying
// why and ends with status 1; a game that ran, or a second start that found the running copy, ends
// with status 0 and prints nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "app/WinMain.h"
#include "platform/core/StartReport.h"
#include "platform/headless/audio_control.h"
#include "platform/headless/control.h"
#include "tests/support/CaseName.h"
#include "tests/support/FailingAllocation.h"

namespace {

namespace headless = platform::headless;
using testalloc::Failing;
using testalloc::FailingAllocations;

struct StartCase {
    const char* what;
    std::function<void()> arrange;       // on the headless machine, before WinMain
    std::optional<Failing> failing;      // allocations that fail while WinMain runs
    int status;
    const char* wholeStderr;             // a pattern for everything the process prints there
};

// The program as the Linux entry runs it, in a process of its own: the death test starts the test
// program anew, so nothing of another run (the game state, a reported failure) carries over.
[[noreturn]] void runLikeTheEntry(const StartCase& c)
{
    headless::reset();
    ASSERT_TRUE(headless::configure(headless::Settings{}));
    c.arrange();
    {
        std::optional<FailingAllocations> failing;
        if (c.failing) failing.emplace(*c.failing);
        WinMain(nullptr, nullptr, nullptr, 0);
    }
    std::exit(platform::startExitStatus());
}

class StartOutcome : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartOutcome, IsOneLineAndStatusOneForEveryFailureAndSilenceOtherwise)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The leak checker's note of the libraries' suppressed leaks is not the program's output.
    const char* lsan = std::getenv("LSAN_OPTIONS");
    setenv("LSAN_OPTIONS", (std::string(lsan ? lsan : "") + ":print_suppressions=0").c_str(), 1);
    const StartCase& c = GetParam();
    EXPECT_EXIT(runLikeTheEntry(c), ::testing::ExitedWithCode(c.status), c.wholeStderr) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, StartOutcome,
    ::testing::Values(
        StartCase{"the game runs and is closed",
                  [] {
                      headless::setPassHook([](std::int64_t pass) {
                          if (pass == 1) headless::postClose();
                      });
                  },
                  std::nullopt, 0, "^$"},
        StartCase{"a second start finds the running copy",
                  [] { headless::simulateRunningCopy(SW_SHOWNORMAL); }, std::nullopt, 0, "^$"},
        StartCase{"no audio output device",
                  [] { headless::setAudioDevicePresent(false); }, std::nullopt, 1, "^no audio output device\n$"},
        // The battle model's table of targets cannot be had: the game state's set-up fails, and
        // the game itself says nothing.
        StartCase{"the game state cannot be set up", [] {}, Failing::Arrays, 1,
                  "^vantorel: the game could not be set up\n$"}),
    testcase::ByWhat());

}  // namespace
