// The built door program, run for real in a pseudo-terminal.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <poll.h>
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
    const auto said = screen.find("heartwynder: node ");
    ASSERT_TRUE(shown) << screen.text();
    ASSERT_TRUE(said) << screen.text();
    EXPECT_GT(said->first, shown->first) << screen.text();
    // The line is longer than a row: the rows that follow hold the rest of it.
    std::string line;
    for (int row = said->first; row <= screen.rows(); ++row) line += screen.rowText(row);
    EXPECT_NE(line.find("start-up stop: Could Not Initialize Communications Port: COM1: /nonexistent/ttyS9"),
              std::string::npos)
        << screen.text();
    EXPECT_NE(line.find("No such file or directory"), std::string::npos) << screen.text();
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
    EXPECT_EQ(err, "heartwynder: node 1, caller JOHN SMITH, local, 0 min, error 62: reading line 7 of HEARTWYN.CFG: "
                   "Input past end of file, exit 3\n");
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
        {{"X.CFG", "--frobnicate"}, "unrecognized option '--frobnicate'"},
        {{"-x", "X.CFG"}, "invalid option -- 'x'"},
        {{"--line=listen:127.0.0.1:65536", "X.CFG"},
         "--line=listen:127.0.0.1:65536: not a line (stdio, fd:N, a device path or listen:HOST:PORT)"},
        {{"--line=ttyS0", "X.CFG"}, "--line=ttyS0: not a line (stdio, fd:N, a device path or listen:HOST:PORT)"},
        {{"X.CFG", "--node=many"}, "--node=many: not a node number (0 to 32767)"},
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
    EXPECT_NE(err.find("--file-mode=0778: not a file mode"), std::string::npos) << err;
}

// With --syslog the line that closes the call goes to the system's log too. The door runs
// in a mount namespace of its own whose /dev holds only a null device and the test's own
// /dev/log, so the machine's logger (if any) hears nothing; that takes root.
TEST(DoorProgramOptions, SyslogHearsTheLineThatClosesTheCall)
{
    DoorRig rig;
    const std::string dev = rig.dir() + "/dev";
    std::filesystem::create_directory(dev);
    if (::geteuid() != 0 || ::mknod((dev + "/null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "needs root, for a /dev of the test's own";
    const int logger = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = dev + "/log";
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    ASSERT_EQ(::bind(logger, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(dev.c_str(), "/dev", nullptr, MS_BIND, nullptr) != 0)
            ::_exit(125);
        if (::chdir(rig.dir().c_str()) != 0) ::_exit(126);
        const int null = ::open("/dev/null", O_RDWR);
        for (int fd = 0; fd <= 2; ++fd) ::dup2(null, fd);
        ::execl(HW_DOOR_BINARY, HW_DOOR_BINARY, "--syslog", "NOSUCH.CFG", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 125) GTEST_SKIP() << "no mount namespace to be had here";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    pollfd p{logger, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 10'000), 1) << "nothing reached the log";
    char buf[1024];
    const ssize_t n = ::recv(logger, buf, sizeof buf, 0);
    ::close(logger);
    const std::string entry(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
    // <11>: the user facility at level err, for a start-up stop.
    EXPECT_EQ(entry.rfind("<11>", 0), 0u) << entry;
    EXPECT_NE(entry.find(" heartwynder[" + std::to_string(pid) + "]: node ?, caller ?, ?, 0 min, start-up stop: "
                         "the configuration file " + rig.dir() + "/NOSUCH.CFG: No such file or directory, exit 1"),
              std::string::npos)
        << entry;
}

}  // namespace
}  // namespace hw
