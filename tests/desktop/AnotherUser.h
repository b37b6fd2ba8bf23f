// Plays another user of the machine in a child process, for the tests of what other users can do.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace testuser {

constexpr uid_t kNobody = 65534;

// Becoming another user takes root; tests that need it skip with this message otherwise.
inline bool canBecomeAnotherUser() { return geteuid() == 0; }
constexpr const char* kNeedsRoot = "needs root to become another user (CI runs as root)";

// Runs body in a child process that has become the user nobody; returns the child's exit status
// (90 when it could not become nobody, 91 when it did not exit normally).
inline int asAnotherUser(const std::function<int()>& body)
{
    const pid_t child = fork();
    if (child == 0) {
        if (setresgid(kNobody, kNobody, kNobody) != 0 || setresuid(kNobody, kNobody, kNobody) != 0) _exit(90);
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 91;
}

}  // namespace testuser
