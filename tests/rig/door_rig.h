// The test rig: whole calls run in-process on a virtual clock, in a door directory made
// in a temporary folder, with a scripted local keyboard and a scripted caller on the
// serial line of whatever COM port DOOR.SYS names. A script reads like a call:
//
//     rig.expect("Command? ").send("G\r").idle(3).expect("Expert Mode On");
//     EXPECT_EQ(rig.run(), 0);
//
//     drop.line(1) = "COM1:";  // a remote caller
//     rig.expectCaller("Command? ").callerSend("G").hangUp();
//     EXPECT_EQ(rig.run(), 4);
//
// When the door polls and nothing is due, virtual time moves on, so a four-minute
// timeout takes microseconds; a script that stalls fails with what it waited for and
// the screen as it stood.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/line.h"
#include "platform/platform.h"
#include "platform/waiting.h"
#include "tests/rig/door_files.h"

namespace hw {

struct DoorContext;

// Thrown when a script can go no further; it passes through the door's own handlers.
struct RigStall {
    std::string what;
};

class ScriptConsole;
class ScriptLine;

// Programs the door runs are noted, and stand-ins decide what each run does: by default
// nothing, with exit code 0. A stand-in may write the files a program would, run a real
// program on the host, or play one that hangs (advancing the virtual clock by the limit
// and answering TimedOut).
class RecordingProcesses final : public Processes {
public:
    using Program = std::function<ProgramRun(const std::vector<std::string>& argv, std::chrono::milliseconds limit)>;
    ProgramRun run(const std::vector<std::string>& argv, std::chrono::milliseconds limit) override
    {
        runs.push_back(argv);
        limits.push_back(limit);
        return program ? program(argv, limit) : ProgramRun{};
    }
    bool start(const std::vector<std::string>& argv, std::chrono::milliseconds limit) override
    {
        started.push_back(argv);
        limits.push_back(limit);
        return true;
    }
    int runShell() override
    {
        ++shells;
        if (duringShell) duringShell();
        return 0;
    }
    std::vector<std::vector<std::string>> runs;
    std::vector<std::vector<std::string>> started;  // left to run by themselves
    std::vector<std::chrono::milliseconds> limits;
    Program program;
    int shells = 0;
    std::function<void()> duringShell;  // what the sysop does in the shell
};

class DoorRig {
public:
    // A new temporary door directory, or an existing one (for several processes).
    DoorRig();
    explicit DoorRig(std::string existingDir);
    ~DoorRig();
    DoorRig(const DoorRig&) = delete;
    DoorRig& operator=(const DoorRig&) = delete;

    const std::string& dir() const { return dir_; }
    void writeFile(const std::string& name, const std::string& bytes);
    std::string readFile(const std::string& name) const;
    bool fileExists(const std::string& name) const;
    // Writes HEARTWYN.CFG and DOOR.SYS.
    void writeDoor(const ConfigFile& config = {}, const DropFile& drop = {});

    // The script.
    DoorRig& expect(std::string text);   // in what the door shows, after the last match
    DoorRig& send(std::string keys);     // typed at the local keyboard
    DoorRig& key(unsigned char scanCode);  // an extended key (F5, Home ...)
    DoorRig& idle(int seconds);          // nothing happens for that long
    DoorRig& expectRow(int row, std::string text);  // a screen row starts with text, now
    // Shown anywhere on the screen, now or later: for programs that write the video memory
    // straight (the maintenance utility's pictures), whose text no transcript holds.
    DoorRig& expectScreen(std::string text);
    // Something the test does at this point of the script, between the program's polls
    // (another program's change of a file, say).
    DoorRig& act(std::function<void()> action);
    // Waits until the program has taken every key sent so far and polls again: what the
    // keys did is on the screen then.
    DoorRig& settle();
    // The caller's side of the serial line.
    DoorRig& callerSend(std::string bytes);      // arrives from the caller
    DoorRig& expectCaller(std::string text);     // in what the caller received, after the last match
    DoorRig& hangUp();                           // the caller's carrier drops

    // Runs one call; returns the exit code. A stalled script or a row that does not match
    // is reported as a test failure with the screen.
    int run(const std::string& configArgument = "HEARTWYN.CFG");
    // The same, but the DoorContext is given back for looking at afterwards.
    int run(const std::string& configArgument, std::unique_ptr<DoorContext>& keep);
    // Runs another program's entry (the maintenance utility's) on the rig's platform, in the
    // door directory, with the same script; returns its exit code.
    int runProgram(const std::function<int(Platform&)>& entry);

    // What the last call showed.
    const std::string& transcript() const { return transcript_; }
    // Every byte the caller received in the last call.
    const std::string& callerTranscript() const { return callerTranscript_; }
    // Whether a serial port named in DOOR.SYS has a UART behind it (it has by default);
    // without one the port's addresses read FFh.
    void setPortFitted(bool on) { portFitted_ = on; }
    // A filter the scripted line is wrapped in (telnet, UTF-8), as a host line would be.
    void setLineFilter(std::function<std::unique_ptr<Line>(std::unique_ptr<Line>)> f) { lineFilter_ = std::move(f); }
    // The port the last call fitted, as the door asked for it; comNumber 0 when none.
    const SerialRequest& fittedPort() const { return fittedPort_; }
    std::string screenRow(int row) const;
    std::string screen() const;  // all 25 rows, for failure messages
    VideoMemory& video();
    VirtualClock& clock() { return clock_; }
    RecordingProcesses& processes() { return processes_; }
    // The file layer the rig's programs run on: its fault plan and the mode of new files.
    FileLayer& files() { return files_; }
    // The next calls run with nobody at the local console.
    void setHeadless(bool on) { headless_ = on; }
    // Runs at every bringing up to date of the terminal (what the sysop sees then is the
    // video memory): for screens that must be drawn, not only written.
    void onRefresh(std::function<void()> f) { onRefresh_ = std::move(f); }
    // The caller's line as one that must be looked at every second (a serial device's
    // DCD), so that a quiet door wakes every second; otherwise it wakes when it is due.
    void lineLooksEverySecond(bool on) { lineLooksEverySecond_ = on; }
    // The lines the last call had for the sysop's standard error (without the newline).
    const std::vector<std::string>& sysopNotes() const { return sysopNotes_; }
    // The line that closed the last call in the log, which the program's main tells.
    const std::string& callLine() const { return callLine_; }
    // The line the last call told at start-up of what it found (the drop file, the line,
    // the character set); sysopNotes() holds the others.
    const std::string& callFound() const { return callFound_; }
    int stalledSteps() const;

private:
    friend class ScriptConsole;
    friend class ScriptLine;
    struct Step {
        enum Kind { Expect, Keys, Idle, Row, Screen, Act, Settle, CallerBytes, CallerExpect, HangUp } kind;
        std::string text;
        std::vector<PcKey> keys;
        long long ms = 0;
        int row = 0;
        std::function<void()> action = {};
    };
    void pump();
    // What a real wait would wake for: a key, the caller's bytes, the caller hanging up.
    bool inputWaiting() const { return !keys_.empty() || !callerInput_.empty() || hungUp_; }
    void checkRow(const Step& s);
    bool screenShows(const std::string& text) const;
    void fail(const std::string& what);

    std::string dir_;
    bool ownsDir_;
    std::string previousDir_;
    VirtualClock clock_;
    std::unique_ptr<ScriptConsole> console_;
    VirtualWaiter waiter_;
    std::unique_ptr<PortBus> ports_;
    RecordingProcesses processes_;
    SilentSpeaker speaker_{clock_};
    FileLayer files_;
    std::unique_ptr<Platform> platform_;

    std::vector<Step> steps_;
    std::size_t next_ = 0;
    std::size_t cursor_ = 0;  // transcript position after the last expect
    std::optional<long long> stallSince_;
    std::optional<long long> idleUntil_;
    std::string transcript_;
    bool headless_ = false;
    std::deque<PcKey> keys_;
    std::vector<std::string> rowFailures_;
    std::vector<std::string> sysopNotes_;
    std::string callLine_;
    std::string callFound_;
    std::function<void()> onRefresh_;

    std::string callerTranscript_;
    std::size_t callerCursor_ = 0;
    std::string callerInput_;  // sent by the caller, not yet taken by the UART
    bool hungUp_ = false;
    bool lineLooksEverySecond_ = false;
    bool portFitted_ = true;
    SerialRequest fittedPort_;
    std::function<std::unique_ptr<Line>(std::unique_ptr<Line>)> lineFilter_;
};

}  // namespace hw
