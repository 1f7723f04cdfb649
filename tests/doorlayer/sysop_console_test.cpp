/*
 * Drives the sysop's side of the door (status lines, function keys, shell, chat and page) on a
 * virtual clock, with queued keys and a recorded console, so that minutes pass without real
 * waiting. A call that needs keys does not return before it has them, so a test queues them or
 * sets an idle hook first. Results are read in two places: `console.video()` is the screen as it
 * stands afterwards, while `console.written` is the run of text sent out, in which erased
 * characters still show.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "doorlayer/call_end.h"
#include "doorlayer/input.h"
#include "doorlayer/output.h"
#include "doorlayer/sysop_console.h"
#include "doorlayer/time_limit.h"
#include "platform/directories.h"
#include "tests/doorlayer/kit_fixture.h"

namespace hw {
namespace {

// Pads to the full 80 columns, because rowText gives a whole row with its trailing blanks.
std::string row80(std::string s)
{
    s.resize(80, ' ');
    return s;
}

// What taking back n characters writes: step back, blank the cell, step back again.
std::string erase(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i) s += "\b \b";
    return s;
}

class SysopConsole : public ::testing::Test, protected KitFixture {
protected:
    SysopConsole()
    {
        DoorSession& s = kit.session;
        s.node = 1;
        s.userName = "JOHN SMITH";
        s.timeOn = "21:00";
        s.lastCallDate = "12-01-2026";
        s.timesOn = 7;
        s.securityLevel = 100;
        s.uploads = 3;
        s.downloads = 4;
        s.callingFrom = "Springfield, IL";
        s.homePhone = "555-555-1212";
        s.busPhone = "555-555-1313";
        s.bbsPassword = "SECRET";
        s.expires = "12-31-2027";
        s.pageLength = 24;
        s.sysopName = "Sam Sysop";
    }
    // Types `keys` once the local screen shows `text` (one answer per showing).
    void answerWhenShown(std::string text, std::string keys)
    {
        // `console.written` keeps the text after it was found, so without `done` each later idle
        // call would queue the keys again.
        waiter.setOnIdle([this, text, keys, done = false]() mutable {
            if (!done && console.written.find(text) != std::string::npos) {
                done = true;
                type(keys);
            }
        });
    }
};

// Status pages -------------------------------------------------------------------

TEST_F(SysopConsole, PageZeroPutsTheClockInColumn75)
{
    STATUS(kit, 0);
    const std::string row24 = console.video().rowText(24);
    EXPECT_EQ(row24, " 1 (Local) JOHN SMITH                    \xfe\xfe Heartwynder \xfe\xfe         21:00  21:07 ");
    // Columns count from 1 on the screen and from 0 in the string, so column 75 is index 74.
    EXPECT_EQ(row24.substr(74, 5), "21:07");
    EXPECT_EQ(console.video().rowText(25),
              " 12-01-2026  TO = 7    Level = 100    U = 3    D = 4      [End]=Keys" + std::string(12, ' '));
    EXPECT_EQ(console.video().cell(24, 1).attr, 0x70);

    // The clock moves once a minute while page 0 is up.
    CLOCKTICK(kit);
    clock.advance(60'000);
    CLOCKTICK(kit);
    EXPECT_EQ(console.video().rowText(24).substr(74, 5), "21:08");
}

TEST_F(SysopConsole, PageFourShowsThePasswordAsStars)
{
    kit.session.bbsPassword = "SECRET";
    kit.session.pageLength = 24;
    STATUS(kit, 4);
    EXPECT_EQ(console.video().rowText(25).substr(0, 20), " Pwrd : ******      ");
    EXPECT_EQ(console.video().rowText(25).find("SECRET"), std::string::npos);
    EXPECT_EQ(kit.sysop.clockOn, 0);
}

TEST_F(SysopConsole, KeyHelpPageRowsAsTheyStand)
{
    STATUS(kit, 2);
    EXPECT_EQ(console.video().rowText(24),
              row80("            [F5] = Dos Shell        [F8] = Twit            [F10] = Chat"));
    EXPECT_EQ(console.video().rowText(25),
              row80("          [Home] = User Info      [CF10] = Answer Page      [\x18\x19] = Time"));
    EXPECT_EQ(kit.sysop.clockOn, 0);
}

TEST_F(SysopConsole, MoreUserInformationPageRows)
{
    STATUS(kit, 4);
    EXPECT_EQ(console.video().rowText(24), row80(" Springfield, IL                 Home : 555-555-1212   Bus : 555-555-1313"));
    EXPECT_EQ(console.video().rowText(25), row80(" Pwrd : ******           Subscription : 12-31-2027       Page : 24"));
}

TEST_F(SysopConsole, RemoteSpeedPaddedAndLongValuesWrittenWhole)
{
    kit.session.localMode = 0;
    kit.session.baudRate = 2400;
    kit.session.userName = std::string(34, 'N');
    STATUS(kit, 0);
    // The speed is right-aligned in five places. The name's field is 30 wide, and a name of 34
    // pushes the marks to the right instead of being cut: 11 + 34 + 2 = 47 characters.
    EXPECT_EQ(console.video().rowText(24).substr(0, 47), " 1 ( 2400) " + std::string(34, 'N') + "\xfe\xfe");
}

TEST_F(SysopConsole, StatusKeepsTheCursorAndTheAttributes)
{
    console.video().setCursor(7, 12);
    STATUS(kit, 2);
    EXPECT_EQ(console.video().cursorRow(), 7);
    EXPECT_EQ(console.video().cursorCol(), 12);
    for (int col = 1; col <= 80; ++col) {
        ASSERT_EQ(console.video().cell(24, col).attr, 0x70);
        ASSERT_EQ(console.video().cell(25, col).attr, 0x70);
    }
}

TEST_F(SysopConsole, EndStopsTheClockUntilHome)
{
    STATUS(kit, 0);
    CLOCKTICK(kit);
    press(scan::End);
    EXPECT_EQ(GETKEY(kit), kStatusSwitched);
    clock.advance(120'000);
    CLOCKTICK(kit);
    EXPECT_EQ(console.video().rowText(24).substr(0, 12), "            ");
    press(scan::Home);
    EXPECT_EQ(GETKEY(kit), kStatusSwitched);
    // 21:07 and the two minutes spent on the help page: Home reads the clock anew instead of going
    // on from the old time.
    EXPECT_EQ(console.video().rowText(24).substr(74, 5), "21:09");
    clock.advance(60'000);
    CLOCKTICK(kit);
    EXPECT_EQ(console.video().rowText(24).substr(74, 5), "21:10");
}

// The keys ---------------------------------------------------------------------

struct KeyCase {
    const char* name;
    std::uint8_t scan;
    // What GETKEY hands its caller: 13, the code of Enter, after a shell or a chat, so that a
    // waiting prompt ends and can be drawn again.
    int result;
    int page;        // the status page afterwards
    int timeAdjust;
};

class SysopKey : public SysopConsole, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(SysopKey, GivesItsResultAndAction)
{
    const KeyCase& c = GetParam();
    STATUS(kit, 0);
    press(c.scan);
    if (c.scan == scan::F10) type("\x1b");  // ends the chat the key starts
    EXPECT_EQ(GETKEY(kit), c.result);
    EXPECT_EQ(kit.sysop.page, c.page);
    EXPECT_EQ(kit.session.timeAdjust, c.timeAdjust);
    EXPECT_EQ(processes.shells, c.scan == scan::F5 ? 1 : 0);
    EXPECT_EQ(console.written.find("Hi, This is") != std::string::npos, c.scan == scan::F10);
}

INSTANTIATE_TEST_SUITE_P(Keys, SysopKey,
                         ::testing::Values(KeyCase{"F5", scan::F5, 13, 0, 0}, KeyCase{"F10", scan::F10, 13, 0, 0},
                                           KeyCase{"CtrlF10", scan::CtrlF10, 359, 0, 0},
                                           KeyCase{"Home", scan::Home, kStatusSwitched, 0, 0},
                                           KeyCase{"End", scan::End, kStatusSwitched, 2, 0},
                                           KeyCase{"PgDn", scan::PgDn, kStatusSwitched, 4, 0},
                                           KeyCase{"Up", scan::Up, 0, 0, 5}, KeyCase{"Down", scan::Down, 0, 0, -5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SysopConsole, F8SendsTheCallerBack)
{
    press(scan::F8);
    try {
        // F8 does not return: GETKEY writes the goodbye and throws CallEnd, so the FAIL below is
        // reached only if the call came back.
        GETKEY(kit);
        FAIL() << "the call went on";
    } catch (const CallEnd& e) {
        EXPECT_EQ(e.code, ExitCode::Leave);
    }
    EXPECT_EQ(console.written.find("\r\n\r\nReturning You To The BBS\r\n"), 0u);
}

TEST_F(SysopConsole, SysopKeysActWhileOutputRuns)
{
    press(scan::PgDn);
    // No GETKEY here: writing a line end is enough to pick up a waiting sysop key and use it up.
    NEWLINES(kit, 1);
    EXPECT_EQ(kit.sysop.page, 4);
    EXPECT_TRUE(console.keys.empty());
}

// The shell --------------------------------------------------------------------

TEST_F(SysopConsole, ShellSuspendsTheConsoleCreditsTheTimeAndComesBackHome)
{
    const std::string home = currentDirectory();
    bool suspendedInShell = false;
    // Plays the time in the shell: a sysop who changes directory and stays ten minutes. DOSSHELL
    // has to undo the first and credit the second.
    processes.duringShell = [&] {
        suspendedInShell = console.suspended;
        ASSERT_EQ(::chdir("/"), 0);
        clock.advance(10 * 60'000);
    };
    STATUS(kit, 2);
    // A mark from before the shell; it must be gone afterwards, since the screen is cleared and
    // not put back.
    console.video().setCell(10, 10, Cell{'X', 0x07});
    DOSSHELL(kit);

    EXPECT_TRUE(suspendedInShell);
    EXPECT_FALSE(console.suspended);
    EXPECT_EQ(currentDirectory(), home);
    EXPECT_EQ(kit.session.timeAdjust, 10);
    EXPECT_EQ(kit.session.lastActivity, GETTIME(kit));
    EXPECT_EQ(console.written,
              "\r\n\r\nSam Sysop Has Exited To Dos, Please Wait ...\r\n"
              "\r\nI'm Back!\r\n");
    EXPECT_EQ(console.video().cell(10, 10).ch, ' ');
    EXPECT_EQ(kit.sysop.page, 0);
    EXPECT_EQ(console.video().rowText(24).substr(0, 11), " 1 (Local) ");
}

TEST_F(SysopConsole, HeadlessConsoleHasNoShell)
{
    console.headlessConsole = true;
    press(scan::F5);
    // The key still gives 13, so a prompt sees the same result, but no process starts and the
    // caller is told nothing.
    EXPECT_EQ(GETKEY(kit), 13);
    EXPECT_EQ(processes.shells, 0);
    EXPECT_EQ(console.written, "");
}

// Both the shell and the chat around it credit their own time. Were the two simply added, these
// ten minutes would count as 20.
TEST_F(SysopConsole, ShellFromAChatIsCreditedOnce)
{
    processes.duringShell = [&] { clock.advance(10 * 60'000); };
    press(scan::F5);
    type("\x1b");
    DOCHAT(kit);
    EXPECT_EQ(processes.shells, 1);
    EXPECT_EQ(kit.session.timeAdjust, 10);
}

TEST_F(SysopConsole, DirectoryInHostTerms)
{
    EXPECT_EQ(GETDRIVE(), "C:");
    const std::string home = GETDIR();
    EXPECT_EQ(home, std::filesystem::current_path().string());
    SETDIR("");
    EXPECT_EQ(GETDIR(), home);
    SETDIR("/");
    EXPECT_EQ(GETDIR(), "/");
    SETDIR("/no/such/directory");
    EXPECT_EQ(GETDIR(), "/");
    // The working directory is the whole process's, so later tests would otherwise start in the
    // root.
    SETDIR(home);
}

// The chat ---------------------------------------------------------------------

class Chat : public SysopConsole {
protected:
    // The greeting is on row 3 (after two line ends) and the chat starts on row 5.
    std::string row(int n) { return console.video().rowText(n); }
    void chat(const std::string& keys)
    {
        // All keys are queued, with Esc last, so DOCHAT runs to its end in one call.
        type(keys + "\x1b");
        DOCHAT(kit);
    }
};

TEST_F(Chat, GreetsKeepsCaseAndEndsOnEsc)
{
    kit.session.moreEnabled = 1;
    chat("Hello there\r");
    EXPECT_EQ(console.written.find("\r\n\r\nHi, This is Sam Sysop\r\n\r\n"), 0u);
    EXPECT_EQ(row(3), "Hi, This is Sam Sysop" + std::string(59, ' '));
    EXPECT_EQ(row(5).substr(0, 12), "Hello there ");
    EXPECT_EQ(kit.session.chatActive, 0);
    EXPECT_EQ(kit.session.moreEnabled, 1);
    EXPECT_EQ(console.written.substr(console.written.size() - 2), "\r\n");
}

TEST_F(Chat, CtrlXEndsItToo)
{
    type("ab\x18");
    DOCHAT(kit);
    EXPECT_TRUE(console.keys.empty());
    EXPECT_EQ(row(5).substr(0, 3), "ab ");
}

TEST_F(Chat, EightyCharactersWithoutBlanksBreakAfterColumn76)
{
    std::string line;
    for (int i = 0; i < 80; ++i) line += static_cast<char>('a' + i % 26);
    chat(line);
    // With no blank to go back to, the line is cut after column 76 and the remaining 4 characters
    // start the next row; nothing is erased.
    EXPECT_EQ(row(5), line.substr(0, 76) + "    ");
    EXPECT_EQ(row(6).substr(0, 5), line.substr(76) + " ");
    EXPECT_EQ(kit.sysop.linePosition, 4);
    EXPECT_NE(console.written.find(line.substr(0, 76) + "\r\n" + line.substr(76)), std::string::npos);
}

TEST_F(Chat, AWordCrossingColumn77MovesDownWithoutItsBlank)
{
    const std::string first(70, 'a');
    // The blank takes column 71 and b to f take 72 to 76. The g would be in column 77, so six
    // characters are erased and the word starts again on the next row with g added.
    type(first + " bcdefgh ij\x1b");
    DOCHAT(kit);
    EXPECT_EQ(row(5), first + std::string(10, ' '));
    EXPECT_EQ(row(6).substr(0, 11), "bcdefgh ij ");
    EXPECT_EQ(kit.sysop.linePosition, 10);
    // b to f were shown, then taken back with their blank before the line end.
    EXPECT_NE(console.written.find(first + " bcdef" + erase(6) + "\r\nbcdefg" + "h ij"), std::string::npos);
    EXPECT_EQ(kit.session.lineCount, 2);  // the greeting's line end and the wrap
}

TEST_F(Chat, ABlankPastTheWrapColumnEndsTheLine)
{
    const std::string first(76, 'x');
    // The blank is the 77th character: it becomes the line end and is not itself shown, so y
    // starts the row.
    chat(first + " y");
    EXPECT_EQ(row(5), first + "    ");
    EXPECT_EQ(row(6).substr(0, 2), "y ");
    EXPECT_NE(console.written.find(first + "\r\ny"), std::string::npos);
}

TEST_F(Chat, BackspaceErasesButNotPastTheLineStart)
{
    // The first two backspaces find an empty line and do nothing; \b then takes c, DEL takes b,
    // and d leaves "ad". The literal is split because d is a hex digit and would be read into
    // \x7f.
    chat("\b\babc\b\x7f" "d");
    EXPECT_EQ(row(5).substr(0, 3), "ad ");
    EXPECT_EQ(kit.sysop.linePosition, 2);
}

TEST_F(Chat, F10DuringAChatDoesNothing)
{
    press(scan::F10);
    chat("x");
    EXPECT_EQ(console.written.find("Hi, This is", console.written.find("Hi, This is") + 1), std::string::npos);
    EXPECT_EQ(row(5).substr(0, 2), "x ");
}

TEST_F(Chat, IsNotChargedAndHasNoTimeLimit)
{
    kit.session.minutesRemaining = 5;
    waiter.setOnIdle([this] {
        // Idle waits move the clock. Esc comes after ten minutes, twice the five left to the
        // caller, so a limit still in force would have struck first; the check for an empty queue
        // keeps a second Esc from piling up.
        if (clock.millis() >= 10 * 60'000 && console.keys.empty()) type("\x1b");
    });
    DOCHAT(kit);
    EXPECT_EQ(kit.session.timeAdjust, 10);
    EXPECT_EQ(kit.session.minutesLeft, 5);
    EXPECT_EQ(kit.session.lastActivity, GETTIME(kit));
}

// The page ---------------------------------------------------------------------

class Page : public SysopConsole {
protected:
    // The plain text up to the first dot; an unanswered page then adds one more dot for each
    // round.
    static constexpr const char* kStart =
        "\r\nSam Sysop, Press [Ctrl F10] To Answer Page\r\n"
        "\r\n\r\nPage Ends In 30 Seconds.  [CTRL K] To Abort\r\n"
        "Paging Sysop .";
};

TEST_F(Page, CtrlKAbortsAtOnce)
{
    type("\x0b");
    SYSPAGE(kit);
    EXPECT_EQ(console.written, std::string(kStart) + "\r\n\r\n");
    EXPECT_TRUE(speaker.tones.empty());
}

TEST_F(Page, UnansweredRingsThirtyRoundsThenSaysSo)
{
    kit.session.pageBell = 0;
    // The key is held back until the prompt is up, so that the ringing rounds cannot read it.
    answerWhenShown("Press [Any Key]", "x");
    const auto before = clock.millis();
    SYSPAGE(kit);
    const auto took = clock.millis() - before;
    EXPECT_GE(took, 29'000);
    EXPECT_LE(took, 31'000);
    EXPECT_TRUE(speaker.tones.empty());
    // 28 is the length of the prompt with its closing blank; it is wiped once the key comes.
    EXPECT_EQ(console.written, std::string(kStart) + std::string(30, '.') +
                                   "\r\n\r\nSam Sysop is not in at the moment.\r\n\r\n"
                                   "Press [Any Key] To Continue " + erase(28));
}

TEST_F(Page, AnExpertCallerIsNotAskedForAKey)
{
    kit.session.pageBell = 0;
    kit.session.callerExpert = 1;
    SYSPAGE(kit);
    EXPECT_EQ(console.written.find("Press [Any Key]"), std::string::npos);
    EXPECT_EQ(console.written.substr(console.written.size() - 38), "Sam Sysop is not in at the moment.\r\n\r\n");
}

TEST_F(Page, TheBellRingsTonePairsOnEvenRounds)
{
    kit.session.pageBell = 1;
    kit.session.callerExpert = 1;
    SYSPAGE(kit);
    // Of the 30 rounds 15 ring, each with 15 pairs of tones, 523 then 659.
    ASSERT_EQ(speaker.tones.size(), 15u * 30u);
    for (std::size_t i = 0; i < speaker.tones.size(); ++i)
        ASSERT_EQ(speaker.tones[i], std::make_pair(i % 2 == 0 ? 523 : 659, 55));
}

TEST_F(Page, CtrlF10AnswersWithAChat)
{
    press(scan::CtrlF10);
    type("hi\x1b");
    SYSPAGE(kit);
    EXPECT_EQ(console.written.find(kStart), 0u);
    const auto chat = console.written.find("\r\n\r\n\r\nHi, This is Sam Sysop\r\n");
    // The answer comes before another round is counted: the chat follows the opening text with no
    // further dot.
    EXPECT_EQ(chat, std::string(kStart).size());
    EXPECT_NE(console.written.find("hi\r\n\r\n", chat), std::string::npos);
    EXPECT_EQ(console.written.find("is not in"), std::string::npos);
}

TEST_F(Page, AnAnsiCallersLocalLineIsInColour)
{
    kit.session.graphics = 1;
    type("\x0b");
    SYSPAGE(kit);
    EXPECT_NE(console.written.find("\x1b[0;1;37mSam Sysop\x1b[1;33;40m, Press [\x1b[31mCtrl F10\x1b[33m] To Answer Page\r\n"),
              std::string::npos);
}

// A terminal bell has no pitch or length, so a run of tones becomes one bell while the clock still
// moves for each: 30 x 55 = 1650 ms. After a pause of a second the next tone rings anew.
TEST(BellSpeaker, RingsOnceForEachRunOfTones)
{
    VirtualClock clock;
    QueueConsole console;
    BellSpeaker bell(clock, console);
    for (int i = 0; i < 30; ++i) bell.tone(523, 55);
    EXPECT_EQ(console.bells, 1);
    EXPECT_EQ(clock.millis(), 30 * 55);
    clock.advance(1000);
    bell.tone(659, 55);
    EXPECT_EQ(console.bells, 2);
}

}  // namespace
}  // namespace hw
