// Menu items 1 to 4: the data files created empty.
#include "platform/print_screen.h"
#include "tests/util/util_rig.h"

namespace hw::test {
namespace {

class CreateFiles : public UtilRig {};

const std::string kUsersDat = " 2     0     0     0    12-20-2026 1    " + zeros(727);
const std::string kUsersIdx = int16(1) + zeros(34);
const std::string kMatchDat = " 1    " + zeros(251);
const std::string kMsgsDat = single(2.0f) + zeros(100);
const std::string kMsgsIdx = single(2.0f) + zeros(132);
const std::string kUserLog = int16(1) + zeros(77);

TEST_F(CreateFiles, OneCreatesAllSixFilesWithTheirHeadersOnly)
{
    toMenu().send("1\r").expectScreen(kCommand);
    quit();
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(rig.readFile("USERS.DAT"), kUsersDat);
    EXPECT_EQ(rig.readFile("USERS.IDX"), kUsersIdx);
    EXPECT_EQ(rig.readFile("MATCH.DAT"), kMatchDat);
    EXPECT_EQ(rig.readFile("MSGS.DAT"), kMsgsDat);
    EXPECT_EQ(rig.readFile("MSGS.IDX"), kMsgsIdx);
    EXPECT_EQ(rig.readFile("USER.LOG"), kUserLog);
    for (const char* work : {"USERS.TMP", "USERIDX.TMP", "MATCH.TMP", "MSGS.TMP", "IDX.TMP", "USERLOG.TMP", "REPLACE.JNL"})
        EXPECT_FALSE(rig.fileExists(work)) << work;
    EXPECT_EQ(rig.screen().find("Deleting"), std::string::npos);
}

TEST_F(CreateFiles, EachStepShowsItsTextThenDone)
{
    rig.writeFile("USER.LOG", int16(9) + zeros(77 * 9));
    toMenu().send("4\r");
    quit();
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(rig.readFile("USER.LOG"), kUserLog);
    const std::string step = " Creating Users Log File as USER.LOG";
    EXPECT_TRUE(printedInOrder({"22,5:" + std::string(60, ' '), "22,5:Deleting Original File...", "22,5:\xfe",
                                "22,6:" + step, "23,5:Please Wait a Sec!",
                                "22," + std::to_string(step.size() + 5) + ":              Done!",
                                "22,5:" + std::string(70, ' ')}))
        << printed;
}

TEST_F(CreateFiles, ThreeWithOnlyMsgsDatDeletesItThenCreatesBoth)
{
    rig.writeFile("MSGS.DAT", mailHeader(7, 104) + line(0, "old"));
    rig.writeFile("USERS.DAT", "members stay");
    toMenu().send("3\r").settle();
    quit();
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(rig.readFile("MSGS.DAT"), kMsgsDat);
    EXPECT_EQ(rig.readFile("MSGS.IDX"), kMsgsIdx);
    EXPECT_EQ(rig.readFile("USERS.DAT"), "members stay");
    EXPECT_FALSE(rig.fileExists("USER.LOG"));
}

TEST_F(CreateFiles, TwoReplacesTheMemberFilesOnly)
{
    rig.writeFile("USERS.DAT", usersHeader(3, 9, 1, "01-01-2020", 2) + TestMember{}.usersDatBytes());
    rig.writeFile("MATCH.DAT", matchHeader(2) + matchRecord("JOHN SMITH"));
    rig.writeFile("USER.LOG", "calls stay");
    toMenu().send("2\r").settle();
    quit();
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(rig.readFile("USERS.DAT"), kUsersDat);
    EXPECT_EQ(rig.readFile("USERS.IDX"), kUsersIdx);
    EXPECT_EQ(rig.readFile("MATCH.DAT"), kMatchDat);
    EXPECT_EQ(rig.readFile("USER.LOG"), "calls stay");
}

}  // namespace
}  // namespace hw::test
