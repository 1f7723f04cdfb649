// Waiting for input without spinning. Every wait loop of the programs polls; when a
// poll finds nothing the program idles here: a real platform blocks on the input
// descriptors (the local terminal, the caller's line) for up to the given time, a
// virtual one moves its clock on.
#pragma once

#include <functional>
#include <vector>

#include "platform/clock.h"

namespace hw {

class Waiter {
public:
    virtual ~Waiter() = default;
    virtual void waitForInput(int maxMs) = 0;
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

private:
    std::vector<std::function<int()>> sources_;
};

class VirtualWaiter final : public Waiter {
public:
    explicit VirtualWaiter(VirtualClock& clock) : clock_(clock) {}
    // Runs after the clock has moved on: the test rig's script acts here.
    void setOnIdle(std::function<void()> f) { onIdle_ = std::move(f); }
    void waitForInput(int maxMs) override
    {
        clock_.advance(maxMs > 0 ? maxMs : 1);
        if (onIdle_) onIdle_();
    }

private:
    VirtualClock& clock_;
    std::function<void()> onIdle_;
};

}  // namespace hw
