// The built door with real callers on real lines: standard input and output on pipes
// and on a pseudo-terminal, an inherited socket, the telnet listener, and a
// pseudo-terminal pair standing in for a serial port; a hang-up, a SIGHUP or the BBS's
// SIGTERM ends the call with exit code 4 and the data files whole. What a call does
// with its caller's bytes, and each line's carrier on its own, are tested in-process
// (tests/door/remote_call_test.cpp, tests/platform/carrier_test.cpp).
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <regex>

#include "datafiles/member_records.h"
#include "tests/rig/member_fixture.h"
#include "tests/e2e/pty_session.h"
#include "tests/rig/door_rig.h"

namespace hw::e2e {
namespace {

using namespace std::chrono_literals;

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
    // Replies a telnet client would give: yes to whatever the door offers.
    std::string* telnetReplies = nullptr;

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
    }
    int in_, out_;
    PtySession* session_ = nullptr;
    std::string got_;
    std::size_t matched_ = 0;
    bool closed_ = false;
};

// The escape sequences received that are neither cursor positions nor ESC[K.
std::vector<std::string> colourCodes(const std::string& received)
{
    std::vector<std::string> others;
    static const std::regex sequence("\x1b\\[[0-9;]*[A-Za-z]");
    static const std::regex allowed("\x1b\\[([0-9]+;[0-9]+H|K)");
    for (auto it = std::sregex_iterator(received.begin(), received.end(), sequence); it != std::sregex_iterator(); ++it)
        if (!std::regex_match(it->str(), allowed)) others.push_back(it->str().substr(1));
    return others;
}

struct Pipe;

class RemoteLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::signal(SIGPIPE, SIG_IGN);
        drop.line(1) = "COM1:";
    }
    void writeDoor()
    {
        rig.writeDoor({}, drop);
        seedMember(rig);
    }
    // The port a `listen:` door says it waits on, read from its standard error; -1
    // when it says nothing of the kind.
    static int announcedPort(int errorsFd, PtySession& s)
    {
        Caller said(errorsFd, -1);
        said.setSession(&s);
        if (!said.waitFor("waiting for a telnet caller on 127.0.0.1 port ") || !said.waitFor("\n")) return -1;
        return std::atoi(said.received().substr(said.received().rfind(' ') + 1).c_str());
    }
    // The door directory written and a door waiting for its telnet caller on a free
    // port, its standard error on `errors`; `port` is the one it announced, or -1.
    std::unique_ptr<PtySession> startListening(Pipe& errors, int& port);
    PtyOptions door(std::vector<std::string> options)
    {
        PtyOptions o;
        o.argv = {HW_DOOR_BINARY};
        o.argv.insert(o.argv.end(), options.begin(), options.end());
        o.argv.push_back("HEARTWYN.CFG");
        o.workDir = rig.dir();
        return o;
    }
    // The member logs on and reaches the menu.
    void logOn(Caller& c)
    {
        ASSERT_TRUE(c.waitFor("Password:")) << c.received();
        c.send("SECRET\r");
        ASSERT_TRUE(c.waitFor("since your last log-on.")) << c.received();
        c.send(" ");
        ASSERT_TRUE(c.waitFor("Command? ")) << c.received();
    }
    void quit(Caller& c)
    {
        c.send("J\r");
        EXPECT_TRUE(c.waitFor("Returning to Testing BBS.\r\n")) << c.received();
    }
    // What a call that was cut at the menu leaves: the call counted, the log-on in the
    // member's record and in USER.LOG, every file a whole number of records.
    void expectFilesWhole()
    {
        const std::string users = rig.readFile("USERS.DAT"), log = rig.readFile("USER.LOG");
        EXPECT_EQ(users.size(), 2u * kUsersDatLength);
        EXPECT_EQ(log.size(), 2u * kUserLogLength);
        EXPECT_NE(log.find("JOHN SMITH", kUserLogLength), std::string::npos);
        EXPECT_EQ(rig.readFile("USERS.IDX").size() % kUsersIdxLength, 0u);
    }
    static ExitStatus exitedWith(int code) { return ExitStatus{true, code, 0}; }

    DoorRig rig;  // only for its door directory and files
    DropFile drop;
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

TEST_F(RemoteLine, StdioOnPipesWithTheSysopWatchingOnTheTerminal)
{
    writeDoor();
    Pipe toDoor, fromDoor;
    PtyOptions o = door({"--line=stdio"});
    o.env = {"HEARTWYNDER_LINE=/nonexistent/ttyS0"};  // the option wins
    o.stdinFd = toDoor.fd[0];
    o.stdoutFd = fromDoor.fd[1];
    PtySession s(std::move(o));
    toDoor.closeRead();
    fromDoor.closeWrite();
    Caller c(fromDoor.fd[0], toDoor.fd[1]);
    c.setSession(&s);
    logOn(c);
    EXPECT_TRUE(s.waitForScreen("Command?")) << s.screen().text();
    quit(c);
    EXPECT_EQ(s.waitForExit(), exitedWith(0));
    // A plain caller: cursor positions and ESC[K, but not one colour code.
    EXPECT_EQ(colourCodes(c.received()), std::vector<std::string>{});
    EXPECT_NE(c.received().find("\x1b[21;1H\x1b[K"), std::string::npos);
    EXPECT_EQ(c.received().find("\x1b[?1049h"), std::string::npos) << "the sysop's screen reached the caller";
}

TEST_F(RemoteLine, AnErrorReportNeverReachesACallerWhoSharesStandardError)
{
    rig.writeFile("HEARTWYN.CFG", ConfigFile().text(4));  // the door fails after opening the port
    drop.line(15) = "40000";  // and has a word for the sysop before it opens it
    rig.writeFile("DOOR.SYS", drop.text());
    Pipe toDoor, fromDoor;
    PtyOptions o = door({"--headless", "--line=stdio"});
    o.stdinFd = toDoor.fd[0];
    o.stdoutFd = o.stderrFd = fromDoor.fd[1];
    PtySession s(std::move(o));
    toDoor.closeRead();
    fromDoor.closeWrite();
    Caller c(fromDoor.fd[0], toDoor.fd[1]);
    c.setSession(&s);
    EXPECT_TRUE(c.waitFor("Error in Module DORLINK. Error # =  62")) << c.received();
    EXPECT_EQ(s.waitForExit(), exitedWith(3));
    c.drain();
    EXPECT_EQ(c.received().find("heartwynder:"), std::string::npos) << c.received();
}

TEST_F(RemoteLine, StdioOnTheControllingTerminalIsRawAndKeepsTheSysopScreenOff)
{
    drop.line(20) = "GR";
    writeDoor();
    PtySession s(door({"--line=stdio"}));
    const auto received = [&] { return s.output(); };
    ASSERT_TRUE(s.waitForOutput("Password:")) << received();
    s.send("SECRET\r");
    ASSERT_TRUE(s.waitForOutput("since your last log-on.")) << received();
    s.send(" ");
    ASSERT_TRUE(s.waitForOutput("Command? ")) << received();
    EXPECT_EQ(received().find("SECRET"), std::string::npos) << "the terminal echoed";
    EXPECT_EQ(received().find("\r\r\n"), std::string::npos) << "LF was translated";
    EXPECT_EQ(received().find("\x1b[?1049h"), std::string::npos) << "the sysop's screen was drawn on the caller's";
    EXPECT_EQ(received().find(" 1 (38400) JOHN SMITH"), std::string::npos);
    EXPECT_NE(received().find("\x1b[0;1;32mEnter your "), std::string::npos);
    EXPECT_NE(received().find("\x1b[21;1H\x1b[K"), std::string::npos);
    s.kill(SIGHUP);
    EXPECT_EQ(s.waitForExit(), exitedWith(4));
    expectFilesWhole();
}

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

// The socket DOOR.SYS names, to a caller whose terminal shows UTF-8.
TEST_F(RemoteLine, InheritedSocketNamedByTheDropFile)
{
    SocketPair sp;
    drop.line(1) = "COM0:SOCKET" + std::to_string(sp.fd[1]);
    drop.line(20) = "GR";
    writeDoor();
    PtySession s(door({"--utf8"}));
    ::close(sp.fd[1]);
    sp.fd[1] = -1;
    Caller c(sp.fd[0], sp.fd[0]);
    c.setSession(&s);
    logOn(c);
    quit(c);
    EXPECT_EQ(s.waitForExit(), exitedWith(0));
    EXPECT_NE(c.received().find("\x1b[0;1;32mEnter your "), std::string::npos);
    EXPECT_NE(c.received().find("\x1b[0;1;31m\xe2\x99\xa5\xe2\x99\xa5"), std::string::npos);  // the hearts
    EXPECT_EQ(c.received().find('\x03'), std::string::npos);
}

TEST_F(RemoteLine, SigtermFromTheBbsIsLostCarrier)
{
    SocketPair sp;
    writeDoor();
    PtyOptions o = door({"--line=fd:" + std::to_string(sp.fd[1])});
    PtySession s(std::move(o));
    ::close(sp.fd[1]);
    sp.fd[1] = -1;
    Caller c(sp.fd[0], sp.fd[0]);
    c.setSession(&s);
    logOn(c);
    s.kill(SIGTERM);
    EXPECT_EQ(s.waitForExit(), exitedWith(4));
    expectFilesWhole();
}

// A telnet client: connects to the door's listener and answers yes to its offers.
int connectTo(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::unique_ptr<PtySession> RemoteLine::startListening(Pipe& errors, int& port)
{
    writeDoor();
    PtyOptions o = door({"--line=listen:127.0.0.1:0"});
    o.stderrFd = errors.fd[1];
    auto s = std::make_unique<PtySession>(std::move(o));
    errors.closeWrite();
    port = announcedPort(errors.fd[0], *s);
    return s;
}

TEST_F(RemoteLine, ListenerServesOneTelnetCaller)
{
    Pipe errors;
    int port;
    const auto listening = startListening(errors, port);
    PtySession& s = *listening;
    ASSERT_GT(port, 0);
    const int fd = connectTo(port);
    ASSERT_GE(fd, 0);
    Caller c(fd, fd);
    c.setSession(&s);
    ASSERT_TRUE(c.waitFor("\xff\xfb\x01")) << "no offer to echo";
    c.send("\xff\xfd\x01\xff\xfd\x03\xff\xfb\x03");  // DO ECHO, DO SGA, WILL SGA
    ASSERT_TRUE(c.waitFor("Password:")) << c.received();
    c.send("SEC\xff\xf1RET\r\n");  // a NOP in the middle, Enter as CR LF
    ASSERT_TRUE(c.waitFor("since your last log-on.")) << c.received();
    c.send(" ");
    ASSERT_TRUE(c.waitFor("Command? ")) << c.received();
    c.send("J\r\n");
    EXPECT_TRUE(c.waitFor("Returning to Testing BBS.")) << c.received();
    EXPECT_EQ(s.waitForExit(), exitedWith(0));
    // Nothing was answered twice, and no command reached the menu as a key.
    EXPECT_EQ(c.received().find("Can't Fool Me"), std::string::npos);
    ::close(fd);
}

// The sysop gives up waiting with Ctrl-C at the terminal: a start-up stop that says so.
TEST_F(RemoteLine, ListenerWaitingForItsCallerEndsOnCtrlC)
{
    Pipe errors;
    int port;
    const auto listening = startListening(errors, port);
    PtySession& s = *listening;
    ASSERT_GT(port, 0);
    // The port is announced before the door takes the terminal, and taking it may flush a
    // key typed in between: the sysop presses Ctrl-C again until the door goes.
    std::optional<ExitStatus> status;
    for (const auto until = std::chrono::steady_clock::now() + kSafetyTimeout;
         !status && std::chrono::steady_clock::now() < until;) {
        s.send("\x03");
        status = s.waitForExit(std::chrono::milliseconds(200));
    }
    EXPECT_EQ(status, exitedWith(1));
    Caller said(errors.fd[0], -1);
    said.drain();
    EXPECT_NE(said.received().find("start-up stop: Could Not Initialize Communications Port: COM1: "
                                   "listen:127.0.0.1:0: stopped by Ctrl-C before a caller came, exit 1\n"),
              std::string::npos)
        << said.received();
}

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

TEST_F(RemoteLine, SerialDeviceCarriesACallAndItsHangUp)
{
    PtyPair modem;
    drop.line(1) = "COM2:";
    writeDoor();
    PtyOptions o = door({});
    o.env = {"HEARTWYNDER_LINE=" + modem.slave};
    PtySession s(std::move(o));
    Caller c(modem.master, modem.master);
    c.setSession(&s);
    logOn(c);
    EXPECT_EQ(colourCodes(c.received()), std::vector<std::string>{});
    ::close(modem.master);
    modem.master = -1;
    EXPECT_EQ(s.waitForExit(), exitedWith(4));
    expectFilesWhole();
}

}  // namespace
}  // namespace hw::e2e
