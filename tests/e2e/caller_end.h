// The test's end of a caller's line to the built door, and the descriptors it goes over:
// pipes, a socket pair, a pseudo-terminal pair standing in for a serial port.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tests/e2e/pty_session.h"
#include "tests/support/scripted_telnet_client.h"

namespace hw::e2e {

// The test's end of the caller's line.
class Caller {
public:
    Caller(int readFd, int writeFd) : in_(readFd), out_(writeFd) {}
    void setSession(PtySession* s) { session_ = s; }
    // True once the caller received `text` after what the last wait matched.
    bool waitFor(std::string_view text, std::chrono::milliseconds timeout = kSafetyTimeout)
    {
        const auto until = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            if (const auto at = got_.find(text, matched_); at != std::string::npos) {
                matched_ = at + text.size();
                return true;
            }
            if (std::chrono::steady_clock::now() > until || closed_) return false;
            take(20);
        }
    }
    void send(std::string_view bytes)
    {
        while (!bytes.empty()) {
            const ssize_t n = ::write(out_, bytes.data(), bytes.size());
            if (n <= 0) return;
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
    }
    // Everything until the door closes its end.
    void drain()
    {
        const auto until = std::chrono::steady_clock::now() + kSafetyTimeout;
        while (!closed_ && std::chrono::steady_clock::now() < until) take(20);
    }
    const std::string& received() const { return got_; }
    // The client that answers what the door sends, as the bytes come in.
    void answerAs(test::ScriptedTelnetClient* client) { client_ = client; }

private:
    void take(int waitMs)
    {
        if (session_) session_->pump();  // the sysop's screen must not fill up and stall the door
        pollfd p{in_, POLLIN, 0};
        if (::poll(&p, 1, waitMs) <= 0) return;
        char buf[4096];
        const ssize_t n = ::read(in_, buf, sizeof buf);
        if (n <= 0) {
            closed_ = true;
            return;
        }
        got_.append(buf, static_cast<std::size_t>(n));
        if (client_) send(client_->take(std::string_view(buf, static_cast<std::size_t>(n))));
    }
    int in_, out_;
    PtySession* session_ = nullptr;
    test::ScriptedTelnetClient* client_ = nullptr;
    std::string got_;
    std::size_t matched_ = 0;
    bool closed_ = false;
};

struct Pipe {
    Pipe()
    {
        if (::pipe2(fd, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    }
    ~Pipe()
    {
        closeRead();
        closeWrite();
    }
    void closeRead()
    {
        if (fd[0] >= 0) ::close(fd[0]);
        fd[0] = -1;
    }
    void closeWrite()
    {
        if (fd[1] >= 0) ::close(fd[1]);
        fd[1] = -1;
    }
    int fd[2];
};

struct SocketPair {
    SocketPair()
    {
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fd) != 0) throw std::runtime_error("socketpair");
        ::fcntl(fd[0], F_SETFD, FD_CLOEXEC);  // the test's end; the door's is inherited
    }
    ~SocketPair()
    {
        for (int f : fd)
            if (f >= 0) ::close(f);
    }
    int fd[2];
};

// A pseudo-terminal pair as the serial port: the door opens the slave as its device,
// the test plays the modem on the master.
struct PtyPair {
    PtyPair()
    {
        master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) throw std::runtime_error("openpt");
        slave = ::ptsname(master);
    }
    ~PtyPair()
    {
        if (master >= 0) ::close(master);
    }
    int master;
    std::string slave;
};

// The rig's member JOHN SMITH logs on and reaches the menu; then leaves.
inline void logOnToTheMenu(Caller& c)
{
    ASSERT_TRUE(c.waitFor("Password:")) << c.received();
    c.send("SECRET\r");
    ASSERT_TRUE(c.waitFor("since your last log-on.")) << c.received();
    c.send(" ");
    ASSERT_TRUE(c.waitFor("Command? ")) << c.received();
}

inline void quitToTheBbs(Caller& c)
{
    c.send("J\r");
    EXPECT_TRUE(c.waitFor("Returning to Testing BBS.\r\n")) << c.received();
}

}  // namespace hw::e2e
