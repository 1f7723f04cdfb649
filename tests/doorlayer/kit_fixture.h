// A door layer on a virtual clock, for the operations one at a time: a local session
// with a key queue, the video memory and what was written locally.
#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "doorlayer/door_kit.h"
#include "doorlayer/time_limit.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/waiting.h"
#include "tests/rig/door_rig.h"

namespace hw {

class QueueConsole final : public Console {
public:
    QueueConsole()
    {
        teletype().setTap([this](std::string_view b) {
            written.append(b);
            writes.emplace_back(b);
        });
    }
    std::optional<PcKey> peekKey() override
    {
        if (keys.empty()) return std::nullopt;
        return keys.front();
    }
    PcKey readKey() override
    {
        if (keys.empty()) return {};
        PcKey k = keys.front();
        keys.pop_front();
        return k;
    }
    void suspend() override { suspended = true; }
    void resume() override { suspended = false; }
    void bell() override { ++bells; }
    bool headless() const override { return headlessConsole; }
    // A console that looks at its keyboard now and then, as a terminal does: keys typed
    // between looks wait for the next. By default every look finds what was typed.
    bool keysMayCome() override { return !looksNowAndThen || !keys.empty(); }
    void tellSysop(std::string_view line) override { notes.emplace_back(line); }

    std::deque<PcKey> keys;
    std::vector<std::string> notes;  // the lines for the sysop's standard error
    std::string written;
    std::vector<std::string> writes;  // each write to the local screen, as it came
    bool suspended = false;
    bool headlessConsole = false;
    bool looksNowAndThen = false;
    int bells = 0;
};

// Tones noted, and their time passed.
class RecordingSpeaker final : public Speaker {
public:
    explicit RecordingSpeaker(Clock& clock) : clock_(clock) {}
    void tone(int hz, int ms) override
    {
        tones.push_back({hz, ms});
        clock_.sleepFor(ms);
    }
    std::vector<std::pair<int, int>> tones;

private:
    Clock& clock_;
};

struct KitFixture {
    KitFixture()
        : waiter(clock), speaker(clock), platform{clock, console, waiter, ports, processes, speaker, files}, kit(platform)
    {
        kit.session.localMode = 1;
        kit.session.minutesRemaining = 60;
        kit.session.sessionStart = kit.session.lastActivity = secondsOf(clock.now());
        kit.os.console.teletype().setWindow(1, 23);
        kit.os.console.teletype().setHoldToWindow(true);
    }
    void type(const std::string& s)
    {
        for (unsigned char c : s) console.keys.push_back(charKey(c));
    }
    void press(std::uint8_t scanCode) { console.keys.push_back(extendedKey(scanCode)); }

    VirtualClock clock;
    QueueConsole console;
    VirtualWaiter waiter;
    EmptyBus ports;
    RecordingProcesses processes;
    RecordingSpeaker speaker;
    FileLayer files;
    Platform platform;
    DoorKit kit;
};

}  // namespace hw
