// A wait for input with the caller's line behind on its output: the line is handed what
// its host takes before the sysop's terminal is drawn, so that a frame never holds up
// the end of a screen.
#include <gtest/gtest.h>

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
    void sendHeld(int) override { log_.push_back("line waits for its host"); }

private:
    Log& log_;
};

class DrawnConsole final : public Console {
public:
    explicit DrawnConsole(Log& log) : log_(log) {}
    std::optional<PcKey> peekKey() override { return std::nullopt; }
    PcKey readKey() override { return {}; }
    void refresh() override { log_.push_back("terminal drawn"); }
    bool headless() const override { return false; }

private:
    Log& log_;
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
    VirtualWaiter waiter(clock);
    DrawnConsole console(log);
    PortBus ports;
    ports.attach(std::make_unique<BehindLine>(log), 0x3F8, 8, 4);
    NoPrograms processes;
    SilentSpeaker speaker(clock);
    FileLayer files;
    Platform os{clock, console, waiter, ports, processes, speaker, files};

    os.idle(100);
    const Log expected = {"line takes what it can", "terminal drawn", "line waits for its host",
                          "line takes what it can"};
    EXPECT_EQ(log, expected);
}

}  // namespace
}  // namespace hw
