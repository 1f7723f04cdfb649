// The door program itself in a pseudo-terminal: the sysop's status lines and keys as a
// real terminal sends them, and the shell the sysop leaves the door for.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/e2e/pty_session.h"
#include "tests/rig/door_rig.h"
#include "tests/rig/member_fixture.h"

namespace hw::e2e {

using hw::DoorRig;
using hw::seedMember;
namespace {

void writeFile(const std::filesystem::path& p, const std::string& bytes)
{
    std::ofstream(p, std::ios::binary) << bytes;
}

// A door directory (tests/rig) with its member JOHN SMITH, one-line WELCOME and NEWS
// files, and a shell for the sysop: a marker, a line read from the terminal, and out.
class DoorConsole : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig_.writeDoor();
        rig_.writeFile("WELCOME", "{The welcome file\r\n");
        rig_.writeFile("NEWS", "{The news file\r\n");
        writeFile(dir_ / "shell.sh",
                  "#!/bin/sh\necho \"SHELL-MARKER\"\nread line\necho \"SHELL-GOT $line\"\nexit 0\n");
        ::chmod((dir_ / "shell.sh").c_str(), 0755);
        seedMember(rig_);
    }

    // The door started as a BBS would: its standard input and output are not the
    // terminal (the sysop's terminal is its controlling one).
    std::unique_ptr<PtySession> start(int rows = 25, int cols = 80)
    {
        PtyOptions o;
        o.rows = rows;
        o.cols = cols;
        o.argv = {HW_DOOR_BINARY, "HEARTWYN.CFG"};
        o.workDir = dir_.string();
        o.env = {"SHELL=" + (dir_ / "shell.sh").string()};
        devNull_ = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        o.stdinFd = o.stdoutFd = devNull_;
        auto s = std::make_unique<PtySession>(std::move(o));
        ::close(devNull_);
        return s;
    }
    void logOnToTheMenu(PtySession& s)
    {
        ASSERT_TRUE(s.waitForScreen("Password:")) << s.screen().text();
        s.send("SECRET\r");
        ASSERT_TRUE(s.waitForScreen("since your last log-on.")) << s.screen().text();
        s.send(" ");
        ASSERT_TRUE(s.waitForScreen("The welcome file")) << s.screen().text();
        s.send("x");
        ASSERT_TRUE(s.waitForScreen("The news file")) << s.screen().text();
        s.send("x");
        ASSERT_TRUE(s.waitForScreen("Command?")) << s.screen().text();
    }
    bool rowShows(PtySession& s, int row, const std::string& text)
    {
        return s.waitUntil([&](const VtScreen& v) { return v.rowText(row).find(text) != std::string::npos; });
    }
    void quit(PtySession& s)
    {
        s.send("J\r");
        EXPECT_EQ(s.waitForExit(), (ExitStatus{true, 0, 0})) << s.screen().text();
    }

    DoorRig rig_;
    std::filesystem::path dir_ = rig_.dir();
    int devNull_ = -1;
};

TEST_F(DoorConsole, StatusLinesAndSysopKeysThroughTheTerminal)
{
    auto s = start();
    logOnToTheMenu(*s);
    EXPECT_TRUE(rowShows(*s, 24, " 1 (Local) JOHN SMITH")) << s->screen().text();
    EXPECT_TRUE(rowShows(*s, 25, " 12-01-2026  TO = 7    Level = 100    U = 3    D = 4      [End]=Keys"));
    EXPECT_EQ(s->screen().pcAttribute(24, 1), 0x70);
    EXPECT_EQ(s->screen().pcAttribute(25, 80), 0x70);

    struct Press {
        const char* bytes;
        int row;
        const char* shows;
    };
    const Press presses[] = {
        {"\x1b[F", 24, "[F5] = Dos Shell"},       // End
        {"\x1b[H", 24, "(Local) JOHN SMITH"},     // Home
        {"\x1b[6~", 25, "Pwrd : ******"},         // PgDn
        {"\x1bk", 25, "[CF10] = Answer Page"},    // Alt-K
        {"\x1bu", 24, "(Local) JOHN SMITH"},      // Alt-U
        {"\x1bi", 24, "Home : 555-555-1212"},     // Alt-I
        {"\x1bOH", 24, "(Local) JOHN SMITH"},     // Home, application cursor form
    };
    for (const Press& p : presses) {
        s->send(p.bytes);
        EXPECT_TRUE(rowShows(*s, p.row, p.shows)) << "after " << p.bytes + 1 << "\n" << s->screen().text();
    }

    // Up, Alt-= and Down: five minutes more in all, shown when the menu is drawn again.
    s->send("\x1b[A\x1b=\x1b[B?\r");
    EXPECT_TRUE(s->waitForScreen("[0 used, 65 left]")) << s->screen().text();
    quit(*s);
}

// Terminal emulators tend to open at 80 x 24: the call goes on, the last row says what
// is needed, and once the window is large enough the whole screen is there.
TEST_F(DoorConsole, ATerminalTooSmallSaysWhatItNeedsAndTheCallGoesOn)
{
    auto s = start(24, 80);
    EXPECT_TRUE(rowShows(*s, 24, "The screen needs 80 x 25; this terminal is 80 x 24: please enlarge it."))
        << s->screen().text();
    logOnToTheMenu(*s);
    EXPECT_TRUE(rowShows(*s, 24, "this terminal is 80 x 24")) << "the notice stays\n" << s->screen().text();

    s->resize(20, 60);
    EXPECT_TRUE(rowShows(*s, 20, "Needs 80 x 25, is 60 x 20")) << s->screen().text();
    s->resize(25, 80);
    EXPECT_TRUE(rowShows(*s, 25, " 12-01-2026  TO = 7")) << s->screen().text();
    EXPECT_TRUE(rowShows(*s, 24, " 1 (Local) JOHN SMITH")) << s->screen().text();
    EXPECT_FALSE(s->screen().contains("enlarge")) << s->screen().text();
    quit(*s);
}

TEST_F(DoorConsole, TheShellRunsOnTheTerminalAndTheDoorComesBack)
{
    auto s = start();
    logOnToTheMenu(*s);
    for (const char* key : {"\x1b[15~", "\x1b" "d"}) {  // F5, then Alt-D
        const std::size_t from = s->output().size();
        s->send(key);
        // The main screen still shows the first shell's marker: this shell's is the one
        // written since the key.
        ASSERT_TRUE(s->waitForOutput("SHELL-MARKER", e2e::kSafetyTimeout, from)) << s->screen().text();
        EXPECT_FALSE(s->screen().alternateScreen());
        s->send("typed in the shell\r");
        ASSERT_TRUE(s->waitForScreen("I'm Back!")) << s->screen().text();
        EXPECT_TRUE(s->screen().alternateScreen());
        EXPECT_NE(s->output().find("SHELL-GOT typed in the shell", from), std::string::npos);
        EXPECT_TRUE(rowShows(*s, 24, " 1 (Local) JOHN SMITH"));
        EXPECT_NE(s->output().find("Sam Sysop Has Exited To Dos, Please Wait ..."), std::string::npos);
        // The key ended the menu's input as Enter would: the menu says so and asks again.
        ASSERT_TRUE(s->waitForScreen("Can't Fool Me!")) << s->screen().text();
    }
    quit(*s);
}

// The door started from the sysop's interactive shell, as a job of its own; its shell
// puts itself in the terminal's foreground and dies before it can give it back.
TEST_F(DoorConsole, TheDoorTakesTheTerminalBackFromAShellThatDied)
{
    if (::access("/bin/bash", X_OK) != 0) GTEST_SKIP() << "needs /bin/bash";
    writeFile(dir_ / "dying.sh", "#!/bin/bash\nset -m\n/bin/sh -c 'kill -9 $PPID'\n");
    ::chmod((dir_ / "dying.sh").c_str(), 0755);
    PtyOptions o;
    o.argv = {"/bin/bash", "--norc", "--noprofile", "-i"};
    o.workDir = dir_.string();
    o.env = {"SHELL=" + (dir_ / "dying.sh").string(), "PS1=OUTER$ "};
    PtySession s(std::move(o));
    ASSERT_TRUE(s.waitForScreen("OUTER$")) << s.screen().text();
    s.send(std::string(HW_DOOR_BINARY) + " HEARTWYN.CFG; echo DOOR-EXIT=$?\r");
    logOnToTheMenu(s);
    s.send("\x1b[15~");
    ASSERT_TRUE(s.waitForScreen("I'm Back!")) << s.screen().text();
    ASSERT_TRUE(s.waitForScreen("Can't Fool Me!")) << s.screen().text();
    s.send("J\r");
    EXPECT_TRUE(s.waitForScreen("DOOR-EXIT=0")) << s.screen().text();
    s.send("exit\r");
    s.waitForExit();
}

}  // namespace
}  // namespace hw::e2e
