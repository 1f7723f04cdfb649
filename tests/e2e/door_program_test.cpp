// The built door program, run for real in a pseudo-terminal.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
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
    ASSERT_TRUE(call.waitForScreen("since your last log-on."));
    call.send(" ");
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
    // The last picture stays on the terminal's screen, the farewell and the status lines too.
    EXPECT_TRUE(call.screen().contains("Returning to Testing BBS.")) << call.screen().text();
    EXPECT_TRUE(call.screen().contains(" 1 (Local) JOHN SMITH")) << call.screen().text();
    EXPECT_EQ(rig.readFile("USER.LOG").size(), 2u * 79);
}

// A start-up stop on a terminal that is standard error as well: the door's last picture
// stays on the terminal's screen after it ends, and below it the line that says why.
// (Each stop's words on the screen and on standard error are the rig's; this is the
// real terminal and the real line that cannot be opened.)
TEST_F(DoorProgram, AStartUpStopLeavesItsPictureAndThenSaysWhyOnStandardError)
{
    DropFile drop;
    drop.line(1) = "COM1:";
    rig.writeFile("DOOR.SYS", drop.text());
    PtySession call(door({"--line=/nonexistent/ttyS9", "HEARTWYN.CFG"}));
    EXPECT_EQ(call.waitForExit(), (e2e::ExitStatus{true, 1, 0})) << call.screen().text();
    const auto& screen = call.screen();
    EXPECT_FALSE(screen.alternateScreen());
    const auto shown = screen.find("Could Not Initialize Communications Port");
    const auto said = screen.find("heartwynder: Could Not Initialize Communications Port: COM1: /nonexistent/ttyS9");
    ASSERT_TRUE(shown) << screen.text();
    ASSERT_TRUE(said) << screen.text();
    EXPECT_GT(said->first, shown->first) << screen.text();
    EXPECT_TRUE(screen.contains("No such file or directory")) << screen.text();  // on the row the line runs on to
}

// Runs the program with no terminal at all, as a BBS may; gives the exit code.
// With `holdUntil`, standard input is a caller's line that stays open until every file it
// names exists in `dir` (or ten seconds pass), and then hangs up; without, it is /dev/null.
int runWithoutTerminal(const std::vector<std::string>& args, const std::string& dir, std::string& err,
                       const std::vector<std::string>& holdUntil = {})
{
    int errPipe[2], linePipe[2];
    if (::pipe(errPipe) != 0 || ::pipe(linePipe) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setsid();  // no controlling terminal
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        const int devnull = ::open("/dev/null", O_RDWR);
        ::dup2(holdUntil.empty() ? devnull : linePipe[0], 0);
        ::dup2(devnull, 1);
        ::dup2(errPipe[1], 2);
        ::close(linePipe[0]);
        ::close(linePipe[1]);
        std::vector<char*> argv{const_cast<char*>(HW_DOOR_BINARY)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(HW_DOOR_BINARY, argv.data());
        ::_exit(127);
    }
    ::close(linePipe[0]);
    const auto allThere = [&] {
        for (const std::string& f : holdUntil)
            if (!std::filesystem::exists(dir + "/" + f)) return false;
        return true;
    };
    for (int waited = 0; !allThere() && waited < 1000; ++waited) ::usleep(10'000);
    ::close(linePipe[1]);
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
    EXPECT_EQ(runWithoutTerminal({"-h"}, empty.dir(), err), 0);
    EXPECT_EQ(err, "");
}

// A usage error gives its reason and where to look, not the whole help.
TEST(DoorProgramOptions, AUsageErrorSaysWhatAndWhereToLook)
{
    DoorRig empty;
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--frobnicate", "X.CFG"}, "unknown option --frobnicate"},
        {{"--line=listen:127.0.0.1:65536", "X.CFG"}, "not a line: listen:127.0.0.1:65536"},
        {{"--line=listen:127.0.0.1:99999", "X.CFG"}, "not a line: listen:127.0.0.1:99999"},
        {{"--line=ttyS0", "X.CFG"}, "not a line: ttyS0"},
    };
    for (const auto& [args, reason] : cases) {
        std::string err;
        EXPECT_EQ(runWithoutTerminal(args, empty.dir(), err), 2) << reason;
        EXPECT_EQ(err, "heartwynder: " + reason + "\nTry 'heartwynder --help'\n");
    }
}

TEST(DoorProgramOptions, DataFilesAreMadeForTheOwnerAndGroupUnlessAModeIsGiven)
{
    const mode_t umaskBefore = ::umask(022);
    const struct {
        std::vector<std::string> args;
        mode_t mode;
    } cases[] = {
        {{"--line=stdio", "HEARTWYN.CFG"}, 0640},
        {{"--line=stdio", "--file-mode=0664", "HEARTWYN.CFG"}, 0644},
    };
    for (const auto& c : cases) {
        DoorRig rig;
        DropFile drop;
        drop.line(1) = "COM1:";
        rig.writeDoor({}, drop);
        // The caller's line stays until the call is counted and the caller looked for, then
        // hangs up.
        const std::vector<std::string> files{"USERS.DAT", "USERS.IDX", "MATCH.DAT", "USER.LOG"};
        std::string err;
        EXPECT_EQ(runWithoutTerminal(c.args, rig.dir(), err, files), 4) << err;
        for (const std::string& name : files) {
            struct stat st;
            ASSERT_EQ(::stat((rig.dir() + "/" + name).c_str(), &st), 0) << name;
            EXPECT_EQ(st.st_mode & 0777, c.mode) << name;
        }
    }
    ::umask(umaskBefore);
    DoorRig empty;
    std::string err;
    EXPECT_EQ(runWithoutTerminal({"--file-mode=0778", "X.CFG"}, empty.dir(), err), 2);
    EXPECT_NE(err.find("not a file mode: 0778"), std::string::npos) << err;
}

}  // namespace
}  // namespace hw
