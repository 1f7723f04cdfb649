// A door layer on a virtual clock, for the operations one at a time: a local session
// with a key queue, the video memory and what was written locally.
#pragma once

#include <deque>
#include <string>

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
        teletype().setTap([this](std::string_view b) { written.append(b); });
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
    bool headless() const override { return false; }

    std::deque<PcKey> keys;
    std::string written;
};

struct KitFixture {
    KitFixture() : waiter(clock), speaker(clock), platform{clock, console, waiter, ports, processes, speaker}, kit(platform)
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
    SilentSpeaker speaker;
    Platform platform;
    DoorKit kit;
};

}  // namespace hw
