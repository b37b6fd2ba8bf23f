// A second start finds the running copy through its socket in the user's private directory and asks
// it to restore and raise its window; names keep desktops apart, other users stay out, and peers
// that misbehave neither stall the running copy nor keep a real second start from raising it.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/LocalInstance.h"
#include "platform/win32.h"
#include "tests/desktop/AnotherUser.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/CaseName.h"

namespace {

using namespace platform::desktop;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testdir::TempDirectory;

// The socket of this test's own copy, in a private directory of the test's own, so that a game
// running on the same machine is never touched.
struct Channel {
    TempDirectory directory;
    std::string path = directory / instanceSocketName("TestClass", "Test Title", "x11:test");
};

struct RecordingHandler : InstanceRequestHandler {
    int shown = SW_SHOWNORMAL;
    std::vector<char> log;
    std::string token;
    int placement() override
    {
        log.push_back('P');
        return shown;
    }
    void restore() override { log.push_back('R'); }
    void foreground(std::string_view activationToken) override
    {
        log.push_back('F');
        token = activationToken;
    }
};

// A running copy's side, listening on its channel.
class ListeningCopy : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(listener.listen(channel.path)); }

    Channel channel;
    InstanceListener listener;
    RecordingHandler handler;
};

// The running copy's frame loop, on a thread of its own while `during` runs: a second start waits
// for answers that only the loop gives.
void servedWhile(InstanceListener& listener, InstanceRequestHandler& handler, const std::function<void()>& during)
{
    std::atomic<bool> done = false;
    std::thread loop([&] {
        while (!done) {
            listener.serve(handler);
            std::this_thread::sleep_for(1ms);
        }
    });
    during();
    done = true;
    loop.join();
}

// A peer that talks to the socket directly, as a program other than the game would.
UniqueFd rawPeer(const std::string& path)
{
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return UniqueFd();
    return fd;
}

TEST(InstanceSocketName, DependsOnClassTitleAndDesktopButNotOnCase)
{
    const std::string base = instanceSocketName("Class", "Title", "x11:0");
    EXPECT_NE(base, instanceSocketName("Class2", "Title", "x11:0"));
    EXPECT_NE(base, instanceSocketName("Class", "Title2", "x11:0"));
    EXPECT_NE(base, instanceSocketName("Class", "Title", "x11:1"));
    EXPECT_NE(base, instanceSocketName("ClassT", "itle", "x11:0"));
    EXPECT_EQ(base, instanceSocketName("CLASS", "title", "x11:0"));  // FindWindowA ignores case
}

TEST(InstanceSocketName, IsShortWhateverGoesIn)
{
    const std::string longTitle(300, 'x');
    const std::string a = instanceSocketName("C", longTitle, "wayland:/run/user/1000/wayland-0");
    EXPECT_EQ(a.size(), std::string("zembrik-vantorel-").size() + 16);
    EXPECT_NE(a, instanceSocketName("C", longTitle + "y", "wayland:/run/user/1000/wayland-0"));
}

TEST(InstanceSocketPath, LiesInTheUsersOwnRuntimeDirectory)
{
    TempDirectory runtime;
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    const std::string restore = saved ? saved : "";
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    const std::string path = instanceSocketPath("TestClass", "Test Title");
    EXPECT_EQ(path.rfind(runtime.path() + "/zembrik-vantorel-", 0), 0u) << path;
    ASSERT_EQ(::chmod(runtime.path().c_str(), 0755), 0);  // open to others: not trusted
    EXPECT_EQ(instanceSocketPath("TestClass", "Test Title").rfind(runtime.path(), 0), std::string::npos);
    saved ? setenv("XDG_RUNTIME_DIR", restore.c_str(), 1) : unsetenv("XDG_RUNTIME_DIR");
}

TEST(ActivationToken, ComesFromTheDesktopBoundedAndPrintable)
{
    struct Case {
        const char* xdg;
        const char* startup;
        std::string token;
    };
    const std::string longest(kMaxActivationToken, 't');
    const std::string tooLong = longest + "t";
    const Case cases[] = {
        {nullptr, nullptr, ""},
        {"wl-token", nullptr, "wl-token"},
        {nullptr, "host-123_TIME456", "host-123_TIME456"},
        {"wl-token", "host-123_TIME456", "wl-token"},
        {longest.c_str(), nullptr, longest},
        {tooLong.c_str(), "host-123_TIME456", ""},  // too long: none rather than a cut one
        {"bad token", nullptr, ""},
    };
    for (const Case& c : cases) {
        c.xdg ? setenv("XDG_ACTIVATION_TOKEN", c.xdg, 1) : unsetenv("XDG_ACTIVATION_TOKEN");
        c.startup ? setenv("DESKTOP_STARTUP_ID", c.startup, 1) : unsetenv("DESKTOP_STARTUP_ID");
        EXPECT_EQ(currentActivationToken(), c.token) << (c.xdg ? c.xdg : "-") << " " << (c.startup ? c.startup : "-");
    }
    unsetenv("XDG_ACTIVATION_TOKEN");
    unsetenv("DESKTOP_STARTUP_ID");
}

TEST(LocalInstance, NothingAnswersWhereNoCopyListens)
{
    Channel channel;
    InstanceLink link;
    EXPECT_EQ(link.connect(channel.path), CopyReach::NoCopy);
    EXPECT_FALSE(link.raise({}));
}

TEST_F(ListeningCopy, ACopyThatTakesNoCallIsNotTakenForNoCopy)
{
    // Its queue of callers filled by callers it never takes (it runs no pass): a second start
    // keeps calling for a while and then knows a copy runs, rather than start one of its own.
    std::vector<UniqueFd> queued;
    for (;;) {
        UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, channel.path.c_str(), sizeof address.sun_path - 1);
        if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) break;
        queued.push_back(std::move(fd));
        ASSERT_LT(queued.size(), 1000u);
    }
    ASSERT_EQ(errno, EAGAIN);
    InstanceLink link;
    EXPECT_EQ(link.connect(channel.path), CopyReach::NoAnswer);
    EXPECT_FALSE(link.raise({}));

    // Once it takes its callers again, the next start gets through.
    queued.clear();
    servedWhile(listener, handler, [&] { EXPECT_EQ(link.connect(channel.path), CopyReach::Connected); });
}

TEST_F(ListeningCopy, ASecondListenerOnTheSamePathIsRefused)
{
    InstanceListener second;
    EXPECT_FALSE(second.listen(channel.path));
    EXPECT_TRUE(listener.listening());
}

TEST_F(ListeningCopy, RequestsReachTheRunningCopyWithTheActivationToken)
{
    // The call is answered with the placement, and the raise confirmed by a placement after it.
    InstanceLink link;
    servedWhile(listener, handler, [&] {
        ASSERT_EQ(link.connect(channel.path), CopyReach::Connected);
        EXPECT_TRUE(link.restore());
        EXPECT_TRUE(link.raise("token-42"));
    });
    EXPECT_EQ(handler.log, (std::vector<char>{'P', 'R', 'F', 'P'}));
    EXPECT_EQ(handler.token, "token-42");

    // A token that cannot be passed on is left out; the raise still happens.
    servedWhile(listener, handler, [&] { EXPECT_TRUE(link.raise(std::string(kMaxActivationToken + 1, 't'))); });
    EXPECT_EQ(handler.log.size(), 6u);
    EXPECT_EQ(handler.log[4], 'F');
    EXPECT_EQ(handler.token, "");
}

TEST_F(ListeningCopy, TheCallIsAnsweredWithTheShowState)
{
    handler.shown = SW_SHOWMINIMIZED;
    InstanceLink link;
    servedWhile(listener, handler, [&] { EXPECT_EQ(link.connect(channel.path), CopyReach::Connected); });
    EXPECT_EQ(link.placement(), SW_SHOWMINIMIZED);
}

TEST_F(ListeningCopy, AnAnswerComesOnceWhatWasAskedBeforeItIsDone)
{
    UniqueFd peer = rawPeer(channel.path);
    ASSERT_TRUE(peer);
    const std::string asked("RF\0P", 4);
    ASSERT_EQ(::send(peer.get(), asked.data(), asked.size(), MSG_NOSIGNAL), 4);
    listener.serve(handler);
    EXPECT_EQ(handler.log, (std::vector<char>{'R', 'F', 'P'}));
    char answer = 0;
    EXPECT_EQ(::recv(peer.get(), &answer, 1, MSG_DONTWAIT), 1);
    EXPECT_EQ(answer, SW_SHOWNORMAL);
}

TEST(LocalInstance, ACopyThatClosesGivesThePathBack)
{
    Channel channel;
    {
        InstanceListener listener;
        ASSERT_TRUE(listener.listen(channel.path));
        InstanceLink link;
        RecordingHandler handler;
        servedWhile(listener, handler, [&] { EXPECT_EQ(link.connect(channel.path), CopyReach::Connected); });
    }
    struct stat info{};
    EXPECT_NE(::lstat(channel.path.c_str(), &info), 0);  // no socket file left behind
    InstanceListener next;
    EXPECT_TRUE(next.listen(channel.path));
}

TEST(LocalInstance, TheSocketFileOfACrashedCopyDoesNotBlockTheNext)
{
    Channel channel;
    const pid_t crashed = fork();
    if (crashed == 0) {
        static InstanceListener listener;  // never closed: the process ends as a crash would
        _exit(listener.listen(channel.path) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(crashed, &status, 0), crashed);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    struct stat info{};
    ASSERT_EQ(::lstat(channel.path.c_str(), &info), 0);
    ASSERT_TRUE(S_ISSOCK(info.st_mode));  // left behind

    InstanceLink nobodyThere;
    EXPECT_EQ(nobodyThere.connect(channel.path), CopyReach::NoCopy);  // and no copy answers there
    InstanceListener next;
    ASSERT_TRUE(next.listen(channel.path));
    RecordingHandler handler;
    InstanceLink link;
    servedWhile(next, handler, [&] {
        ASSERT_EQ(link.connect(channel.path), CopyReach::Connected);
        EXPECT_TRUE(link.raise({}));
    });
    EXPECT_EQ(handler.log, (std::vector<char>{'P', 'F', 'P'}));
}

TEST_F(ListeningCopy, ACallerThatSpeaksNonsenseIsHungUpOn)
{
    for (const std::string& nonsense : {std::string("x"), std::string("F\x03" "a b", 5), std::string("F\x02\x01\x02", 4)}) {
        UniqueFd peer = rawPeer(channel.path);
        ASSERT_TRUE(peer);
        ASSERT_EQ(::send(peer.get(), nonsense.data(), nonsense.size(), MSG_NOSIGNAL), static_cast<ssize_t>(nonsense.size()));
        listener.serve(handler);
        // The line was dropped: later requests on it go nowhere.
        (void)::send(peer.get(), "R", 1, MSG_NOSIGNAL);
        listener.serve(handler);
        char byte;
        EXPECT_EQ(::recv(peer.get(), &byte, 1, 0), 0);  // hung up
    }
    EXPECT_TRUE(handler.log.empty());
}

TEST_F(ListeningCopy, ARequestSplitAcrossPassesIsTakenWhole)
{
    UniqueFd peer = rawPeer(channel.path);
    ASSERT_TRUE(peer);
    for (const char* part : {"F", "\x05", "to", "ken"}) {
        ASSERT_EQ(::send(peer.get(), part, std::strlen(part), MSG_NOSIGNAL), static_cast<ssize_t>(std::strlen(part)));
        listener.serve(handler);
    }
    EXPECT_EQ(handler.log, std::vector<char>{'F'});
    EXPECT_EQ(handler.token, "token");
}

TEST_F(ListeningCopy, ASilentCallerIsLetGoAfterAWhile)
{
    UniqueFd peer = rawPeer(channel.path);
    ASSERT_TRUE(peer);
    constexpr std::int64_t kSecond = 1000000000;
    listener.serve(handler, 100 * kSecond);
    listener.serve(handler, 103 * kSecond);
    pollfd probe{peer.get(), POLLIN, 0};
    EXPECT_EQ(::poll(&probe, 1, 0), 0);  // still held after three quiet seconds
    listener.serve(handler, 130 * kSecond);
    EXPECT_EQ(::poll(&probe, 1, 0), 1);
    char byte;
    EXPECT_EQ(::recv(peer.get(), &byte, 1, 0), 0);  // let go
}

// --- Peers that misbehave, then a real second start ---

// The running copy's frame loop, stood in for by a thread that serves every couple of milliseconds
// and keeps what each pass did and how long it took.
class ServingLoop {
public:
    ServingLoop(InstanceListener& listener, int shown) : listener_(listener)
    {
        handler_.shown = shown;
        thread_ = std::thread([this] { run(); });
    }
    ~ServingLoop() { stop(); }

    void stop()
    {
        stopping_ = true;
        if (thread_.joinable()) thread_.join();
    }
    // Waits (up to a few seconds) for a raise with this activation token.
    bool waitForRaise(const std::string& token)
    {
        for (auto giveUp = Clock::now() + 5s; Clock::now() < giveUp; std::this_thread::sleep_for(2ms)) {
            const std::lock_guard guard(lock_);
            if (handler_.raisedWith == token) return true;
        }
        return false;
    }

    // Read once stopped.
    Clock::duration longestPass{};
    int mostPlacementsInAPass = 0;
    int mostRestoresInAPass = 0;
    int mostRaisesInAPass = 0;

private:
    struct Handler : InstanceRequestHandler {
        int shown = SW_SHOWNORMAL;
        int placements = 0, restores = 0, raises = 0;  // this pass
        std::string raisedWith = "-";
        int placement() override
        {
            ++placements;
            return shown;
        }
        void restore() override { ++restores; }
        void foreground(std::string_view token) override
        {
            ++raises;
            if (token != "flood") raisedWith = token;
        }
    };

    void run()
    {
        while (!stopping_) {
            {
                const std::lock_guard guard(lock_);
                handler_.placements = handler_.restores = handler_.raises = 0;
                const auto start = Clock::now();
                listener_.serve(handler_);
                longestPass = std::max(longestPass, Clock::now() - start);
                mostPlacementsInAPass = std::max(mostPlacementsInAPass, handler_.placements);
                mostRestoresInAPass = std::max(mostRestoresInAPass, handler_.restores);
                mostRaisesInAPass = std::max(mostRaisesInAPass, handler_.raises);
            }
            std::this_thread::sleep_for(2ms);
        }
    }

    InstanceListener& listener_;
    Handler handler_;
    std::mutex lock_;
    std::atomic<bool> stopping_ = false;
    std::thread thread_;
};

// What WinMain's second start does through the backend: the placement, a restore when minimised,
// then the raise with its activation token. True when the running copy took all of it.
bool realSecondStart(const std::string& path, const std::string& token)
{
    InstanceLink link;
    if (link.connect(path) != CopyReach::Connected) return false;
    if (link.placement() == SW_SHOWMINIMIZED && !link.restore()) return false;
    return link.raise(token);
}

// The misbehaving peers of one case and the threads that drive them; all stopped when it goes.
struct Crowd {
    std::vector<UniqueFd> peers;
    std::vector<std::thread> drivers;
    std::atomic<bool> stopping = false;
    std::atomic<int> hungUp = 0;  // drivers whose line the running copy closed
    int squatterStatus = -1;

    // Keeps writing bytes to a new peer until it is told to stop or the line is closed.
    void stream(const std::string& path, std::string bytes)
    {
        peers.push_back(rawPeer(path));
        const int fd = peers.back().get();
        drivers.emplace_back([this, fd, bytes] {
            while (!stopping) {
                if (::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) < 0) {
                    if (errno == EPIPE || errno == ECONNRESET) ++hungUp;
                    return;
                }
            }
        });
    }
    // Reads and throws away whatever comes back on the last peer.
    void drainLast()
    {
        const int fd = peers.back().get();
        drivers.emplace_back([this, fd] {
            char sink[4096];
            while (!stopping && ::recv(fd, sink, sizeof sink, 0) > 0) {
            }
        });
    }
    ~Crowd()
    {
        stopping = true;
        for (const UniqueFd& p : peers)
            if (p) ::shutdown(p.get(), SHUT_RDWR);  // wakes drivers blocked in send or recv
        for (std::thread& t : drivers) t.join();
    }
};

struct PeerCase {
    const char* what;
    std::function<void(const std::string& path, Crowd&)> beforeListening;
    std::function<void(const std::string& path, Crowd&)> whileServing;
    std::function<void(const Crowd&, const ServingLoop&)> facts;
    bool needsRoot = false;
};

class MisbehavingPeers : public ::testing::TestWithParam<PeerCase> {};

TEST_P(MisbehavingPeers, NeitherStallTheRunningCopyNorKeepASecondStartFromRaisingIt)
{
    const PeerCase& c = GetParam();
    if (c.needsRoot && !testuser::canBecomeAnotherUser()) GTEST_SKIP() << testuser::kNeedsRoot;
    Channel channel;
    Crowd crowd;
    if (c.beforeListening) c.beforeListening(channel.path, crowd);
    InstanceListener listener;
    ASSERT_TRUE(listener.listen(channel.path));
    ServingLoop loop(listener, SW_SHOWMINIMIZED);
    if (c.whileServing) c.whileServing(channel.path, crowd);
    std::this_thread::sleep_for(100ms);  // the peers are at it for some passes first

    const auto start = Clock::now();
    EXPECT_TRUE(realSecondStart(channel.path, "second-start")) << c.what;
    const auto took = Clock::now() - start;
    EXPECT_TRUE(loop.waitForRaise("second-start")) << c.what;
    loop.stop();
    // A pass that waited or read without end would take seconds; these bounds are far above a
    // pass's real cost and far below that.
    EXPECT_LT(loop.longestPass, 500ms) << c.what;
    EXPECT_LT(took, 1500ms) << c.what;
    if (c.facts) c.facts(crowd, loop);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MisbehavingPeers,
    ::testing::Values(
        PeerCase{"a stream of raises",
                 nullptr,
                 [](const std::string& path, Crowd& crowd) { crowd.stream(path, std::string("RF\x05" "flood", 8)); },
                 [](const Crowd&, const ServingLoop& loop) {
                     // However often asked, the window is restored and raised once a pass.
                     EXPECT_EQ(loop.mostRestoresInAPass, 1);
                     EXPECT_EQ(loop.mostRaisesInAPass, 1);
                 }},
        PeerCase{"a stream of questions whose answers are read",
                 nullptr,
                 [](const std::string& path, Crowd& crowd) {
                     crowd.stream(path, std::string(4096, 'P'));
                     crowd.drainLast();
                 },
                 [](const Crowd&, const ServingLoop& loop) {
                     // A pass takes a bounded share of the stream, not all that keeps coming.
                     EXPECT_GT(loop.mostPlacementsInAPass, 0);
                     EXPECT_LE(loop.mostPlacementsInAPass, 1024);
                 }},
        PeerCase{"questions whose answers are never read",
                 nullptr,
                 [](const std::string& path, Crowd& crowd) {
                     crowd.stream(path, std::string(4096, 'P'));
                     // Hung up on once its answers fill its line: a pass's answers go out together,
                     // so that takes some hundreds of passes.
                     for (auto giveUp = Clock::now() + 20s; crowd.hungUp == 0 && Clock::now() < giveUp;)
                         std::this_thread::sleep_for(5ms);
                 },
                 [](const Crowd& crowd, const ServingLoop&) { EXPECT_EQ(crowd.hungUp, 1); }},
        PeerCase{"twenty callers that never speak",
                 nullptr,
                 [](const std::string& path, Crowd& crowd) {
                     for (int i = 0; i < 20; ++i) crowd.peers.push_back(rawPeer(path));
                     for (const UniqueFd& peer : crowd.peers) EXPECT_TRUE(peer);
                 },
                 nullptr},
        PeerCase{"another user who tries to take the name first",
                 [](const std::string& path, Crowd& crowd) {
                     crowd.squatterStatus = testuser::asAnotherUser([&] {
                         UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM, 0));
                         sockaddr_un address{};
                         address.sun_family = AF_UNIX;
                         std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
                         if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return 1;
                         return errno == EACCES ? 0 : 2;
                     });
                 },
                 [](const std::string& path, Crowd& crowd) {
                     // Nor can they reach the running copy's socket.
                     if (testuser::asAnotherUser([&] { return rawPeer(path) ? 1 : 0; }) != 0) crowd.squatterStatus = 3;
                 },
                 [](const Crowd& crowd, const ServingLoop&) { EXPECT_EQ(crowd.squatterStatus, 0); },
                 true}),
    testcase::ByWhat());

// --- Other users, where they can reach a socket at all ---

TEST_F(ListeningCopy, AnotherUsersRequestsAreNotListenedTo)
{
    if (!testuser::canBecomeAnotherUser()) GTEST_SKIP() << testuser::kNeedsRoot;
    // Opened up as a careless setup might leave them, so that the stranger reaches the socket.
    ASSERT_EQ(::chmod(channel.directory.path().c_str(), 0711), 0);
    ASSERT_EQ(::chmod(channel.path.c_str(), 0777), 0);
    const int status = testuser::asAnotherUser([&] {
        InstanceLink link;
        if (link.connect(channel.path) != CopyReach::NoCopy) return 2;  // the game itself would not talk to another user's copy
        UniqueFd fd = rawPeer(channel.path);
        if (!fd) return 3;
        const char requests[] = {'R', 'F', 0};
        return ::write(fd.get(), requests, sizeof requests) == 3 ? 0 : 4;
    });
    EXPECT_EQ(status, 0);
    listener.serve(handler);
    EXPECT_TRUE(handler.log.empty());
}

TEST(LocalInstance, AnotherUsersListenerIsNotTakenForARunningCopy)
{
    if (!testuser::canBecomeAnotherUser()) GTEST_SKIP() << testuser::kNeedsRoot;
    TempDirectory theirs;
    ASSERT_EQ(::chown(theirs.path().c_str(), testuser::kNobody, testuser::kNobody), 0);
    const std::string path = theirs / instanceSocketName("TestClass", "Test Title", "x11:test");
    int ready[2], finish[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(finish), 0);
    const pid_t child = fork();
    if (child == 0) {
        if (setresgid(testuser::kNobody, testuser::kNobody, testuser::kNobody) != 0 ||
            setresuid(testuser::kNobody, testuser::kNobody, testuser::kNobody) != 0)
            _exit(90);
        InstanceListener squatter;
        const char ok = squatter.listen(path) ? 'y' : 'n';
        ::chmod(path.c_str(), 0777);
        (void)!::write(ready[1], &ok, 1);
        char done;
        (void)!::read(finish[0], &done, 1);  // hold the socket until the test is over
        _exit(0);
    }
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');
    const auto start = Clock::now();
    InstanceLink link;
    EXPECT_EQ(link.connect(path), CopyReach::NoCopy);
    EXPECT_LT(Clock::now() - start, 1s);  // turned down at once, not waited on
    (void)!::write(finish[1], "x", 1);
    int status = 0;
    waitpid(child, &status, 0);
    for (const int fd : {ready[0], ready[1], finish[0], finish[1]}) ::close(fd);
}

}  // namespace
