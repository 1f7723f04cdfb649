// A TCP connection over the loopback interface, both ends in the test: a caller's
// socket and the door's, as a listener would have accepted it.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace hw::test {

struct LoopbackTcp {
    int caller = -1, door = -1;  // -1 each when the connection could not be made
};

inline LoopbackTcp connectOverLoopback()
{
    LoopbackTcp c;
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (listener >= 0 && ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(listener, 1) == 0 &&
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len) == 0) {
        c.caller = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(c.caller, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0)
            c.door = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    }
    if (listener >= 0) ::close(listener);
    if (c.door < 0 && c.caller >= 0) {
        ::close(c.caller);
        c.caller = -1;
    }
    return c;
}

}  // namespace hw::test
