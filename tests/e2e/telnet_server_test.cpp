// The door as the telnet server, started per connection as examples/socat.sh starts it,
// called by the system's telnet client in a real terminal emulator (tmux): the client
// goes to character mode and leaves the echo to the door, and the door finds by its
// probe that the terminal shows UTF-8.
#include <netinet/in.h>
#include <signal.h>
#include <stdio.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "tests/e2e/caller_end.h"
#include "tests/e2e/pty_session.h"
#include "tests/rig/door_rig.h"
#include "tests/rig/member_fixture.h"

namespace hw::e2e {
namespace {

bool onPath(const std::string& tool) { return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0; }

// What a command prints, or "" when it fails.
std::string output(const std::string& command)
{
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

// A loopback port nobody listens on now.
int freePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    const bool ok = ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0;
    ::close(s);
    return ok ? ntohs(a.sin_port) : -1;
}

// A program in a tmux window of 80 x 25 on a tmux server of the test's own.
class TmuxWindow {
public:
    explicit TmuxWindow(const std::string& command)
        : tmux_("env -u TMUX tmux -u -L hw-e2e-" + std::to_string(::getpid()) + " -f /dev/null ")
    {
        std::system((tmux_ + "new-session -d -x 80 -y 25 '" + command + "'").c_str());
    }
    ~TmuxWindow() { std::system((tmux_ + "kill-server >/dev/null 2>&1").c_str()); }
    std::string screen() const { return output(tmux_ + "capture-pane -p"); }
    bool waitFor(const std::string& text) const
    {
        for (const auto until = std::chrono::steady_clock::now() + kSafetyTimeout;
             std::chrono::steady_clock::now() < until; ::usleep(50'000))
            if (screen().find(text) != std::string::npos) return true;
        return false;
    }
    void type(const std::string& keys) const { std::system((tmux_ + "send-keys -l '" + keys + "'").c_str()); }
    void enter() const { std::system((tmux_ + "send-keys Enter").c_str()); }

private:
    std::string tmux_;
};

TEST(TelnetServer, SocatStartsADoorForEachCallerOfTheSystemsTelnetClient)
{
    for (const char* tool : {"socat", "tmux", "telnet"})
        if (!onPath(tool)) GTEST_SKIP() << tool << " is not installed (.ci/run installs it)";
    ::signal(SIGPIPE, SIG_IGN);
    DoorRig rig;
    DropFile drop;
    drop.line(1) = "COM1:";
    drop.line(20) = "GR";
    rig.writeDoor({}, drop);
    seedMember(rig);
    const int port = freePort();
    ASSERT_GT(port, 0);

    Pipe errors;
    PtyOptions o;
    o.argv = {"/bin/sh", HW_EXAMPLES_DIR "/socat.sh", "-d", "-d"};
    o.workDir = rig.dir();
    o.env = {"PORT=" + std::to_string(port), "BIND=127.0.0.1", std::string("PATH=") + HW_PROGRAMS_DIR + ":" + std::getenv("PATH"),
             // Only a hang waits this long: tmux answers at once.
             "HEARTWYNDER_ANSWER_WAIT=20000"};
    o.stderrFd = errors.fd[1];
    PtySession socat(std::move(o));
    errors.closeWrite();
    Caller said(errors.fd[0], -1);
    said.setSession(&socat);
    ASSERT_TRUE(said.waitFor("listening on")) << said.received();

    TmuxWindow caller("telnet 127.0.0.1 " + std::to_string(port));
    ASSERT_TRUE(caller.waitFor("Password:")) << caller.screen();
    caller.type("SECRET");
    // The door echoes a heart for each letter, in UTF-8; the client echoes nothing.
    ASSERT_TRUE(caller.waitFor("\u2665\u2665\u2665\u2665\u2665\u2665")) << caller.screen();
    EXPECT_EQ(caller.screen().find("SECRET"), std::string::npos) << caller.screen();
    caller.enter();
    ASSERT_TRUE(caller.waitFor("since your last log-on.")) << caller.screen();
    caller.type(" ");
    ASSERT_TRUE(caller.waitFor("\u2665 \u2665 The Heartwynder Main Menu \u2665 \u2665")) << caller.screen();
    caller.type("J");
    caller.enter();
    EXPECT_TRUE(caller.waitFor("Returning to Testing BBS.")) << caller.screen();
    EXPECT_TRUE(said.waitFor("heartwynder: DOOR.SYS: COM1 on stdio (a socket on standard input), telnet (--telnet); "
                             "UTF-8 (the probe's two-byte character took one column)\n"))
        << said.received();
}

}  // namespace
}  // namespace hw::e2e
