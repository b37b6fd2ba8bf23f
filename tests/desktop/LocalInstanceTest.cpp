// A second start finds the running copy through its private socket and asks it to restore and
// raise its window; names keep users and desktops apart.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/LocalInstance.h"
#include "platform/win32.h"

namespace {

using namespace platform::desktop;

// A name of this test run only, so that a game running on the same machine is never touched.
std::string testName(const char* what)
{
    return instanceSocketName("TestClass", std::string("Test ") + what + " " + std::to_string(getpid()), geteuid(),
                              "test");
}

struct RecordingHandler : InstanceRequestHandler {
    int shown = SW_SHOWNORMAL;
    std::vector<char> log;
    int placement() override
    {
        log.push_back('P');
        return shown;
    }
    void restore() override { log.push_back('R'); }
    void foreground() override { log.push_back('F'); }
};

TEST(InstanceSocketName, DependsOnClassTitleUserAndDisplay)
{
    const std::string base = instanceSocketName("C", "T", 1000, ":0");
    EXPECT_NE(base, instanceSocketName("C2", "T", 1000, ":0"));
    EXPECT_NE(base, instanceSocketName("C", "T2", 1000, ":0"));
    EXPECT_NE(base, instanceSocketName("C", "T", 1001, ":0"));
    EXPECT_NE(base, instanceSocketName("C", "T", 1000, ":1"));
    EXPECT_EQ(base, instanceSocketName("C", "T", 1000, ":0"));
}

TEST(InstanceSocketName, LongNamesStayInsideASocketAddressAndApart)
{
    const std::string longTitle(300, 'x');
    const std::string a = instanceSocketName("C", longTitle, 1000, ":0");
    const std::string b = instanceSocketName("C", longTitle + "y", 1000, ":0");
    EXPECT_LE(a.size(), 100u);
    EXPECT_NE(a, b);
}

TEST(LocalInstance, NothingAnswersWhereNoCopyListens)
{
    InstanceLink link;
    EXPECT_FALSE(link.connect(testName("nobody")));
    EXPECT_EQ(link.send(InstanceRequest::Foreground), 0);
}

TEST(LocalInstance, ASecondListenerOnTheSameNameIsRefused)
{
    InstanceListener first, second;
    ASSERT_TRUE(first.listen(testName("twice")));
    EXPECT_FALSE(second.listen(testName("twice")));
}

TEST(LocalInstance, RequestsReachTheRunningCopyInOrder)
{
    const std::string name = testName("requests");
    InstanceListener listener;
    ASSERT_TRUE(listener.listen(name));
    RecordingHandler handler;

    InstanceLink link;
    ASSERT_TRUE(link.connect(name));
    EXPECT_EQ(link.send(InstanceRequest::Restore), 1);
    EXPECT_EQ(link.send(InstanceRequest::Foreground), 1);
    listener.serve(handler);
    EXPECT_EQ(handler.log, (std::vector<char>{'R', 'F'}));
}

TEST(LocalInstance, PlacementIsAnsweredWithTheShowState)
{
    // The answer comes from the running copy's next pump; here a second thread stands in for it.
    const std::string name = testName("placement");
    InstanceListener listener;
    ASSERT_TRUE(listener.listen(name));
    RecordingHandler handler;
    handler.shown = SW_SHOWMINIMIZED;

    InstanceLink link;
    ASSERT_TRUE(link.connect(name));
    int answer = -1;
    std::thread asker([&] { answer = link.send(InstanceRequest::Placement); });
    for (int i = 0; i < 200 && answer == -1; ++i) {
        listener.serve(handler);
        usleep(5000);
    }
    asker.join();
    EXPECT_EQ(answer, SW_SHOWMINIMIZED);
}

TEST(LocalInstance, ACopyThatWentAwayIsForgottenAndTheNameFreed)
{
    const std::string name = testName("gone");
    RecordingHandler handler;
    {
        InstanceListener listener;
        ASSERT_TRUE(listener.listen(name));
        InstanceLink link;
        ASSERT_TRUE(link.connect(name));
        listener.serve(handler);
    }
    // Abstract names leave nothing behind: the next copy can listen at once.
    InstanceListener next;
    EXPECT_TRUE(next.listen(name));
    InstanceLink late;
    EXPECT_TRUE(late.connect(name));
}

TEST(LocalInstance, UnknownRequestsHangUpWithoutActing)
{
    const std::string name = testName("garbage");
    InstanceListener listener;
    ASSERT_TRUE(listener.listen(name));
    RecordingHandler handler;
    InstanceLink link;
    ASSERT_TRUE(link.connect(name));
    EXPECT_EQ(link.send(static_cast<InstanceRequest>('x')), 1);
    listener.serve(handler);
    EXPECT_TRUE(handler.log.empty());
    // The line was dropped: later requests on it go nowhere.
    link.send(InstanceRequest::Restore);
    listener.serve(handler);
    EXPECT_TRUE(handler.log.empty());
}

TEST(LocalInstance, OnlySoManyCopiesAreListenedToAtOnce)
{
    const std::string name = testName("crowd");
    InstanceListener listener;
    ASSERT_TRUE(listener.listen(name));
    RecordingHandler handler;
    std::vector<InstanceLink> crowd(20);
    for (InstanceLink& link : crowd) {
        ASSERT_TRUE(link.connect(name));
        listener.serve(handler);  // taken in (or turned away) one by one
    }
    for (InstanceLink& link : crowd) link.send(InstanceRequest::Foreground);
    listener.serve(handler);
    EXPECT_EQ(handler.log, std::vector<char>(16, 'F'));
}

// Runs body in a child process that has become another user; returns the child's exit status.
int asAnotherUser(const std::function<int()>& body)
{
    constexpr uid_t kNobody = 65534;
    const pid_t child = fork();
    if (child == 0) {
        if (setresgid(kNobody, kNobody, kNobody) != 0 || setresuid(kNobody, kNobody, kNobody) != 0) _exit(90);
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 91;
}

TEST(LocalInstance, AnotherUsersRequestsAreNotListenedTo)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
    const std::string name = testName("stranger");
    InstanceListener listener;
    ASSERT_TRUE(listener.listen(name));
    RecordingHandler handler;
    // The stranger reaches the name (abstract names have no permissions) but is not this user.
    const int status = asAnotherUser([&] {
        InstanceLink link;
        if (link.connect(name)) return 2;  // the game itself would not talk to another user's copy
        // A hostile program talks to the socket directly.
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + 1, name.data(), name.size());
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) return 3;
        const char requests[] = {'R', 'F'};
        return write(fd, requests, sizeof requests) == 2 ? 0 : 4;
    });
    EXPECT_EQ(status, 0);
    listener.serve(handler);
    EXPECT_TRUE(handler.log.empty());
}

TEST(LocalInstance, AnotherUsersListenerIsNotTakenForARunningCopy)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
    const std::string name = testName("squatter");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    int finish[2];
    ASSERT_EQ(pipe(finish), 0);
    const pid_t child = fork();
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        if (setresgid(kNobody, kNobody, kNobody) != 0 || setresuid(kNobody, kNobody, kNobody) != 0) _exit(90);
        InstanceListener squatter;
        const char ok = squatter.listen(name) ? 'y' : 'n';
        (void)!write(ready[1], &ok, 1);
        char done;
        (void)!read(finish[0], &done, 1);  // hold the name until the test is over
        _exit(0);
    }
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');
    InstanceLink link;
    EXPECT_FALSE(link.connect(name));
    (void)!write(finish[1], "x", 1);
    int status = 0;
    waitpid(child, &status, 0);
    for (const int fd : {ready[0], ready[1], finish[0], finish[1]}) close(fd);
}

}  // namespace
