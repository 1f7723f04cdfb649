#include "platform/terminal_console.h"
#include "tests/support/thread_state.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace hw {
namespace {

// Generous: only stops a test that would otherwise hang.
constexpr int kSafetyMs = 10000;

bool sameSettings(const termios& a, const termios& b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
           a.c_cflag == b.c_cflag && std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

// A pseudo-terminal: the console gets a descriptor of its slave side, the test plays
// the terminal on the master side and keeps a slave descriptor of its own to look at
// the settings.
class PtyConsole : public ::testing::Test {
protected:
    void SetUp() override
    {
        winsize ws{};
        ws.ws_row = 25;
        ws.ws_col = 80;
        ASSERT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, &ws), 0);
        ASSERT_EQ(::tcgetattr(slave_, &original_), 0);
        console_ = TerminalConsole::attach(FileHandle(::dup(slave_)));
        ASSERT_TRUE(console_);
    }
    void TearDown() override
    {
        console_.reset();
        ::close(master_);
        ::close(slave_);
    }

    termios current() const
    {
        termios t{};
        ::tcgetattr(slave_, &t);
        return t;
    }

    // What the terminal received, up to and including `until` (or all there was when
    // it does not come).
    std::string readUntil(std::string_view until)
    {
        const auto stop = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSafetyMs);
        while (received_.find(until) == std::string::npos && std::chrono::steady_clock::now() < stop) {
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            char buf[4096];
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n <= 0) break;
            received_.append(buf, static_cast<std::size_t>(n));
        }
        const auto at = received_.find(until);
        std::string got = at == std::string::npos ? received_ : received_.substr(0, at + until.size());
        received_.erase(0, got.size());
        return got;
    }

    void type(std::string_view bytes) { ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }

    std::vector<PcKey> keys(std::size_t count)
    {
        std::vector<PcKey> got;
        const auto stop = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSafetyMs);
        while (got.size() < count && std::chrono::steady_clock::now() < stop) {
            if (console_->peekKey()) {
                got.push_back(console_->readKey());
                continue;
            }
            pollfd p{console_->inputFd(), POLLIN, 0};
            ::poll(&p, 1, 50);
        }
        return got;
    }

    int master_ = -1, slave_ = -1;
    termios original_{};
    std::unique_ptr<TerminalConsole> console_;
    std::string received_;
};

TEST_F(PtyConsole, RawWhileAliveAndRestoredAfter)
{
    const termios raw = current();
    EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(raw.c_iflag & (ICRNL | INLCR | IXON), 0u);
    EXPECT_EQ(raw.c_oflag & OPOST, 0u);
    EXPECT_NE(readUntil("\x1b[?1049h"), "") << "alternate screen";

    console_.reset();
    EXPECT_TRUE(sameSettings(current(), original_));
    EXPECT_TRUE(readUntil("\x1b[?1049l").ends_with("\x1b[?7h\x1b[?1049l"));
}

// The last picture goes to the terminal's main screen, and what the program had for
// standard error (the same terminal here) waits until then, so the picture neither
// garbles it nor wipes it.
TEST_F(PtyConsole, TheLastPictureStaysAndHeldLinesFollowIt)
{
    const int savedStderr = ::dup(2);
    ASSERT_GE(savedStderr, 0);
    ASSERT_EQ(::dup2(slave_, 2), 2);
    console_->teletype().write("\r\nLost Carrier!");
    console_->refresh();
    console_->tellSysop("heartwynder: why it stopped");
    readUntil("\x1b[?25h");

    console_.reset();
    ::dup2(savedStderr, 2);
    ::close(savedStderr);
    const std::string end = readUntil("why it stopped");
    // A line written at once would stand before the main screen comes back.
    const auto left = end.find("\x1b[?1049l");
    ASSERT_NE(left, std::string::npos) << end;
    EXPECT_EQ(end.substr(left + 8), "\r\n\x1b[0;37;40mLost Carrier!\x1b[0m\r\nheartwynder: why it stopped");
}

TEST_F(PtyConsole, KeysTypedAreDecoded)
{
    type("a\r\x1b[21;5~\x1bOP\x03");
    EXPECT_EQ(keys(5), (std::vector<PcKey>{{'a', 0}, {13, 28}, {0, 103}, {0, 59}, {3, 0}}));
    EXPECT_FALSE(console_->peekKey());
    EXPECT_EQ(console_->readKey(), PcKey{});

    type("\x1b");
    EXPECT_EQ(keys(1), (std::vector<PcKey>{PcKey{27, 1}})) << "a lone ESC comes out on its own";
    type("\x1b" "d");
    EXPECT_EQ(keys(1), (std::vector<PcKey>{PcKey{0, 63}}));
}

// While the program works the keyboard is looked at once per interval: right after a
// look none is due, and once the interval has passed by the steady clock one is, however
// the kernel's coarse ticks fall (they are 4 ms apart, twice the interval).
TEST_F(PtyConsole, TheNextLookIsDueOnceTheIntervalHasPassed)
{
    using namespace std::chrono;
    readUntil("\x1b[?1049h");
    for (int round = 0; round < 20; ++round) {
        console_->inputMayBeWaiting();
        const auto looked = steady_clock::now();
        EXPECT_FALSE(console_->peekKey());
        // A test thread held off past the interval here proves nothing either way.
        if (steady_clock::now() - looked < microseconds(TerminalConsole::kLookIntervalUs / 2)) {
            EXPECT_FALSE(console_->keysMayCome()) << "round " << round;
        }
        std::this_thread::sleep_until(looked + microseconds(TerminalConsole::kLookIntervalUs + 200));
        ASSERT_TRUE(console_->keysMayCome()) << "round " << round;
    }
    type("k");
    EXPECT_EQ(keys(1), (std::vector<PcKey>{{'k', 0}}));
}

TEST_F(PtyConsole, RefreshDrawsTheVideoMemory)
{
    console_->teletype().write("\x1b[1;33mHello \x03");
    console_->refresh();
    const std::string first = readUntil("\x1b[?25h");
    EXPECT_NE(first.find("\x1b[0;93;40mHello ♥"), std::string::npos);

    console_->refresh();
    console_->video().setCell(2, 1, Cell{'Q', 0x07});
    console_->refresh();
    EXPECT_EQ(readUntil("\x1b[1;8H"), "\x1b[2;1HQ\x1b[1;8H") << "only the change, nothing for the idle refresh";
}

TEST_F(PtyConsole, SuspendGivesTheTerminalBackAndResumeRedraws)
{
    console_->teletype().write("Hello");
    console_->refresh();
    readUntil("\x1b[?25h");

    console_->suspend();
    EXPECT_TRUE(sameSettings(current(), original_));
    EXPECT_TRUE(readUntil("\x1b[?1049l").ends_with("\x1b[?1049l"));
    console_->refresh();  // nothing while a program has the terminal

    console_->resume();
    EXPECT_EQ(current().c_lflag & ICANON, 0u);
    const std::string redraw = readUntil("\x1b[?25h");
    EXPECT_NE(redraw.find("\x1b[?1049h"), std::string::npos);
    EXPECT_NE(redraw.find("\x1b[2J"), std::string::npos);
    EXPECT_NE(redraw.find("Hello"), std::string::npos);
}

// The terminal's settings are back before the main screen is on its way: a key the
// sysop types as soon as the shell's screen shows is read with them. The terminal's
// output is stopped here (as by Ctrl-S), so the console stops at its first write of the
// hand-over, and the settings are looked at then.
TEST_F(PtyConsole, TheSettingsAreBackBeforeTheMainScreenShows)
{
    console_->refresh();
    readUntil("\x1b[?25h");
    ASSERT_EQ(::tcflow(slave_, TCOOFF), 0);

    std::atomic<pid_t> tid{0};
    std::thread handOver([&] {
        tid = test::threadId();
        console_->suspend();
    });
#ifdef SYS_poll
    EXPECT_TRUE(test::sleepsIn(tid, {SYS_write, SYS_poll, SYS_ppoll})) << "the console never waited for the terminal";
#else
    EXPECT_TRUE(test::sleepsIn(tid, {SYS_write, SYS_ppoll})) << "the console never waited for the terminal";
#endif
    EXPECT_TRUE(sameSettings(current(), original_)) << "still raw while the main screen is on its way";
    ASSERT_EQ(::tcflow(slave_, TCOON), 0);
    EXPECT_TRUE(readUntil("\x1b[?1049l").ends_with("\x1b[?1049l"));
    handOver.join();
    console_->resume();
}

TEST_F(PtyConsole, ResizeRedrawsForTheNewSize)
{
    console_->refresh();
    readUntil("\x1b[?25h");
    winsize ws{};
    ws.ws_row = 10;
    ws.ws_col = 40;
    ASSERT_EQ(::ioctl(master_, TIOCSWINSZ, &ws), 0);
    // The pty is not this process's controlling terminal, so the kernel signals nobody.
    ::raise(SIGWINCH);
    console_->video().setCursor(5, 5);
    console_->refresh();
    const std::string redraw = readUntil("\x1b[5;5H");
    EXPECT_NE(redraw.find("\x1b[2J"), std::string::npos);
    EXPECT_NE(redraw.find("\x1b[10;1H"), std::string::npos);
    EXPECT_EQ(redraw.find("\x1b[11;1H"), std::string::npos);
}

TEST_F(PtyConsole, EmergencyRestoreOutsideTheObject)
{
    readUntil("\x1b[?1049h");
    TerminalConsole::emergencyRestore();
    EXPECT_TRUE(sameSettings(current(), original_));
    EXPECT_TRUE(readUntil("\x1b[?1049l").ends_with("\x1b[?25h\x1b[?7h\x1b[?1049l"));
}

TEST(TerminalConsoleAttach, RefusesWhatIsNotATerminal)
{
    EXPECT_FALSE(TerminalConsole::attach(FileHandle(::open("/dev/null", O_RDWR | O_CLOEXEC))));
    EXPECT_FALSE(TerminalConsole::attach(FileHandle()));
}

}  // namespace
}  // namespace hw
