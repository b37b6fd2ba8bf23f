// A same-user program that only connects to a socket and hangs up, as fast as it can, for a while:
// it keeps the running copy's queue of callers full for the one-copy tests.
// Usage: desktop-connect-loop SOCKET SECONDS
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOCKET SECONDS\n", argv[0]);
        return 2;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (std::strlen(argv[1]) >= sizeof address.sun_path) return 2;
    std::strcpy(address.sun_path, argv[1]);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[2]));
    long calls = 0;
    while (std::chrono::steady_clock::now() < until) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0) return 1;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) ++calls;
        ::close(fd);
    }
    std::printf("%ld\n", calls);
    return 0;
}
