// A wait for input with the caller's line behind on its output: the line is handed what
// its host takes before the sysop's terminal is drawn, so that a frame never holds up
// the end of a screen.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace hw {
namespace {

using Log = std::vector<std::string>;

// A line that runs behind: every look hands on what its host takes, a wait the rest.
class BehindLine final : public PortDevice {
public:
    explicit BehindLine(Log& log) : log_(log) {}
    std::uint8_t read(std::uint16_t) override { return 0; }
    void write(std::uint16_t, std::uint8_t) override {}
    void service() override { log_.push_back("line takes what it can"); }
    bool holdsOutput() const override { return true; }
    RoomWait roomWait(int) override { return room; }

    RoomWait room{-1, 60'000'000};  // a host that takes nothing for a minute

private:
    Log& log_;
};

class LoggedWaiter final : public Waiter {
public:
    explicit LoggedWaiter(Log& log) : log_(log) {}
    void waitForInput(int) override { log_.push_back("waits for input"); }
    void waitForInputOrRoom(const RoomWait&, int) override { log_.push_back("waits for input or the host"); }

private:
    Log& log_;
};

class DrawnConsole final : public Console {
public:
    explicit DrawnConsole(Log& log) : log_(log) {}
    std::optional<PcKey> peekKey() override { return std::nullopt; }
    PcKey readKey() override { return {}; }
    void refresh() override
    {
        log_.push_back("terminal drawn");
        held_ = keyComesWithTheDrawing;
    }
    bool holdsKey() const override { return held_; }
    bool headless() const override { return false; }

    // A watcher's key read in while the watchers were brought up to date.
    bool keyComesWithTheDrawing = false;

private:
    Log& log_;
    bool held_ = false;
};

class NoPrograms final : public Processes {
public:
    ProgramRun run(const std::vector<std::string>&, std::chrono::milliseconds) override { return {}; }
    int runShell() override { return 0; }
};

TEST(Idle, TheLineTakesWhatItCanBeforeTheTerminalIsDrawn)
{
    Log log;
    VirtualClock clock;
    LoggedWaiter waiter(log);
    DrawnConsole console(log);
    PortBus ports;
    ports.attach(std::make_unique<BehindLine>(log), 0x3F8, 8, 4);
    NoPrograms processes;
    SilentSpeaker speaker(clock);
    FileLayer files;
    Platform os{clock, console, waiter, ports, processes, speaker, files};

    os.idle(100);
    const Log expected = {"line takes what it can", "terminal drawn", "waits for input or the host",
                          "line takes what it can"};
    EXPECT_EQ(log, expected);
}

// A key the drawing took in is not on any descriptor any more: the wait, which might
// last until the next minute, is not begun.
TEST(Idle, AKeyTakenInWhileDrawingEndsTheIdleAtOnce)
{
    Log log;
    VirtualClock clock;
    LoggedWaiter waiter(log);
    DrawnConsole console(log);
    console.keyComesWithTheDrawing = true;
    PortBus ports;
    ports.attach(std::make_unique<BehindLine>(log), 0x3F8, 8, 4);
    NoPrograms processes;
    SilentSpeaker speaker(clock);
    FileLayer files;
    Platform os{clock, console, waiter, ports, processes, speaker, files};

    os.idle(60'000);
    const Log expected = {"line takes what it can", "terminal drawn"};
    EXPECT_EQ(log, expected);
}

// A caller's line that takes nothing holds up no one else: the sysop's key (or a
// watcher's) ends the wait for its host, and so does room on the line's descriptor.
TEST(Idle, AWaitForAHostThatTakesNothingEndsOnOtherInputOrOnRoom)
{
    int keys[2], line[2];
    ASSERT_EQ(::pipe(keys), 0);
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, line), 0);
    const struct {
        const char* what;
        bool keyTyped;
        bool roomFd;
    } cases[] = {
        {"a key at the sysop's terminal", true, false},
        {"room on the line", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Log log;
        VirtualClock clock;
        PollWaiter waiter;
        waiter.watch([&] { return keys[0]; });
        DrawnConsole console(log);
        PortBus ports;
        auto device = std::make_unique<BehindLine>(log);
        if (c.roomFd) device->room = {line[0], 60'000'000};
        ports.attach(std::move(device), 0x3F8, 8, 4);
        NoPrograms processes;
        SilentSpeaker speaker(clock);
        FileLayer files;
        Platform os{clock, console, waiter, ports, processes, speaker, files};
        if (c.keyTyped) {
            ASSERT_EQ(::write(keys[1], "k", 1), 1);
        }

        const auto before = std::chrono::steady_clock::now();
        os.idle(60'000);
        // A minute's wait that ends before half of it has passed ended on what came.
        EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(30));
        char k;
        if (c.keyTyped) {
            ASSERT_EQ(::read(keys[0], &k, 1), 1);
        }
    }
    for (const int fd : {keys[0], keys[1], line[0], line[1]}) ::close(fd);
}

}  // namespace
}  // namespace hw
