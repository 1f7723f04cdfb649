// The built HWCVT run for real in a terminal of its own: it draws on the local console,
// gives the terminal back, and tells the outcome on the terminal or standard error.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/convert/old_club_fixture.h"
#include "tests/e2e/pty_session.h"

namespace hw::test {
namespace {

using e2e::PtyOptions;
using e2e::PtySession;

// The sequences that switch a terminal to its alternate screen and back; their places in the
// output show when the program held the screen.
constexpr std::string_view kEnterScreen = "\x1b[?1049h", kLeaveScreen = "\x1b[?1049l";

struct ProgramRun {
    // Stays -1 when the pipe cannot be made or no normal exit is reported, so a test expecting 0,
    // 1 or 2 fails.
    int code = -1;
    std::string terminal;  // all the program wrote to its terminal
    std::string errors;    // its standard error
};

ProgramRun runHwcvt(const std::vector<std::string>& args, const std::string& dir)
{
    int errPipe[2];
    // Close-on-exec keeps stray copies of the pipe's ends out of the program run.
    if (::pipe2(errPipe, O_CLOEXEC) != 0) return {};
    PtyOptions o;
    o.argv = {HW_HWCVT_BINARY};
    o.argv.insert(o.argv.end(), args.begin(), args.end());
    o.workDir = dir;
    o.stderrFd = errPipe[1];
    ProgramRun run;
    {
        // The write end is closed here once the session is built: while this process held it, the
        // read loop below would never meet the end of the file.
        PtySession s(std::move(o));
        ::close(errPipe[1]);
        const auto status = s.waitForExit();
        if (status && status->exited) run.code = status->code;
        run.terminal = s.output();
    }
    char buf[4096];
    for (ssize_t n; (n = ::read(errPipe[0], buf, sizeof buf)) > 0;) run.errors.append(buf, static_cast<std::size_t>(n));
    ::close(errPipe[0]);
    return run;
}

TEST(HwcvtProgram, ConvertsOnTheConsoleAndTellsTheOutcomeAfterwards)
{
    ConvertDir d;
    d.putClub();
    const ProgramRun run = runHwcvt({}, d.path());
    ASSERT_EQ(run.code, 0) << run.errors;
    // The first "DONE!" should be the one on the screen, the longer text the outcome told after
    // it. Were the screen's missing, both searches would find the outcome, and done < left would
    // fail.
    const auto entered = run.terminal.find(kEnterScreen), done = run.terminal.find("DONE!"),
               left = run.terminal.rfind(kLeaveScreen), told = run.terminal.find("DONE! 3 member records");
    ASSERT_NE(entered, std::string::npos);
    EXPECT_NE(run.terminal.find("REAL USER NAME:"), std::string::npos);
    EXPECT_NE(run.terminal.find("Converting MSGS.IDX File..."), std::string::npos);
    EXPECT_LT(entered, done);
    EXPECT_LT(done, left);
    EXPECT_LT(left, told);
    EXPECT_EQ(d.bytes("USERS.IDX"), convertedClub().at("USERS.IDX"));
}

// Refused before its first screen, it never takes the terminal over.
TEST(HwcvtProgram, ARefusalGoesToStandardErrorWithExitCodeOne)
{
    ConvertDir d;
    OldClubFiles club;
    // No dash, so no record number. The first message is record 2, since the header is record 1.
    club.messages[0].to = "NOBODY";
    d.putClub(club);
    const ProgramRun run = runHwcvt({}, d.path());
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.errors,
              "HWCVT: MSGS.IDX record 2: the recipient \"NOBODY\" carries no record number after a dash. Nothing "
              "was changed.\n");
    EXPECT_EQ(run.terminal, "");
}

TEST(HwcvtProgram, HelpVersionAndArgumentsTouchNoFile)
{
    ConvertDir d;
    d.putClub();
    const auto before = d.snapshot();
    // The terminal turns each newline into "\r\n"; the text from the standard error pipe keeps a
    // bare "\n".
    EXPECT_EQ(runHwcvt({"--version"}, d.path()).terminal, "HWCVT 2.2\r\n");
    const ProgramRun help = runHwcvt({"--help"}, d.path());
    EXPECT_EQ(help.code, 0);
    EXPECT_EQ(help.terminal.rfind("Usage: HWCVT [OPTION]...\r\n", 0), 0u);
    const ProgramRun extra = runHwcvt({"USERS.DAT"}, d.path());
    EXPECT_EQ(extra.code, 2);
    EXPECT_EQ(extra.errors, "HWCVT: extra operand 'USERS.DAT'\nTry 'HWCVT --help'\n");
    // Names and bytes are both compared, so an added file would show too.
    EXPECT_EQ(d.snapshot(), before);
}

}  // namespace
}  // namespace hw::test
