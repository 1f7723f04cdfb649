// The built maintenance utility, run for real in a pseudo-terminal.
#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/e2e/pty_session.h"
#include "tests/rig/door_rig.h"
#include "tests/util/util_files.h"

namespace hw {
namespace {

using e2e::PtyOptions;
using e2e::PtySession;

// Gives each test a door directory with a configuration, a USERS.DAT holding its header and one
// member, ROSE, and a USERS.IDX to be rebuilt.
class UtilProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig.writeFile("HEARTWYN.CFG", ConfigFile().text());
        TestMember rose;
        rose.record.name = "ROSE";
        rig.writeFile("USERS.DAT", test::usersHeader(3, 12, 1, "12-01-2026", 2) + rose.usersDatBytes());
        // A header with 7 and no entries differs from what a rebuild gives, so the index cannot
        // match the expected bytes before the utility has rewritten it.
        rig.writeFile("USERS.IDX", test::indexHeader(7));
    }
    PtyOptions util(int rows = 25, int cols = 80)
    {
        PtyOptions o;
        o.argv = {HW_UTIL_BINARY, "HEARTWYN.CFG"};
        o.workDir = rig.dir();
        o.rows = rows;
        o.cols = cols;
        return o;
    }
    DoorRig rig;
};

TEST_F(UtilProgram, TitleMenuACommandAndQuitWithTheTerminalPutBack)
{
    PtySession s(util());
    ASSERT_TRUE(s.waitForScreen("The Heartwynder - Utility Program v2.2"));
    EXPECT_TRUE(s.screen().alternateScreen());
    EXPECT_FALSE(s.screen().cursorVisible());
    s.send(" ");
    ASSERT_TRUE(s.waitForScreen("Total No. of Users:  2"));
    // The menu's boxes in their code page 437 glyphs.
    EXPECT_TRUE(s.screen().contains("\u2554")) << s.screen().text();
    // Rebuild the index: the menu comes back and the file holds ROSE.
    s.send("6\r");
    // The condition reads the file, not the screen. A file caught half written just fails the
    // comparison, and the wait goes on.
    ASSERT_TRUE(s.waitUntil([&](const e2e::VtScreen&) {
        return rig.readFile("USERS.IDX") == test::indexHeader(2) + test::indexEntry("ROSE", 2);
    }));
    ASSERT_TRUE(s.waitForScreen("To Quit:"));
    s.send("\r");
    const auto status = s.waitForExit();
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, (e2e::ExitStatus{true, 0, 0}));
    // Quitting has to undo both changes checked after the start: the alternate screen and the
    // hidden cursor.
    EXPECT_FALSE(s.screen().alternateScreen());
    EXPECT_TRUE(s.screen().cursorVisible());
}

TEST_F(UtilProgram, ATerminalSmallerThanTheScreenIsAnUnsupportedVideoMode)
{
    // Taken before the run, so that the last check can show that a refused start left the member
    // file as it was.
    const std::string users = rig.readFile("USERS.DAT");
    int err[2];
    ASSERT_EQ(::pipe(err), 0);
    // One row short of the 25 used elsewhere.
    PtyOptions o = util(24, 80);
    o.stderrFd = err[1];
    PtySession s(o);
    ::close(err[1]);
    const auto status = s.waitForExit();
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, (e2e::ExitStatus{true, 4, 0}));
    std::string said;
    char buf[512];
    // Ends at end of file, which needs the test's own write end closed as well as the program
    // gone.
    for (ssize_t n; (n = ::read(err[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<std::size_t>(n));
    ::close(err[0]);
    EXPECT_NE(said.find("Unsupported Video Mode"), std::string::npos) << said;
    EXPECT_FALSE(s.screen().alternateScreen());
    EXPECT_EQ(rig.readFile("USERS.DAT"), users);
}

}  // namespace
}  // namespace hw
