/*
 * Runs short shell scripts, and one path that does not exist, through PtySession and checks what
 * comes back: screen text, raw output, exit status, environment and the end of the process. Most
 * tests build their options with shell(). Where a script reads a key, the test first waits for the
 * text printed just before, so that typing and reading stay in step. The tests share no state, and
 * each session ends inside its own test.
 */
#include "tests/e2e/pty_session.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <stdexcept>

namespace hw::e2e {
namespace {

PtyOptions shell(std::string script)
{
    PtyOptions o;
    o.argv = {"/bin/sh", "-c", std::move(script)};
    return o;
}

TEST(PtySession, ShowsOutputTakesKeysAndGivesTheExitCode)
{
    PtySession s(shell("printf 'ready\\n'; read line; printf 'got %s\\n' \"$line\"; exit 3"));
    ASSERT_TRUE(s.waitForScreen("ready")) << s.screen().text();
    // Enter is a carriage return; the terminal turns it into the newline `read` needs, and turns
    // the script's \n into \r\n.
    s.send("abc\r");
    EXPECT_TRUE(s.waitForScreen("got abc")) << s.screen().text();
    EXPECT_EQ(s.waitForExit(), (ExitStatus{true, 3, 0}));
    EXPECT_NE(s.output().find("got abc\r\n"), std::string::npos);
}

TEST(PtySession, TerminalStaysThePtyWhenStdioIsElsewhere)
{
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    // `read x` meets end of file on /dev/null at once, so x stays empty.
    PtyOptions o = shell("echo to-stdout; read x; echo \"stdin:$x\"; echo on-tty > /dev/tty; "
                         "read y < /dev/tty; echo \"key:$y\" > /dev/tty");
    o.stdinFd = devNull;
    o.stdoutFd = pipeFds[1];
    PtySession s(std::move(o));
    ::close(pipeFds[1]);
    ::close(devNull);

    ASSERT_TRUE(s.waitForScreen("on-tty")) << s.screen().text();
    s.send("k\r");
    EXPECT_TRUE(s.waitForScreen("key:k")) << s.screen().text();
    ASSERT_TRUE(s.waitForExit());
    EXPECT_FALSE(s.screen().contains("to-stdout"));

    std::string piped;
    char buf[256];
    // The loop ends only when no write end is open, hence the close of pipeFds[1] after the start.
    for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) piped.append(buf, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    EXPECT_EQ(piped, "to-stdout\nstdin:\n");
}

TEST(PtySession, ProgramGetsItsEnvironmentDirectoryAndSize)
{
    PtyOptions o = shell("echo \"[$HW_E2E_VALUE $(pwd) $TERM $(stty size)]\"");
    o.env = {"HW_E2E_VALUE=42"};
    o.workDir = "/";
    o.rows = 10;
    o.cols = 40;
    PtySession s(std::move(o));
    EXPECT_TRUE(s.waitForScreen("[42 / xterm 10 40]")) << s.screen().text();
    EXPECT_EQ(s.screen().rows(), 10);
}

TEST(PtySession, SignalEndIsReported)
{
    PtySession s(shell("kill -TERM $$"));
    EXPECT_EQ(s.waitForExit(), (ExitStatus{false, -1, SIGTERM}));
}

TEST(PtySession, ProgramThatCannotStartThrows)
{
    PtyOptions o;
    o.argv = {"/nonexistent/heartwynder"};
    EXPECT_THROW(PtySession{o}, std::runtime_error);
}

TEST(PtySession, DestructionKillsARunningProgram)
{
    pid_t pid;
    {
        PtySession s(shell("echo started; sleep 60"));
        ASSERT_TRUE(s.waitForScreen("started"));
        pid = s.pid();
        EXPECT_TRUE(s.running());
    }
    // Signal 0 only asks whether the process exists; a killed but unreaped one would still be
    // found.
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

TEST(PtySession, WaitEndsWhenTheProgramClosesTheTerminal)
{
    PtySession s(shell("echo bye"));
    EXPECT_FALSE(s.waitForScreen("never shown"));
    EXPECT_TRUE(s.screen().contains("bye"));
}

}  // namespace
}  // namespace hw::e2e
