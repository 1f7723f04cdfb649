// Whole calls with the caller on the serial line: what the caller receives, what the
// caller's keys do, and the ways a remote call ends.
#include <gtest/gtest.h>

#include <regex>

#include "datafiles/member_records.h"
#include "platform/line_filters.h"
#include "tests/rig/member_fixture.h"
#include "tests/rig/door_rig.h"
#include "tests/support/case_names.h"

namespace hw {
namespace {

// Each test sets up its own drop and rig. A test that needs another DOOR.SYS line must set it in
// drop before start(), since start() is what writes the file.
class RemoteCall : public ::testing::Test {
protected:
    void start(const std::string& graphics = "NG", const std::string& port = "COM1:")
    {
        drop.line(1) = port;
        drop.line(20) = graphics;
        rig.writeDoor({}, drop);
        seedMember(rig);
    }
    // The escape sequences the caller received that are not cursor positions or ESC[K.
    static std::vector<std::string> otherSequences(const std::string& received)
    {
        std::vector<std::string> others;
        // Both patterns are static so that they are compiled once. A sequence is ESC, a bracket,
        // digits and semicolons, and one closing letter.
        static const std::regex sequence("\x1b\\[[0-9;]*[A-Za-z]");
        // A position needs both numbers. ESC[21;1H passes, while ESC[H, ESC[2J and ESC[0;1;32m are
        // all reported.
        static const std::regex allowed("\x1b\\[([0-9]+;[0-9]+H|K)");
        // The leading ESC is cut off, so ESC[0;1;32m is returned as [0;1;32m and a failed
        // comparison prints readable text.
        for (auto it = std::sregex_iterator(received.begin(), received.end(), sequence); it != std::sregex_iterator(); ++it)
            if (!std::regex_match(it->str(), allowed)) others.push_back(it->str().substr(1));
        return others;
    }
    DropFile drop;
    DoorRig rig;
};

TEST_F(RemoteCall, TheCallerLogsOnAndQuitsWithTheirOwnKeys)
{
    start();
    // The password is sent in small letters here and in capitals in the other tests. Both are
    // accepted, and its six letters give the six hearts looked for below.
    rig.expectCaller("Password:").callerSend("secret\r").expectCaller("since your last log-on.").callerSend(" ").expectCaller("Command? ");
    rig.callerSend("J\r").expectCaller("Returning to Testing BBS.\r\n");
    EXPECT_EQ(rig.run(), 0);
    EXPECT_EQ(rig.fittedPort().base, 0x3F8);
    EXPECT_EQ(rig.fittedPort().irq, 4);
    // The caller sees the typing as hearts, as the local screen does.
    EXPECT_NE(rig.callerTranscript().find("\x03\x03\x03\x03\x03\x03"), std::string::npos);
}

TEST_F(RemoteCall, APlainCallerGetsCursorPositionsAndClearsButNoColour)
{
    start("NG");
    rig.expectCaller("Password:").callerSend("SECRET\r").expectCaller("since your last log-on.").callerSend(" ").expectCaller("Command? ").callerSend("J\r");
    EXPECT_EQ(rig.run(), 0);
    const std::string& got = rig.callerTranscript();
    // The whole transcript is checked, so a single colour sequence or an ESC[2J anywhere in the
    // call fails the test, and the failure lists what was found.
    EXPECT_EQ(otherSequences(got), std::vector<std::string>{});
    // Row 21, column 1, then erase to the end of the line: rows are cleared one at a time with the
    // two sequences a plain caller may get.
    EXPECT_NE(got.find("\x1b[21;1H\x1b[K"), std::string::npos);
    EXPECT_NE(got.find("\x1b[K"), std::string::npos);
}

TEST_F(RemoteCall, AnAnsiCallerGetsTheColoursToo)
{
    start("GR");
    rig.expectCaller("Password:").callerSend("SECRET\r").expectCaller("since your last log-on.").callerSend(" ").expectCaller("Command? ").callerSend("J\r");
    EXPECT_EQ(rig.run(), 0);
    const std::string& got = rig.callerTranscript();
    // The colour starts with a reset (0), then bright (1) and green (32), so nothing set earlier
    // carries over into the prompt.
    EXPECT_NE(got.find("\x1b[0;1;32mEnter your "), std::string::npos);
    EXPECT_NE(got.find("\x1b[21;1H\x1b[K"), std::string::npos);
    // Every clear homes the cursor as well, which terminals of the VT100 kind do not do
    // on ESC[2J by themselves.
    std::size_t clears = 0;
    // Looks at each ESC[2J in turn. The seven bytes compared are the four of ESC[2J and the three
    // of ESC[H that must follow with nothing between.
    for (std::size_t at = got.find("\x1b[2J"); at != std::string::npos; at = got.find("\x1b[2J", at + 1), ++clears)
        EXPECT_EQ(got.compare(at, 7, "\x1b[2J\x1b[H"), 0) << "clear " << clears;
    // Without a clear in the transcript the loop would check nothing and the test would pass
    // empty.
    EXPECT_GT(clears, 0u);
}

TEST_F(RemoteCall, ABeepGoesToTheCallerOnly)
{
    start();
    rig.expectCaller("Password:").callerSend("WRONG\r").expectCaller("Incorrect Password!");
    rig.callerSend("SECRET\r").expectCaller("since your last log-on.").callerSend(" ").expectCaller("Command? ").callerSend("J\r");
    EXPECT_EQ(rig.run(), 0);
    EXPECT_NE(rig.callerTranscript().find("Incorrect Password!\x07"), std::string::npos);
    EXPECT_EQ(rig.transcript().find("Incorrect Password!\x07"), std::string::npos);
}

TEST_F(RemoteCall, FiveMinutesLeftWarnsTheCallerOnce)
{
    // Must come before start(). With 5 minutes left the warning is already due at the password
    // prompt, before the caller has typed anything.
    drop.line(19) = "5";
    start();
    rig.expectCaller("Password:").expectCaller("\r\nYou Have Less Than 5 Minutes Left!\r\n\r\n");
    rig.callerSend("SECRET\r").expectCaller("since your last log-on.").callerSend(" ").expectCaller("Command? ").callerSend("J\r");
    EXPECT_EQ(rig.run(), 0);
    const std::string& got = rig.callerTranscript();
    // The second search begins one character past the first warning, which the script has already
    // waited for, so a hit can only be a repeat.
    EXPECT_EQ(got.find("Less Than 5", got.find("Less Than 5") + 1), std::string::npos);
}

TEST_F(RemoteCall, HangingUpAtAPromptEndsTheCallAtOnceWithTheFilesWhole)
{
    start();
    rig.expectCaller("Password:").callerSend("SECRET\r").expectCaller("since your last log-on.").callerSend(" ").expectCaller("Command? ").hangUp();
    // Waited for on the sysop's side, because the notice is shown there and must not appear in the
    // caller's transcript.
    rig.expect("\r\n\r\nLost Carrier!\r\n\r\n");
    // Read before run(), so the difference covers the whole call on the rig's clock, log-on
    // included, and still has to stay under a minute.
    const long long before = rig.clock().millis();
    EXPECT_EQ(rig.run(), 4);
    EXPECT_LT(rig.clock().millis() - before, 60'000);  // not the four-minute inactivity end
    EXPECT_EQ(rig.callerTranscript().find("Lost Carrier"), std::string::npos);
    // The call was counted and the member's log-on written before the line dropped.
    const std::string users = rig.readFile("USERS.DAT"), log = rig.readFile("USER.LOG");
    // Exactly two records in each file: a record cut short or written twice by the dropped call
    // would change the size. The searches below start one record in, so a match has to lie in the
    // second record.
    EXPECT_EQ(users.size(), 2u * kUsersDatLength);
    EXPECT_EQ(log.size(), 2u * kUserLogLength);
    EXPECT_NE(log.find("JOHN SMITH", kUserLogLength), std::string::npos);
    EXPECT_NE(users.find("12-20-2026", kUsersDatLength), std::string::npos) << "the log-on date was not written";
    EXPECT_EQ(rig.readFile("USERS.IDX").size() % kUsersIdxLength, 0u);
}

TEST_F(RemoteCall, HangingUpWhileOutputRunsEndsAtTheNextSend)
{
    start();
    rig.expectCaller("Password:").hangUp();
    EXPECT_EQ(rig.run(), 4);
    EXPECT_NE(rig.transcript().find("Lost Carrier!"), std::string::npos);
}

// A continuous screen (no page prompts) stops within a line of the abort key, whether
// the caller types it on the line during the screen or the sysop at the keyboard.
TEST(ContinuousScreen, StopsWithinALineOfAnAbortKey)
{
    // The numbered rows show how far the screen got, and 20000 of them leave plenty still to come
    // when the key is sent at row 100.
    std::string screen = "{";
    for (int i = 1; i <= 20000; ++i) screen += "row " + std::to_string(i) + "\r\n";
    struct Case {
        const char* what;
        bool remote;
        const char* key;
    };
    for (const Case& c : {Case{"the caller's Ctrl-K", true, "\x0b"}, Case{"the caller's Ctrl-X", true, "\x18"},
                          Case{"the sysop's Ctrl-K in a local call", false, "\x0b"}}) {
        DoorRig rig;
        DropFile drop;
        // COM0: with nothing after the colon is a local call, so that case has no caller and its
        // key goes in at the keyboard.
        drop.line(1) = c.remote ? "COM1:" : "COM0:";
        rig.writeDoor({}, drop);
        seedMember(rig);
        rig.writeFile("WELCOME", screen);
        // The log-on is typed at the sysop's keyboard in the remote cases too, which lets all
        // three share it. Only the abort key and the key after it come from different sides.
        rig.expect("Password:").send("SECRET\r").expect("since your last log-on.").send(" ");
        if (c.remote)
            rig.expectCaller("row 100\r\n").callerSend(c.key).expectCaller("Press [Any Key] To Continue ").callerSend("x");
        else
            rig.expect("row 100\r\n").send(c.key).expect("Press [Any Key] To Continue ").send("x");
        rig.expect("Command? ").send("J\r");
        rig.expect("Returning to Testing BBS.");
        EXPECT_EQ(rig.run(), 0) << c.what;
        const std::string& seen = c.remote ? rig.callerTranscript() : rig.transcript();
        // The key is sent once row 100 has been seen. Row 101 may still go out, row 102 may not.
        // The line end in the search keeps a row such as 1020 from matching.
        EXPECT_EQ(seen.find("row 102\r\n"), std::string::npos) << c.what << ": the screen ran on";
        EXPECT_EQ(rig.transcript().find("row 102\r\n"), std::string::npos) << c.what << ": the local copy ran on";
    }
}

TEST_F(RemoteCall, BytesTypedAheadArriveInOrder)
{
    start();
    // Everything goes out in one send at the first prompt, so the bytes after the password's Enter
    // are waiting before the prompts that read them exist.
    rig.expectCaller("Password:").callerSend("SECRET\rJ\r").expectCaller("Returning to Testing BBS.");
    EXPECT_EQ(rig.run(), 0);
}

TEST_F(RemoteCall, TelnetNegotiationNeverReachesAPrompt)
{
    start();
    // The filter takes ownership of the line and returns the wrapped one. Setting it after start()
    // is in time, because the call has not run yet.
    rig.setLineFilter([](std::unique_ptr<Line> l) { return std::make_unique<TelnetLine>(std::move(l), true); });
    // The client's answers and a NOP come in the middle of the password, its Enter as CR LF.
    rig.expectCaller("Password:").callerSend("SEC\xff\xfd\x01\xff\xfb\x03RE\xff\xf1T\r\n");
    // Here Enter is sent as CR NUL, the other Telnet form besides CR LF. The length 3 is needed
    // because a plain literal would end at the NUL.
    rig.expectCaller("since your last log-on.").callerSend(" ").expectCaller("Command? ").callerSend(std::string("J\r\0", 3));
    EXPECT_EQ(rig.run(), 0);
    const std::string& got = rig.callerTranscript();
    // The door's offer comes first; the client's DO ECHO and WILL SGA were agreed already.
    EXPECT_EQ(got.substr(0, 15), std::string("\xff\xfb\x01\xff\xfb\x03\xff\xfb\x00\xff\xfd\x03\xff\xfd\x00", 15));
    // Searching from offset 3 skips the WILL ECHO that opens the offer. A second one would mean
    // the door answered the client's DO ECHO again.
    EXPECT_EQ(got.find("\xff\xfb\x01", 3), std::string::npos);
    EXPECT_NE(got.find("Command? "), std::string::npos);
}

TEST_F(RemoteCall, AUtf8CallerGetsHeartsAndLineDrawingAsUtf8)
{
    start("GR");
    rig.setLineFilter([](std::unique_ptr<Line> l) { return std::make_unique<Utf8Line>(std::move(l)); });
    rig.expectCaller("Password:").callerSend("SECRET\r").expectCaller("since your last log-on.").callerSend(" ").expectCaller("Command? ").callerSend("J\r");
    EXPECT_EQ(rig.run(), 0);
    const std::string& got = rig.callerTranscript();
    EXPECT_NE(got.find("\xe2\x99\xa5\xe2\x99\xa5"), std::string::npos);  // HEARTS
    EXPECT_NE(got.find("\xe2\x95\x94"), std::string::npos);                // double-line corner
    EXPECT_NE(got.find("\x1b[0;1;32m"), std::string::npos);
    EXPECT_NE(got.find("\x1b[21;1H"), std::string::npos);
    // A raw 03h left in the transcript would be a heart that went out unconverted.
    EXPECT_EQ(got.find('\x03'), std::string::npos);
}

struct PortCase {
    const char* what;
    const char* line1;
    int irq;
    // False takes the UART out of the rig, so a valid port name and IRQ still find nothing at the
    // address.
    bool fitted;
    const char* why;  // the sysop's line after "Could Not Initialize Communications Port: "
};

class PortNotOpened : public ::testing::TestWithParam<PortCase> {};

// No member is seeded, as the call has to stop before the log-on.
TEST_P(PortNotOpened, StopsTheCallAtStartUp)
{
    DoorRig rig;
    DropFile drop;
    ConfigFile config;
    drop.line(1) = GetParam().line1;
    config.line(3) = std::to_string(GetParam().irq);
    rig.writeDoor(config, drop);
    rig.setPortFitted(GetParam().fitted);
    rig.expect("\r\n\r\nCould Not Initialize Communications Port\r\n");
    EXPECT_EQ(rig.run(), 1);
    // The caller receives no byte at all. The sysop's screen gets only the general message, and
    // the exact reason is looked for in the call's closing line.
    EXPECT_EQ(rig.callerTranscript(), "");
    EXPECT_EQ(rig.sysopNotes(), std::vector<std::string>{});
    const std::string& closing = rig.callLine();
    // The reason is matched between the fixed text and the exit code, so extra or missing words at
    // either end of it fail the case.
    EXPECT_NE(closing.find(std::string(", start-up stop: Could Not Initialize Communications Port: ") + GetParam().why +
                           ", exit 1"),
              std::string::npos)
        << closing;
}

// Each case breaks one thing only. NoUart has a good name and IRQ, Com5 a port outside the known
// ones, and IRQ 8 and IRQ 1 lie just outside the range 2 to 7 on either side.
INSTANTIATE_TEST_SUITE_P(
    Cases, PortNotOpened,
    ::testing::Values(PortCase{"NoUart", "COM1:", 5, false, "COM1: no serial port answers at address 3F8h"},
                      PortCase{"Com5", "COM5:", 5, true, "COM5: no such port (DOOR.SYS line 1)"},
                      PortCase{"Com3Irq8", "COM3:", 8, true, "COM3: IRQ 8 (line 3 of HEARTWYN.CFG) is not 2 to 7"},
                      PortCase{"Com4Irq1", "COM4:", 1, true, "COM4: IRQ 1 (line 3 of HEARTWYN.CFG) is not 2 to 7"}),
                         [](const auto& info) { return std::string(info.param.what); });

struct NamedLineCase {
    const char* line1;
    // The name expected after the colon, in capitals: COM0:handle12 gives HANDLE12. It is empty
    // for a plain COM1, which is also accepted without its colon.
    const char* lineName;
};

class NamedLine : public ::testing::TestWithParam<NamedLineCase> {};

TEST_P(NamedLine, MakesARemoteCallOnComOne)
{
    DoorRig rig;
    DropFile drop;
    drop.line(1) = GetParam().line1;
    rig.writeDoor({}, drop);
    // With no member seeded the caller is not found, and one key ends the call with exit 0. That
    // is enough to show that the line works both ways.
    rig.expectCaller("Couldn't find 'em!").callerSend(" ");
    EXPECT_EQ(rig.run(), 0);
    // The COM0 forms are fitted as COM1 as well, with its address 3F8h. Only the line name tells
    // them apart.
    EXPECT_EQ(rig.fittedPort().comNumber, 1);
    EXPECT_EQ(rig.fittedPort().base, 0x3F8);
    EXPECT_EQ(rig.fittedPort().lineName, GetParam().lineName);
}

INSTANTIATE_TEST_SUITE_P(Forms, NamedLine,
                         ::testing::Values(NamedLineCase{"COM0:STDIO", "STDIO"}, NamedLineCase{"COM0:SOCKET7", "SOCKET7"},
                                           NamedLineCase{"COM0:handle12", "HANDLE12"}, NamedLineCase{"COM1", ""}),
                         test::namedBy(&NamedLineCase::line1));

TEST(RemotePorts, ComThreeGoesWhereTheConfigurationSays)
{
    DoorRig rig;
    DropFile drop;
    drop.line(1) = "COM3:";
    rig.writeDoor({}, drop);  // IRQ 5 at 3E8h
    rig.expectCaller("Couldn't find 'em!").callerSend(" ");
    EXPECT_EQ(rig.run(), 0);
    EXPECT_EQ(rig.fittedPort().base, 0x3E8);
    // The same default configuration gives COM1 IRQ 4 in the first test, so the 5 here shows that
    // COM3 takes its IRQ from the configuration.
    EXPECT_EQ(rig.fittedPort().irq, 5);
}

}  // namespace
}  // namespace hw
