// The built door program, run for real in a pseudo-terminal.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "tests/e2e/pty_session.h"
#include "tests/rig/door_rig.h"
#include "tests/rig/member_fixture.h"

namespace hw {
namespace {

using e2e::PtyOptions;
using e2e::PtySession;

// A door directory with its configuration, DOOR.SYS and one member, JOHN SMITH.
class DoorProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig.writeDoor();
        seedMember(rig);
    }
    PtyOptions door(std::vector<std::string> args = {"HEARTWYN.CFG"})
    {
        PtyOptions o;
        o.argv = {HW_DOOR_BINARY};
        o.argv.insert(o.argv.end(), args.begin(), args.end());
        o.workDir = rig.dir();
        return o;
    }
    DoorRig rig;
};

TEST_F(DoorProgram, ALocalCallFromLogOnToTheMenuAndBack)
{
    PtySession call(door());
    ASSERT_TRUE(call.waitForScreen("Enter your Heartwynder Password:"));
    EXPECT_TRUE(call.screen().alternateScreen());
    call.send("secret\r");
    ASSERT_TRUE(call.waitForScreen("Heartwynder Command?"));
    // The sysop's status line, and the heart glyphs of the menu title.
    EXPECT_NE(call.screen().rowText(24).find(" 1 (Local) JOHN SMITH"), std::string::npos);
    EXPECT_TRUE(call.waitForScreen("\u2665 \u2665 The Heartwynder Main Menu \u2665 \u2665"));
    // End shows the key help, Home the caller again.
    call.send("\x1b[F");
    ASSERT_TRUE(call.waitForScreen("[F5] = Dos Shell"));
    call.send("\x1b[H");
    ASSERT_TRUE(call.waitForScreen("(Local) JOHN SMITH"));
    call.send("J\r");
    auto status = call.waitForExit();
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, (e2e::ExitStatus{true, 0, 0}));
    EXPECT_FALSE(call.screen().alternateScreen());
    EXPECT_EQ(rig.readFile("USER.LOG").size(), 2u * 79);
}

// Runs the program with no terminal at all, as a BBS may; gives the exit code.
int runWithoutTerminal(const std::vector<std::string>& args, const std::string& dir, std::string& err)
{
    int errPipe[2];
    if (::pipe(errPipe) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setsid();  // no controlling terminal
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        const int devnull = ::open("/dev/null", O_RDWR);
        ::dup2(devnull, 0);
        ::dup2(devnull, 1);
        ::dup2(errPipe[1], 2);
        std::vector<char*> argv{const_cast<char*>(HW_DOOR_BINARY)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(HW_DOOR_BINARY, argv.data());
        ::_exit(127);
    }
    ::close(errPipe[1]);
    char buf[4096];
    for (ssize_t n; (n = ::read(errPipe[0], buf, sizeof buf)) > 0;) err.append(buf, static_cast<std::size_t>(n));
    ::close(errPipe[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(DoorProgram, WithNobodyAtTheConsoleAFailureIsExplainedOnStandardError)
{
    rig.writeFile("HEARTWYN.CFG", ConfigFile().text(6));
    std::string err;
    EXPECT_EQ(runWithoutTerminal({"HEARTWYN.CFG"}, rig.dir(), err), 3);
    EXPECT_EQ(err, "heartwynder: reading line 7 of HEARTWYN.CFG: Input past end of file (62)\n");
}

TEST(DoorProgramOptions, HelpAndVersionTouchNoFile)
{
    DoorRig empty;
    for (const char* option : {"--help", "--version"}) {
        std::string err;
        EXPECT_EQ(runWithoutTerminal({option}, empty.dir(), err), 0) << option;
        EXPECT_TRUE(std::filesystem::is_empty(empty.dir())) << option;
    }
    std::string err;
    EXPECT_EQ(runWithoutTerminal({"--frobnicate", "X.CFG"}, empty.dir(), err), 2);
    EXPECT_NE(err.find("unknown option --frobnicate"), std::string::npos);
}

}  // namespace
}  // namespace hw
