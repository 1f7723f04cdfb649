// The utility's start, title, main menu and end.
#include "platform/print_screen.h"
#include "tests/util/util_rig.h"

namespace hw::test {
namespace {

// Checks how the utility starts, draws its title and main menu, takes commands and ends. Most
// tests queue keys and screen checks on the rig before run() plays them; the failing starts call
// run() with an empty queue and must end without a key. The value of run() tells the outcomes
// apart: 0 for a normal end, 1 for a configuration file that is not named, not found or too short,
// 3 for a data file error and 4 for an unusable screen. The final screen, the report and the Caps
// Lock state can be read after run() returns.
class Menu : public UtilRig {};

TEST_F(Menu, TitleThenMenuWithTheTotalsThenEnterEnds)
{
    rig.writeFile("USERS.DAT", usersHeader(5, 1234, 3, "12-01-2026", 4));
    rig.expectScreen(kTitle).expectScreen("Press <Any Key> To Continue").send(" ").expectScreen(kCommand);
    // Enter on an empty command line ends the utility.
    rig.send("\r");
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(report.empty()) << report;
    EXPECT_FALSE(capsLockAfter) << "Caps Lock goes back as the sysop had it";
    // Read after run(), so this is the screen that the utility leaves behind.
    EXPECT_EQ(row(1).substr(0, 40), "\xfe The Heartwynder - Utility Program v2.2");
    EXPECT_EQ(cell(1, 1).attr, pc::attribute(pc::white));
    EXPECT_EQ(cell(1, 3).attr, pc::attribute(pc::cyan));
}

TEST_F(Menu, TheMenuPictureTotalsAndPrompt)
{
    rig.writeFile("USERS.DAT", usersHeader(5, 1234, 3, "12-01-2026", 4));
    toMenu();
    rig.act([&] {
        EXPECT_EQ(row(1).substr(19, 42), " The Heartwynder Maintenance Utility v2.2 ");
        EXPECT_EQ(at(6, 5, 28), "[1] Create All Default Files");
        EXPECT_EQ(at(13, 5, 40), "[B] Pack User File (Kill Inactive Users)");
        EXPECT_EQ(cell(6, 5).attr, pc::attribute(pc::white));
        EXPECT_EQ(cell(6, 6).attr, pc::attribute(pc::brightRed));
        EXPECT_EQ(cell(6, 9).attr, pc::attribute(pc::brightGreen));
        EXPECT_EQ(cell(12, 9).attr, pc::attribute(pc::brown));
        EXPECT_EQ(at(11, 48, 19), "Total No. of Calls:");
        // Numbers are printed with a space on both sides, so 1234 takes six columns from 68 on.
        EXPECT_EQ(at(11, 68, 6), " 1234 ");
        // This total is the header's last argument, 4, and not the member count, 3.
        EXPECT_EQ(at(12, 68, 3), " 4 ");
        EXPECT_EQ(cell(11, 69).attr, pc::attribute(pc::white, pc::cyan));
        // The prompt is 34 columns long, so a typed command letter appears at column 35. The time
        // comes from the rig's fixed clock.
        EXPECT_EQ(row(18).substr(0, 34), "(21:07) Command? <ENTER> To Quit: ");
        EXPECT_EQ(cell(18, 2).attr, pc::attribute(pc::brightRed));
        EXPECT_EQ(cell(18, 20).attr, pc::attribute(pc::brightBlue));
    });
    rig.send("\r");
    EXPECT_EQ(run(), 0);
}

// An unknown letter leaves the menu in place, so the same run can go on with a valid command.
TEST_F(Menu, AnUnknownCommandBeepsThreeTimesAndSmallLettersAreCapitals)
{
    toMenu().send("X\r").settle().act([&] { EXPECT_EQ(beeps(), 3); });
    // "a" with the utility's Caps Lock on is A: the message base menu.
    rig.send("a").settle().act([&] { EXPECT_EQ(at(18, 35, 1), "A"); }).send("\r").expectScreen("[3] Pack Message Base");
    rig.send("Q\r");
    quit();
    EXPECT_EQ(run(), 0);
    EXPECT_FALSE(capsLockAfter);
}

TEST_F(Menu, StartStops)
{
    // The report here is the expected text; the fixture's own report holds what the last run
    // wrote.
    struct Case {
        std::string argument, config;
        std::string report;
    } cases[] = {
        {"", "",
         "HW-UTIL: Command Line Parameter Missing ... i.e heartwynder.CNF (no configuration file given; Try 'HW-UTIL "
         "--help')"},
        {"MISSING.CFG", "", "HW-UTIL: the configuration file " + rig.dir() + "/MISSING.CFG: No such file or directory"},
        {"SHORT.CFG", "one\r\ntwo\r\nthree\r\nfour\r\n", "HW-UTIL: reading line 5 of SHORT.CFG: Input past end of file (62)"},
    };
    for (const Case& c : cases) {
        // A case without contents gets no file, which is what keeps MISSING.CFG absent. SHORT.CFG
        // holds four lines, so reading the fifth fails.
        if (!c.config.empty()) rig.writeFile(c.argument, c.config);
        EXPECT_EQ(run(c.argument), 1) << c.argument;
        EXPECT_EQ(report, c.report);
        EXPECT_FALSE(capsLockAfter);
    }
    EXPECT_FALSE(rig.fileExists("USERS.DAT")) << "a start that stops creates nothing";
}

// An argument of blanks counts as no argument. Both starts give the same value, 1, so the text in
// the box is what tells them apart.
TEST_F(Menu, MissingArgumentAndFileShowTheirMessagesInTheBox)
{
    EXPECT_EQ(run("   "), 1);
    EXPECT_EQ(at(22, 5, 54), "Command Line Parameter Missing ... i.e heartwynder.CNF");
    EXPECT_EQ(at(21, 3, 1), "\xd5");
    EXPECT_EQ(beeps(), 3);
    EXPECT_EQ(run("NOPE.CFG"), 1);
    EXPECT_EQ(at(22, 5, 18), "NOPE.CFGnot found.");
    EXPECT_EQ(cell(22, 5).attr, pc::attribute(pc::brightGreen));
}

// The screen is checked before a data file is opened, but after the check that a configuration
// file is named.
TEST_F(Menu, UnsupportedVideoModeDrawsNothingAndTouchesNoFile)
{
    rig.writeFile("USERS.DAT", usersHeader(2, 0, 0, "12-01-2026", 1));
    // The callback changes the platform before the utility starts, so the start itself meets video
    // mode 1.
    EXPECT_EQ(run("HEARTWYN.CFG", [](Platform& p) { p.console.video().setMode(1); }), 4);
    EXPECT_EQ(report, "HW-UTIL: Unsupported Video Mode (video mode 1 is not an 80-column text mode)");
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(row(r), std::string(80, ' ')) << r;
    EXPECT_FALSE(capsLockAfter);

    rig.setHeadless(true);
    EXPECT_EQ(run(), 4);
    EXPECT_EQ(report, "HW-UTIL: Unsupported Video Mode (no terminal to draw on)");
    // With no configuration named either, that is told first.
    EXPECT_EQ(run(""), 1);
    // With neither a terminal nor an argument the result is 1, not 4. Just the beginning of the
    // report is compared.
    EXPECT_EQ(report.rfind("HW-UTIL: Command Line Parameter Missing", 0), 0u) << report;
    EXPECT_EQ(rig.readFile("USERS.DAT"), usersHeader(2, 0, 0, "12-01-2026", 1));
}

TEST_F(Menu, TheMessageBoxIsTheStatedBox)
{
    toMenu().send("C\r").expectScreen("To Continue").act([&] {
        // 2 spaces, a corner, 75 line characters, a corner and 1 space make the full 80 columns,
        // so nothing else may stand on the row.
        EXPECT_EQ(row(21), "  \xd5" + std::string(75, '\xcd') + "\xb8 ");
        EXPECT_EQ(row(22).substr(0, 3), "  \xb3");
        // Index 78 counts from 0 and is column 79, under the right corner.
        EXPECT_EQ(row(22)[78], '\xb3');
        EXPECT_EQ(row(24), "  \xd4" + std::string(75, '\xcd') + "\xbe ");
        EXPECT_EQ(cell(21, 3).attr, pc::attribute(pc::brightRed));
    });
    // The box waits for this key; without it the run could not reach its end.
    rig.send(" ");
    // No USERS.DAT: the export names the missing file and the run ends.
    EXPECT_EQ(run(), 3);
    EXPECT_EQ(report, "HW-UTIL: opening USERS.DAT: File not found (53). No file was changed.");
}

}  // namespace
}  // namespace hw::test
