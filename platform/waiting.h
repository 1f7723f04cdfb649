// Waiting for input without spinning. Every wait loop of the programs polls; when a
// poll finds nothing the program idles here: a real platform blocks on the input
// descriptors (the local terminal, the caller's line) for up to the given time, a
// virtual one moves its clock on.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/clock.h"
#include "platform/room_wait.h"

namespace hw {

class Waiter {
public:
    virtual ~Waiter() = default;
    virtual void waitForInput(int maxMs) = 0;
    // The same wait, which the room a line waits for ends too.
    virtual void waitForInputOrRoom(const RoomWait& room, int maxMs)
    {
        const std::int64_t ms = room.fd >= 0 ? maxMs : std::min<std::int64_t>(maxMs, (room.us + 999) / 1000);
        waitForInput(static_cast<int>(ms));
    }
};

// Blocks until one of the descriptors (those below 0 are left out) has input or
// `maxMs` pass; a signal ends it early.
void waitForAnyInput(const std::vector<int>& fds, int maxMs);

class PollWaiter final : public Waiter {
public:
    // A source is asked for its descriptor at every wait, so one that goes away (a
    // terminal that hung up answers -1) stops being watched.
    void watch(std::function<int()> source) { sources_.push_back(std::move(source)); }
    void waitForInput(int maxMs) override;
    void waitForInputOrRoom(const RoomWait& room, int maxMs) override;

private:
    void wait(const RoomWait& room, std::int64_t maxUs);
    std::vector<std::function<int()>> sources_;
};

// A wait on the virtual clock, as a real one would go: the clock moves on to the next
// whole second at most, the script acts after each step, and input the script gave ends the wait
// (as a key ends a real one), so a long wait of the program's changes nothing of when the
// script's keys arrive.
class VirtualWaiter final : public Waiter {
public:
    static constexpr int kStepMs = 1000;
    explicit VirtualWaiter(VirtualClock& clock) : clock_(clock) {}
    // Runs after the clock has moved on: the test rig's script acts here.
    void setOnIdle(std::function<void()> f) { onIdle_ = std::move(f); }
    // Whether input is waiting for the program (keys, a caller's bytes, a hang-up).
    void setInputWaiting(std::function<bool()> f) { inputWaiting_ = std::move(f); }
    void waitForInput(int maxMs) override
    {
        const std::int64_t until = clock_.millis() + (maxMs > 0 ? maxMs : 1);
        do {
            // Steps end on the clock's whole seconds, where a door that woke every
            // second woke.
            const std::int64_t now = clock_.millis();
            clock_.advance(std::min<std::int64_t>(until - now, kStepMs - now % kStepMs));
            if (onIdle_) onIdle_();
        } while (clock_.millis() < until && !(inputWaiting_ && inputWaiting_()));
    }

private:
    VirtualClock& clock_;
    std::function<void()> onIdle_;
    std::function<bool()> inputWaiting_;
};

}  // namespace hw
