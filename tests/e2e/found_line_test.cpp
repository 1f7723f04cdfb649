// The built door with no option that names its line or its caller's character set:
// DOOR32.SYS's comm types with the descriptors a BBS hands over, and a socket on
// standard input with and without telnet. Each call says on standard error what it
// found; the sysop's status lines show it.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/e2e/caller_end.h"
#include "tests/e2e/pty_session.h"
#include "tests/rig/door_rig.h"
#include "tests/rig/member_fixture.h"

namespace hw::e2e {
namespace {

using test::ScriptedTelnetClient;

// Long enough that only a hang reaches it: the test's callers answer at once.
constexpr const char* kPatientWait = "--answer-wait=20000";

class FoundLine : public ::testing::Test {
protected:
    void SetUp() override { ::signal(SIGPIPE, SIG_IGN); }
    // A DOOR32.SYS of the rig's caller with this comm type, handle and emulation.
    void writeDoor32(const std::string& commType, int handle, const std::string& emulation)
    {
        Door32File d;
        d.line(1) = commType;
        d.line(2) = std::to_string(handle);
        d.line(10) = emulation;
        rig.writeFile("HEARTWYN.CFG", ConfigFile().text());
        rig.writeFile("DOOR32.SYS", d.text());
        seedMember(rig);
    }
    // The door started as a BBS would, with nothing but the configuration (and the wait);
    // its standard error goes to `errors`.
    std::unique_ptr<PtySession> start(Pipe& errors, const char* wait = kPatientWait, int stdio = -1)
    {
        PtyOptions o;
        o.argv = {HW_DOOR_BINARY, wait, "HEARTWYN.CFG"};
        o.workDir = rig.dir();
        o.stderrFd = errors.fd[1];
        o.stdinFd = o.stdoutFd = stdio;
        auto s = std::make_unique<PtySession>(std::move(o));
        errors.closeWrite();
        return s;
    }
    // What the door told the sysop at start-up: the first of its lines on standard error
    // (the one that closes the call follows it).
    static std::string told(Pipe& errors)
    {
        Caller said(errors.fd[0], -1);
        said.drain();
        return said.received().substr(0, said.received().find('\n') + 1);
    }
    static ExitStatus exitedWith(int code) { return ExitStatus{true, code, 0}; }

    DoorRig rig;  // only for its door directory and files
};

// A telnet socket handed over by DOOR32.SYS: the client takes UTF-8 by CHARSET, so the
// hearts go as UTF-8 and nothing is probed.
TEST_F(FoundLine, Door32TelnetSocketWhoseClientTakesUtf8)
{
    SocketPair sp;
    const int doorsEnd = sp.fd[1];
    writeDoor32("2", doorsEnd, "1");
    Pipe errors;
    auto s = start(errors);
    ::close(sp.fd[1]);
    sp.fd[1] = -1;
    ScriptedTelnetClient::Script script;
    script.charset = "UTF-8";
    script.terminalType = "XTERM";
    ScriptedTelnetClient client(script);
    Caller c(sp.fd[0], sp.fd[0]);
    c.setSession(s.get());
    c.answerAs(&client);
    logOnToTheMenu(c);
    s->send("\x1b[6~");  // PgDn: the caller's further details
    EXPECT_TRUE(s->waitUntil([](const VtScreen& v) { return v.rowText(25).ends_with("telnet UTF-8"); }))
        << s->screen().text();
    quitToTheBbs(c);
    EXPECT_EQ(s->waitForExit(), exitedWith(0));
    EXPECT_NE(c.received().find("\x1b[0;1;31m\xe2\x99\xa5\xe2\x99\xa5"), std::string::npos);  // the hearts
    EXPECT_EQ(c.received().find("\x1b[6n"), std::string::npos);
    EXPECT_EQ(told(errors), "heartwynder: DOOR32.SYS from Testing BBS 1.0: COM1 on fd:" + std::to_string(doorsEnd) +
                                " (DOOR32.SYS comm type 2), telnet; UTF-8 (the client took UTF-8 by telnet CHARSET)\n");
}

// A serial port handed over by DOOR32.SYS (a pseudo-terminal here), to an ANSI caller
// whose terminal shows code page 437 and says where its cursor went.
TEST_F(FoundLine, Door32SerialPortToACodePage437Terminal)
{
    PtyPair modem;
    const int port = ::open(modem.slave.c_str(), O_RDWR | O_NOCTTY);  // inherited by the door
    ASSERT_GE(port, 0);
    writeDoor32("1", port, "1");
    Pipe errors;
    auto s = start(errors);
    ::close(port);
    ScriptedTelnetClient::Script script;
    script.telnet = false;
    script.terminal = ScriptedTelnetClient::Terminal::Cp437;
    ScriptedTelnetClient terminal(script);
    Caller c(modem.master, modem.master);
    c.setSession(s.get());
    c.answerAs(&terminal);
    logOnToTheMenu(c);
    quitToTheBbs(c);
    EXPECT_EQ(s->waitForExit(), exitedWith(0));
    // The probe, and the blanks over what it drew, before the door's first screen.
    EXPECT_EQ(c.received().find("\r\xc3\xa9\x1b[6n\r  \r"), 0u) << c.received().substr(0, 40);
    EXPECT_NE(c.received().find("\x1b[0;1;31m\x03\x03"), std::string::npos);
    EXPECT_EQ(told(errors), "heartwynder: DOOR32.SYS from Testing BBS 1.0: COM1 on fd:" + std::to_string(port) +
                                " (DOOR32.SYS comm type 1); code page 437 (the probe's two-byte character took two "
                                "columns)\n");
}

TEST_F(FoundLine, Door32HandleThatIsNotOpenStopsTheCall)
{
    writeDoor32("2", 987, "1");
    Pipe errors;
    auto s = start(errors);
    EXPECT_EQ(s->waitForExit(), exitedWith(1));
    EXPECT_EQ(told(errors), "heartwynder: node 1, caller JOHN SMITH, COM1 at 38400 bps, 0 min, start-up stop: Could "
                            "Not Initialize Communications Port: COM1: fd:987: no such descriptor (DOOR32.SYS comm "
                            "type 2), exit 1\n");
}

// A local drop file with a caller waiting on a socket on standard input (a door directory
// tried under socat with its local DOOR.SYS): the caller would see nothing, so the sysop
// is told which line the call leaves unused.
TEST_F(FoundLine, ALocalCallSaysItLeavesTheSocketOnStandardInputUnused)
{
    SocketPair sp;
    writeDoor32("0", 0, "1");
    rig.writeFile("HEARTWYN.CFG", ConfigFile().text(6));  // stops at once, after the notes
    Pipe errors;
    auto s = start(errors, kPatientWait, sp.fd[1]);
    EXPECT_EQ(s->waitForExit(), exitedWith(3));
    EXPECT_EQ(told(errors), "heartwynder: DOOR32.SYS line 1 is comm type 0, which makes the call local: the line "
                            "stdio (a socket on standard input) is not used\n");
}

// DOOR.SYS says COM1 and standard input is a socket: the caller is there, and speaks
// telnet when its first bytes are telnet commands.
TEST_F(FoundLine, SocketOnStandardInputThatSpeaksTelnetFirst)
{
    DropFile drop;
    drop.line(1) = "COM1:";
    rig.writeDoor({}, drop);
    seedMember(rig);
    SocketPair sp;
    ::fcntl(sp.fd[1], F_SETFD, FD_CLOEXEC);
    ScriptedTelnetClient::Script script;
    script.terminalType = "VT100";
    ScriptedTelnetClient client(script);
    Caller c(sp.fd[0], sp.fd[0]);
    c.answerAs(&client);
    c.send("\xff\xfd\x03\xff\xfb\x18");  // DO SGA, WILL TTYPE: what a client says on connecting
    Pipe errors;
    auto s = start(errors, kPatientWait, sp.fd[1]);
    c.setSession(s.get());
    logOnToTheMenu(c);
    quitToTheBbs(c);
    EXPECT_EQ(s->waitForExit(), exitedWith(0));
    EXPECT_EQ(c.received().find("\xff\xfb\x01"), 0u) << "the door offers to echo first";
    EXPECT_EQ(told(errors), "heartwynder: DOOR.SYS: COM1 on stdio (a socket on standard input), telnet (its first bytes "
                            "were telnet commands); code page 437 (a plain caller's terminal is not probed)\n");
}

// One that says nothing first is a raw socket: no telnet command ever goes to it. Its
// ANSI caller's terminal does not answer the probe either.
TEST_F(FoundLine, SocketOnStandardInputThatSaysNothingFirstIsRaw)
{
    DropFile drop;
    drop.line(1) = "COM1:";
    drop.line(20) = "GR";
    rig.writeDoor({}, drop);
    seedMember(rig);
    SocketPair sp;
    ::fcntl(sp.fd[1], F_SETFD, FD_CLOEXEC);
    Pipe errors;
    auto s = start(errors, "--answer-wait=100", sp.fd[1]);
    Caller c(sp.fd[0], sp.fd[0]);
    c.setSession(s.get());
    logOnToTheMenu(c);
    quitToTheBbs(c);
    EXPECT_EQ(s->waitForExit(), exitedWith(0));
    EXPECT_EQ(c.received().find('\xff'), std::string::npos);
    EXPECT_EQ(c.received().find("\r\xc3\xa9\x1b[6n\r  \r"), 0u);
    EXPECT_EQ(told(errors), "heartwynder: DOOR.SYS: COM1 on stdio (a socket on standard input), no telnet (nothing "
                            "came first); code page 437 (no answer to the cursor probe)\n");
}

}  // namespace
}  // namespace hw::e2e
