// The sysop console's screens with the caller on the serial line: what the caller gets
// of a page, a chat and a screen file, and what stays on the sysop's side.
#include <gtest/gtest.h>

#include <deque>

#include "platform/line_filters.h"
#include "platform/pc_keys.h"
#include "tests/rig/door_rig.h"
#include "tests/rig/member_fixture.h"

namespace hw {
namespace {

class RemoteConsole : public ::testing::Test {
protected:
    void logOn(const std::string& graphics = "NG")
    {
        DropFile drop;
        drop.line(1) = "COM1:";
        drop.line(20) = graphics;
        rig.writeDoor({}, drop);
        seedMember(rig);
        rig.expectCaller("Password:").callerSend("SECRET\r").expectCaller("since your last log-on.").callerSend(" ").expectCaller("Command? ");
    }
    void quit() { rig.callerSend("J\r").expectCaller("Returning to Testing BBS."); }
    DoorRig rig;
};

TEST_F(RemoteConsole, ACallersPageRingsTheCallerAndTheCallerCanAbortIt)
{
    logOn();
    rig.callerSend("H\r").expectCaller("Reason For Page: \x03\x03> ").callerSend("hi\r");
    rig.expectCaller("\r\n\r\nPage Ends In 30 Seconds.  [CTRL K] To Abort\r\nPaging Sysop .");
    rig.expectCaller(".\x07.\x07.\x07").callerSend("\x0b").expectCaller("Press [Any Key] To Continue ");
    rig.callerSend("x").expectCaller("Command? ");
    quit();
    EXPECT_EQ(rig.run(), 0);
    // The sysop's prompt to answer stays on the sysop's screen.
    EXPECT_NE(rig.transcript().find("Sam Sysop, Press [Ctrl F10] To Answer Page"), std::string::npos);
    EXPECT_EQ(rig.callerTranscript().find("To Answer Page"), std::string::npos);
}

TEST_F(RemoteConsole, AnAnsweredPageChatsBothWaysInTheirColours)
{
    logOn("GR");
    rig.callerSend("H\r").expectCaller("> ").callerSend("chat?\r").expectCaller("Paging Sysop .");
    rig.key(scan::CtrlF10).expectCaller("Hi, This is Sam Sysop");
    // The caller types in bright white, the sysop in bright green; both see both.
    rig.callerSend("hello there").expectCaller("\x1b[0;1;37mhello there").expect("hello there");
    rig.send(" hi").expectCaller("\x1b[0;1;32m hi").send("\x1b");
    rig.expectCaller("] To Continue").callerSend("x").expectCaller("Command? ");
    quit();
    EXPECT_EQ(rig.run(), 0);
}

TEST_F(RemoteConsole, AScreenFileReachesTheCallerByteForByte)
{
    rig.writeFile("WELCOME", "{\x1b[2JWelcome to the club\r\nline two\r\n");
    rig.writeFile("NEWS", "Nothing new.\r\n");
    DropFile drop;
    drop.line(1) = "COM1:";
    rig.writeDoor({}, drop);
    seedMember(rig);
    rig.expectCaller("Password:").callerSend("SECRET\r").expectCaller("since your last log-on.").callerSend(" ");
    // The marker goes out as a NUL, the clear screen unchanged.
    rig.expectCaller(std::string("\0\x1b[2JWelcome to the club\r\nline two\r\n", 35));
    rig.expectCaller("Press [Any Key]").callerSend("x").expectCaller("Nothing new.\r\n");
    rig.expectCaller("Press [Any Key]").callerSend("x").expectCaller("Command? ");
    quit();
    EXPECT_EQ(rig.run(), 0);
}

// A host that sends what it was given 50 ms later (on the door's clock): output sits
// in the host for a while, as on a real line.
class LaggingHost final : public FilterLine {
public:
    LaggingHost(std::unique_ptr<Line> inner, Clock& clock) : FilterLine(std::move(inner)), clock_(clock) {}
    std::size_t receive(char* into, std::size_t size) override { return inner().receive(into, size); }
    void send(std::string_view bytes) override { held_.emplace_back(clock_.millis() + 50, std::string(bytes)); }
    void flush(int waitMs) override
    {
        while (!held_.empty() && held_.front().first <= clock_.millis()) {
            inner().send(held_.front().second);
            held_.pop_front();
        }
        FilterLine::flush(waitMs);
    }
    std::size_t pending() const override { return held_.size(); }
    bool drained() override { return held_.empty(); }

private:
    Clock& clock_;
    std::deque<std::pair<long long, std::string>> held_;
};

// The caller reads that the sysop went to the shell while the shell runs, not after.
TEST_F(RemoteConsole, TheShellNoticeIsOnTheCallersLineBeforeTheShellRuns)
{
    rig.setLineFilter([this](std::unique_ptr<Line> l) { return std::make_unique<LaggingHost>(std::move(l), rig.clock()); });
    logOn();
    std::string seenInShell;
    rig.processes().duringShell = [&] { seenInShell = rig.callerTranscript(); };
    rig.key(scan::F5).expect("I'm Back!");
    quit();
    EXPECT_EQ(rig.run(), 0);
    EXPECT_EQ(rig.processes().shells, 1);
    EXPECT_NE(seenInShell.find("Sam Sysop Has Exited To Dos, Please Wait ..."), std::string::npos)
        << seenInShell.substr(seenInShell.size() > 80 ? seenInShell.size() - 80 : 0);
}

}  // namespace
}  // namespace hw
