// Menu items 1 to 4: the data files created empty.
#include <algorithm>
#include <vector>

#include "platform/print_screen.h"
#include "tests/util/util_rig.h"

namespace hw::test {
namespace {

class CreateFiles : public UtilRig {};

// Forty characters of header text come before the filler. The first field is the next free record,
// 2, and the last, at offset 34, the highest record, 1: the header itself counts as record 1.
const std::string kUsersDat = " 2     0     0     0    12-20-2026 1    " + zeros(727);
const std::string kUsersIdx = int16(1) + zeros(34);
const std::string kMatchDat = " 1    " + zeros(251);
// The four bytes of the single and 100 of filler make one 104-byte record, the length mailHeader
// is given for this file. The index header below comes to 136 in the same way.
const std::string kMsgsDat = single(2.0f) + zeros(100);
const std::string kMsgsIdx = single(2.0f) + zeros(132);
const std::string kUserLog = int16(1) + zeros(77);

TEST_F(CreateFiles, OneCreatesAllSixFilesWithTheirHeadersOnly)
{
    // Keys and expected screens are only queued here; run() plays them, so the script must be
    // complete, quit() included, before it is called.
    toMenu().send("1\r").expectScreen(kCommand);
    quit();
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(rig.readFile("USERS.DAT"), kUsersDat);
    EXPECT_EQ(rig.readFile("USERS.IDX"), kUsersIdx);
    EXPECT_EQ(rig.readFile("MATCH.DAT"), kMatchDat);
    EXPECT_EQ(rig.readFile("MSGS.DAT"), kMsgsDat);
    EXPECT_EQ(rig.readFile("MSGS.IDX"), kMsgsIdx);
    EXPECT_EQ(rig.readFile("USER.LOG"), kUserLog);
    // No work file or journal may remain after success, and as nothing existed to be replaced,
    // there is no .BAK either.
    for (const char* work : {"USERS.TMP", "USERIDX.TMP", "MATCH.TMP", "MSGS.TMP", "IDX.TMP", "USERLOG.TMP", "REPLACE.JNL",
                             "REPLACE.JNT", "USERS.BAK", "USERIDX.BAK", "MATCH.BAK", "MSGS.BAK", "IDX.BAK", "USERLOG.BAK"})
        EXPECT_FALSE(rig.fileExists(work)) << work;
    EXPECT_EQ(rig.screen().find("Deleting"), std::string::npos);
}

TEST_F(CreateFiles, EachStepShowsItsTextThenDone)
{
    // An existing log is needed for the deleting text to appear; its content differs from a new
    // file's, so the comparison below proves it was replaced.
    rig.writeFile("USER.LOG", int16(9) + zeros(77 * 9));
    toMenu().send("4\r");
    quit();
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(rig.readFile("USER.LOG"), kUserLog);
    const std::string step = " Creating Users Log File as USER.LOG";
    // The step text has 36 characters, so Done! is printed from column 41. The order matters
    // because these texts overwrite one another on row 22.
    EXPECT_TRUE(printedInOrder({"22,5:" + std::string(60, ' '), "22,5:Deleting Original File...", "22,5:\xfe",
                                "22,6:" + step, "23,5:Please Wait a Sec!",
                                "22," + std::to_string(step.size() + 5) + ":              Done!",
                                "22,5:" + std::string(70, ' ')}))
        << printed;
}

TEST_F(CreateFiles, ThreeWithOnlyMsgsDatDeletesItThenCreatesBoth)
{
    rig.writeFile("MSGS.DAT", mailHeader(7, 104) + line(0, "old"));
    // This is no valid member file, and it must come through untouched: item 3 deals with the
    // message files alone.
    rig.writeFile("USERS.DAT", "members stay");
    toMenu().send("3\r").settle();
    quit();
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(rig.readFile("MSGS.DAT"), kMsgsDat);
    EXPECT_EQ(rig.readFile("MSGS.IDX"), kMsgsIdx);
    EXPECT_EQ(rig.readFile("USERS.DAT"), "members stay");
    EXPECT_FALSE(rig.fileExists("USER.LOG"));
}

TEST_F(CreateFiles, TwoReplacesTheMemberFilesOnlyAndKeepsThemAsCopies)
{
    const std::string users = usersHeader(3, 9, 1, "01-01-2020", 2) + TestMember{}.usersDatBytes();
    const std::string match = matchHeader(2) + matchRecord("JOHN SMITH");
    rig.writeFile("USERS.DAT", users);
    rig.writeFile("MATCH.DAT", match);
    rig.writeFile("USER.LOG", "calls stay");
    // What the sysop sees of row 22, each time the terminal is brought up to date.
    std::vector<std::string> drawn;
    // Row 22 is overwritten as the steps go by, so the final screen cannot show the earlier texts.
    // The hook must be set before run() to collect them.
    rig.onRefresh([&] { drawn.push_back(rig.screenRow(22)); });
    toMenu().send("2\r").settle();
    quit();
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(rig.readFile("USERS.DAT"), kUsersDat);
    EXPECT_EQ(rig.readFile("USERS.IDX"), kUsersIdx);
    EXPECT_EQ(rig.readFile("MATCH.DAT"), kMatchDat);
    EXPECT_EQ(rig.readFile("USER.LOG"), "calls stay");
    // A slip of the key costs nothing: the replaced files are there under the work names'
    // .BAK; the index did not exist, so it has none.
    EXPECT_EQ(rig.readFile("USERS.BAK"), users);
    EXPECT_EQ(rig.readFile("MATCH.BAK"), match);
    EXPECT_FALSE(rig.fileExists("USERIDX.BAK"));
    EXPECT_FALSE(rig.fileExists("USERLOG.BAK"));
    // True if the text stood in row 22 at any refresh, whatever else was in the row.
    const auto shown = [&](const std::string& text) {
        return std::any_of(drawn.begin(), drawn.end(), [&](const std::string& row) { return row.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(shown("\xfe Deleting Original File...")) << "the line is drawn before the step's own takes its place";
    EXPECT_TRUE(shown(" Creating User Match File as MATCH.DAT"));
}

}  // namespace
}  // namespace hw::test
