#include <gtest/gtest.h>

#include "door/run_door.h"
#include "doorlayer/watch_link.h"
#include "platform/line_filters.h"
#include "platform/pc_keys.h"
#include "tests/rig/member_fixture.h"
#include "tests/rig/door_rig.h"
#include "screenkit/door_context.h"

namespace hw {
namespace {

const std::string kHeader = std::string(80, '\x16') + "\r\n" + std::string(30, ' ') + "Heartwynder Page Log\r\n" +
                            std::string(80, '\x16') + "\r\n\r\n";

std::string entry(const std::string& reason)
{
    return "\r\nJOHN SMITH paged you on 12-20-2026 at 21:07.\r\n\r\nReason for Page: > " + reason + "\r\n" +
           std::string(80, '=') + "\r\n";
}

// A member at the main menu who pages the sysop with command H.
class PageCommand : public ::testing::Test {
protected:
    void logOn(const ConfigFile& config = {})
    {
        rig.writeDoor(config, {});
        seedMember(rig);
        rig.expect("Password:").send("SECRET\r").expect("since your last log-on.").send(" ").expect("Command? ");
    }
    // Pages with `reason`, aborts the ring with Ctrl-K and is back at the menu.
    void pageAndAbort(const std::string& reason)
    {
        rig.send("H\r").expect("Reason For Page: \x03\x03> ").send(reason + "\r");
        rig.expect("Paging Sysop .").send("\x0b");
        rig.expect("Press [Any Key] To Continue ").send("x").expect("Command? ");
    }
    void quit() { rig.send("J\r").expect("Returning to Testing BBS."); }
    DoorRig rig;
};

TEST_F(PageCommand, FirstPageWritesTheHeaderThenEachPageOnlyItsEntry)
{
    logOn();
    rig.send("H\r").expect("Paging Sam Sysop");
    rig.expectRow(3, "\xfe\xfe\xfe\xba" + std::string(27, ' ') + "Paging Sam Sysop ");
    rig.expect("Reason For Page: \x03\x03> ").send("need a chat\r");
    rig.expect("Paging Sysop .").send("\x0b");
    rig.expect("Press [Any Key] To Continue ").send("x").expect("Command? ");
    pageAndAbort("again");
    quit();
    EXPECT_EQ(rig.run(), 0);
    // The reason is typed like every other line: in capitals.
    EXPECT_EQ(rig.readFile("HW-PAGE.LOG"), kHeader + entry("NEED A CHAT") + entry("AGAIN"));
}

TEST_F(PageCommand, EnterAloneLogsAnEmptyReason)
{
    logOn();
    pageAndAbort("");
    quit();
    EXPECT_EQ(rig.run(), 0);
    EXPECT_EQ(rig.readFile("HW-PAGE.LOG"), kHeader + entry(""));
}

TEST_F(PageCommand, AReasonTakesFortyFiveCharacters)
{
    logOn();
    const std::string typed = "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrsXYZ";
    pageAndAbort(typed);
    quit();
    EXPECT_EQ(rig.run(), 0);
    EXPECT_EQ(rig.readFile("HW-PAGE.LOG"), kHeader + entry("ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRS"));
}

TEST_F(PageCommand, PagingOffNamesTheSysopAndLogsNothing)
{
    ConfigFile config;
    config.line(11) = "0";
    logOn(config);
    rig.send("H\r").expect("Paging Sam Sysop").expect("Sorry! ... \r\n");
    rig.expect("Sam Sysop is not around right now to answer your page.\r\n\r\n");
    rig.expect("You can leave a comment, if you wish, when you return to the BBS.\r\n\r\n");
    rig.expect("Press [Any Key] To Continue ").send("x").expect("Command? ");
    quit();
    EXPECT_EQ(rig.run(), 0);
    EXPECT_FALSE(rig.fileExists("HW-PAGE.LOG"));
    EXPECT_EQ(rig.transcript().find("Reason For Page"), std::string::npos);
}

TEST_F(PageCommand, TheSysopAnswersWithAChat)
{
    logOn();
    rig.send("H\r").expect("Reason For Page: ").send("hi\r").expect("Paging Sysop .");
    rig.key(scan::CtrlF10).expect("Hi, This is Sam Sysop\r\n").send("Hello John\x1b");
    rig.expect("Hello John\r\n\r\n").expect("Press [Any Key] To Continue ").send("x").expect("Command? ");
    quit();
    EXPECT_EQ(rig.run(), 0);
    EXPECT_EQ(rig.transcript().find("is not in at the moment"), std::string::npos);
}

TEST_F(PageCommand, AnUnansweredPageSaysSoAndWaitsTwice)
{
    logOn();
    rig.send("H\r").expect("Reason For Page: ").send("\r").expect("Paging Sysop .");
    rig.expect(std::string(30, '.') + "\r\n\r\nSam Sysop is not in at the moment.\r\n\r\n");
    rig.expect("Press [Any Key] To Continue ").send("x");
    rig.expect("Press [Any Key] To Continue ").send("x").expect("Command? ");
    quit();
    EXPECT_EQ(rig.run(), 0);
}

// A page reaches the sysop beyond the local screen: the sysop's page command is started
// with the node, the caller's name and the reason as arguments of their own, and the
// watchers' list shows the page while it rings (with the bell or without, as line 11
// says) and no longer once it is answered. Line 11 of 0 refuses the page: nothing runs.
TEST_F(PageCommand, APageRunsThePageCommandAndShowsWhileItRings)
{
    struct Case {
        const char* line11;
        int shownAs;  // the page as the watchers see it while it rings; 0 for none
    };
    for (const Case& c : {Case{"1", 1}, Case{"2", 2}, Case{"0", 0}}) {
        SCOPED_TRACE(c.line11);
        DoorRig r;
        ConfigFile config;
        config.line(11) = c.line11;
        r.writeDoor(config, {});
        seedMember(r);
        std::unique_ptr<DoorContext> d;
        watch::NodeStatus ringing, answered;
        r.expect("Password:").send("SECRET\r").expect("since your last log-on.").send(" ").expect("Command? ");
        r.send("H\r");
        if (c.shownAs != 0) {
            r.expect("Reason For Page: ").send("need a chat; rm -rf ~\r").expect("Paging Sysop .");
            r.act([&] { ringing = callStatus(d->kit); });
            r.key(scan::CtrlF10).expect("Hi, This is Sam Sysop\r\n");
            r.act([&] { answered = callStatus(d->kit); }).send("\x1b");
        }
        r.expect("Press [Any Key] To Continue ").send("x").expect("Command? ").send("J\r");
        EXPECT_EQ(r.runProgram([&](Platform& p) {
            d = std::make_unique<DoorContext>(p);
            d->kit.sysop.pageCommand = "/usr/local/bin/page-me";
            return runDoor(*d, "HEARTWYN.CFG");
        }), 0);
        if (c.shownAs == 0) {
            EXPECT_TRUE(r.processes().started.empty());
            continue;
        }
        EXPECT_EQ(r.processes().started,
                  (std::vector<std::vector<std::string>>{{"/usr/local/bin/page-me", "1", "JOHN SMITH", "NEED A CHAT; RM -RF ~"}}));
        EXPECT_EQ(ringing.page, c.shownAs);
        EXPECT_EQ(ringing.pageReason, "NEED A CHAT; RM -RF ~");
        EXPECT_EQ(ringing.screen, "Yell For SysOp");
        EXPECT_EQ(answered.page, 0);
        EXPECT_TRUE(answered.chat);
    }
}

// The caller's end of the line, noting when each page dot arrives (from "Paging Sysop"
// on, until the next line end).
class DotTimes final : public FilterLine {
public:
    DotTimes(std::unique_ptr<Line> inner, Clock& clock, std::vector<long long>& at)
        : FilterLine(std::move(inner)), clock_(clock), at_(at)
    {
    }
    std::size_t receive(char* into, std::size_t size) override { return inner().receive(into, size); }
    void send(std::string_view bytes) override
    {
        for (const char c : bytes) {
            seen_.push_back(c);
            if (seen_.ends_with("Paging Sysop ")) paging_ = true;
            else if (c == '\n') paging_ = false;
            else if (paging_ && c == '.') at_.push_back(clock_.millis());
        }
        inner().send(bytes);
    }

private:
    std::string seen_;
    bool paging_ = false;
    Clock& clock_;
    std::vector<long long>& at_;
};

class RemotePage : public PageCommand {
protected:
    void SetUp() override
    {
        DropFile drop;
        drop.line(1) = "COM1:";
        rig.writeDoor({}, drop);
        seedMember(rig);
        rig.setLineFilter([this](std::unique_ptr<Line> l) {
            return std::make_unique<DotTimes>(std::move(l), rig.clock(), dots);
        });
        rig.expectCaller("Password:").callerSend("SECRET\r").expectCaller("since your last log-on.").callerSend(" ");
        rig.expectCaller("Command? ").callerSend("H\r").expectCaller("Reason For Page: ").callerSend("\r");
    }
    std::vector<long long> dots;  // when each dot of "Paging Sysop ." and the rounds arrived
};

// Each round's dot reaches the caller as the round starts its wait, never two together:
// after the tones the round's WAIT(1) lasts only to the next whole second, so the dots
// come at most one round's time apart and at least the key poll's short wait.
TEST_F(RemotePage, TheDotsArriveOneARound)
{
    rig.expectCaller("is not in at the moment.").expectCaller("Press [Any Key] To Continue ").callerSend("x");
    rig.expectCaller("Press [Any Key] To Continue ").callerSend("x").expectCaller("Command? ").callerSend("J\r");
    rig.expectCaller("Returning to Testing BBS.");
    EXPECT_EQ(rig.run(), 0);
    ASSERT_EQ(dots.size(), 31u);
    for (std::size_t i = 2; i < dots.size(); ++i) {
        EXPECT_GE(dots[i] - dots[i - 1], 100) << "dot " << i;
        EXPECT_LE(dots[i] - dots[i - 1], 1900) << "dot " << i;
    }
}

// A Ctrl-K that comes while round 2's tones ring is taken at round 3's key check: the
// page ends before round 3 sends its dot.
TEST_F(RemotePage, ACtrlKDuringTheTonesEndsThePageAtTheNextRound)
{
    rig.expectCaller("Paging Sysop ..\a.\a").idle(1).callerSend("\x0b");
    rig.expectCaller("Press [Any Key] To Continue ").callerSend("x").expectCaller("Command? ").callerSend("J\r");
    rig.expectCaller("Returning to Testing BBS.");
    EXPECT_EQ(rig.run(), 0);
    EXPECT_NE(rig.callerTranscript().find("Paging Sysop ..\a.\a\r\n\r\n"), std::string::npos)
        << rig.callerTranscript().substr(rig.callerTranscript().find("Paging"), 40);
}

}  // namespace
}  // namespace hw
