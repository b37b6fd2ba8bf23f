// A second start against a first copy that stops, ends or answers nonsense at each moment of their
// exchange, each a process of its own: the second start ends with status 0 in silence only when the
// first copy confirmed its raise; while a copy holds the channel without answering, the second
// start ends with its line and status 1 and opens no window; where the copy is gone, it opens its own.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "platform/core/StartReport.h"
#include "platform/linux/LocalInstance.h"
#include "platform/win32.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDirectory.h"

namespace {

using namespace platform::desktop;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr char kClass[] = "TestClass";
constexpr char kTitle[] = "Test Title";
constexpr char kToken[] = "second-start-token";
constexpr int kOpensItsOwnWindow = 3;  // the second start's status here where it found no copy
constexpr char kNoAnswerLine[] =
    "vantorel: the game is already running but does not answer; its window was not brought to the front\n";

// What the first copy does as it comes to a step of its work.
enum class Act {
    Go,
    Stop,    // stops itself (SIGSTOP), as a hang would leave it
    End,     // ends at once, as a crash would
    Garble,  // answers a byte that is no show state
};

// The first copy's steps, each an answer or an action of its listener: the placement it answers
// as the call is taken, the restore, the raise, and the placement that confirms the raise.
struct Script {
    int shown = SW_SHOWNORMAL;
    Act listening = Act::Go;  // once it listens, before the second start is made
    Act beforeServing = Act::Go;
    std::chrono::milliseconds firstPassAfter{0};  // a frame that takes this long before the first pass
    Act onCall = Act::Go;
    Act onRestore = Act::Go;
    Act onRaise = Act::Go;
    Act onConfirm = Act::Go;
};

enum class Outcome {
    Raised,        // status 0, nothing printed
    NoAnswerLine,  // status 1, the line
    OwnWindow,     // no copy found: the start goes on to open its window
};

struct SecondStartCase {
    const char* what;
    Script script;
    // Instead of the listener's own serving, what the first copy does with a socket of its own at the
    // path (the listener keeping the lock).
    std::function<void(int listening)> raw;
    Outcome outcome;
    const char* steps = "";  // what the scripted first copy came to: P (answer), R, F, f (raise without the token)
};

void act(Act what)
{
    if (what == Act::Stop) ::raise(SIGSTOP);
    if (what == Act::End) ::_exit(0);
}

// The first copy's window as its listener serves it; every step is told to the test on `report`.
class ScriptedWindow final : public InstanceRequestHandler {
public:
    ScriptedWindow(const Script& script, int report) : script_(script), report_(report) {}

    int placement() override
    {
        const Act what = ++placements_ == 1 ? script_.onCall : script_.onConfirm;
        step('P');
        act(what);
        return what == Act::Garble ? 7 : script_.shown;
    }
    void restore() override
    {
        step('R');
        act(script_.onRestore);
    }
    void foreground(std::string_view token) override
    {
        step(token == kToken ? 'F' : 'f');
        act(script_.onRaise);
    }

private:
    void step(char c) { (void)!::write(report_, &c, 1); }

    const Script& script_;
    int report_;
    int placements_ = 0;
};

// A socket of the script's own in the place of the listener's, which keeps the path's lock.
UniqueFd socketInPlaceOf(const std::string& path)
{
    ::unlink(path.c_str());
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) ::_exit(91);
    if (::listen(fd.get(), 4) != 0) ::_exit(91);
    return fd;
}

// The first copy, in the process forked for it: ready is written once it listens.
[[noreturn]] void runFirstCopy(const SecondStartCase& c, const std::string& runtime, int ready, int report)
{
    // A process group of its own, as a copy started from a desktop has: a stopped process in a
    // group left without its parent's (a test run whose shell went away) is sent SIGHUP.
    ::setpgid(0, 0);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    const std::string path = instanceSocketPath(kClass, kTitle);
    InstanceListener listener;  // never closed: the process ends as the script says
    if (!listener.listen(path)) ::_exit(90);
    act(c.script.listening);
    if (c.raw) {
        const UniqueFd own = socketInPlaceOf(path);
        (void)!::write(ready, "r", 1);
        c.raw(own.get());
        for (;;) ::pause();
    }
    ScriptedWindow window(c.script, report);
    (void)!::write(ready, "r", 1);
    act(c.script.beforeServing);
    std::this_thread::sleep_for(c.script.firstPassAfter);
    for (;;) {
        listener.serve(window);
        std::this_thread::sleep_for(2ms);
    }
}

// The second start, in the process forked for it, as WinMain makes it through the backend: the
// running copy's placement, a restore when it is minimised, the raise; then the entry's status.
[[noreturn]] void runSecondStart(const std::string& runtime, const std::string& errors)
{
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("XDG_ACTIVATION_TOKEN", kToken, 1);
    unsetenv("DESKTOP_STARTUP_ID");
    const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (err < 0 || ::dup2(err, STDERR_FILENO) < 0) ::_exit(92);
    const HWND running = FindWindowA(kClass, kTitle);
    if (running == nullptr) ::_exit(kOpensItsOwnWindow);
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(running, &placement);
    if (placement.showCmd == SW_SHOWMINIMIZED) ShowWindow(running, SW_RESTORE);
    SetForegroundWindow(running);
    ::_exit(platform::startExitStatus());
}

// The exit status of pid, waiting at most `limit`; -1 (and the process killed) when it still runs.
int statusWithin(pid_t pid, Clock::duration limit)
{
    for (const auto giveUp = Clock::now() + limit; Clock::now() < giveUp; std::this_thread::sleep_for(5ms)) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) != pid) continue;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -1;
}

std::string readAll(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string stepsReported(int report)
{
    std::string steps;
    char buffer[64];
    for (ssize_t got; (got = ::read(report, buffer, sizeof buffer)) > 0;)
        steps.append(buffer, static_cast<std::size_t>(got));
    return steps;
}

void PrintTo(const SecondStartCase& c, std::ostream* out) { *out << c.what; }

class SecondStart : public ::testing::TestWithParam<SecondStartCase> {};

TEST_P(SecondStart, RaisesOnlyWhatConfirmsAndOpensNoWindowBesideACopyThatDoesNotAnswer)
{
    const SecondStartCase& c = GetParam();
    testdir::TempDirectory runtime;
    ASSERT_FALSE(runtime.path().empty());
    int ready[2], report[2];
    ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(report, O_CLOEXEC | O_NONBLOCK), 0);

    // Forked while this process runs one thread, so that each child is a process of its own.
    const pid_t first = ::fork();
    ASSERT_GE(first, 0);
    if (first == 0) runFirstCopy(c, runtime.path(), ready[1], report[1]);
    ::close(ready[1]);
    ::close(report[1]);
    pollfd listening{ready[0], POLLIN, 0};
    ASSERT_EQ(::poll(&listening, 1, 30000), 1) << "the first copy does not listen";
    char readiness;
    const bool endedFirst = ::read(ready[0], &readiness, 1) != 1;
    if (endedFirst) ::waitpid(first, nullptr, 0);  // gone for good before the second start

    const auto start = Clock::now();
    const pid_t second = ::fork();
    ASSERT_GE(second, 0);
    if (second == 0) runSecondStart(runtime.path(), runtime / "second.err");
    const int status = statusWithin(second, 60s);
    const auto took = Clock::now() - start;
    if (!endedFirst) {
        ::kill(first, SIGKILL);
        ::waitpid(first, nullptr, 0);
    }
    const std::string printed = readAll(runtime / "second.err");
    const std::string steps = stepsReported(report[0]);
    ::close(ready[0]);
    ::close(report[0]);

    switch (c.outcome) {
    case Outcome::Raised:
        EXPECT_EQ(status, 0);
        EXPECT_EQ(printed, "");
        break;
    case Outcome::NoAnswerLine:
        EXPECT_EQ(status, 1);
        EXPECT_EQ(printed, kNoAnswerLine);
        break;
    case Outcome::OwnWindow:
        EXPECT_EQ(status, kOpensItsOwnWindow);
        EXPECT_EQ(printed, "");
        break;
    }
    EXPECT_EQ(steps, c.steps);
    // However the first copy fails it, the second start ends within its bounded waits (seconds).
    EXPECT_LT(took, 20s);
}

// Moments of the first copy's work and what the second start makes of them.
INSTANTIATE_TEST_SUITE_P(
    Table, SecondStart,
    ::testing::Values(
        SecondStartCase{"a copy that answers", {}, nullptr, Outcome::Raised, "PFP"},
        SecondStartCase{"a minimised copy", {.shown = SW_SHOWMINIMIZED}, nullptr, Outcome::Raised, "PRFP"},
        SecondStartCase{"a copy whose frame takes a second before it takes the call",
                        {.firstPassAfter = 1000ms}, nullptr, Outcome::Raised, "PFP"},
        SecondStartCase{"a copy stopped before it takes the call", {.beforeServing = Act::Stop}, nullptr,
                        Outcome::NoAnswerLine, ""},
        SecondStartCase{"a copy that stops as it answers the call", {.onCall = Act::Stop}, nullptr,
                        Outcome::NoAnswerLine, "P"},
        SecondStartCase{"a copy that answers the call with nonsense", {.onCall = Act::Garble}, nullptr,
                        Outcome::NoAnswerLine, "P"},
        SecondStartCase{"a copy that stops as it restores its window",
                        {.shown = SW_SHOWMINIMIZED, .onRestore = Act::Stop}, nullptr, Outcome::NoAnswerLine, "PR"},
        SecondStartCase{"a copy that ends as it restores its window",
                        {.shown = SW_SHOWMINIMIZED, .onRestore = Act::End}, nullptr, Outcome::NoAnswerLine, "PR"},
        SecondStartCase{"a copy that stops as it raises its window", {.onRaise = Act::Stop}, nullptr,
                        Outcome::NoAnswerLine, "PF"},
        SecondStartCase{"a copy that ends as it raises its window", {.onRaise = Act::End}, nullptr,
                        Outcome::NoAnswerLine, "PF"},
        SecondStartCase{"a copy that stops as it confirms the raise", {.onConfirm = Act::Stop}, nullptr,
                        Outcome::NoAnswerLine, "PFP"},
        SecondStartCase{"a copy that confirms the raise with nonsense", {.onConfirm = Act::Garble}, nullptr,
                        Outcome::NoAnswerLine, "PFP"},
        // Gone before it answered: as if none had run, the start opens its own window.
        SecondStartCase{"a copy that ends as it answers the call", {.onCall = Act::End}, nullptr,
                        Outcome::OwnWindow, "P"},
        SecondStartCase{"a copy that ends with the call in its queue", {},
                        [](int listening) {
                            pollfd waiting{listening, POLLIN, 0};
                            ::poll(&waiting, 1, 30000);
                            ::_exit(0);
                        },
                        Outcome::OwnWindow},
        SecondStartCase{"a crashed copy's socket file", {.listening = Act::End}, nullptr, Outcome::OwnWindow},
        // Held by a copy, but no answer that can be trusted.
        SecondStartCase{"a copy that hangs up on every call", {},
                        [](int listening) {
                            for (;;) UniqueFd(::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC));
                        },
                        Outcome::NoAnswerLine},
        SecondStartCase{"a copy that answers one question twice", {},
                        [](int listening) {
                            const UniqueFd caller(::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC));
                            char question;
                            if (::recv(caller.get(), &question, 1, 0) == 1)
                                (void)!::send(caller.get(), "\1\1", 2, MSG_NOSIGNAL);
                            for (;;) ::pause();
                        },
                        Outcome::NoAnswerLine}),
    testcase::ByWhat());

}  // namespace
