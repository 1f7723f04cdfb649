// How far a host line may run ahead of its caller: about a tenth of a second of the
// line's own time, counting what the door has queued and what the host still holds.
//
// The line's time comes from the speed its UART is set to (ten bits a byte: start,
// eight data, stop). Where the host tells how much it still holds for the far end (a
// socket's queue, a pipe's contents), the pace at which the far end has been seen to
// take bytes counts too when it is faster: a caller on a fast link gets what it can
// take, a stalled one gets nothing more than the speed allows. Where the host cannot
// tell (a pseudo-terminal says nothing of its queue), what the line has taken is
// reckoned at its speed, as a UART sends it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace hw {

class LinePacer {
public:
    static constexpr double kAheadSeconds = 0.1;
    // Whatever the speed, a FIFO's worth may be ahead.
    static constexpr std::size_t kLeastAhead = 16;
    // However fast the far end, no more than this is queued: about what a Unix socket's
    // own buffer holds, so that on a socket the kernel's wait for room still paces the
    // door, and no more than a caller who presses Ctrl-K on a fast link still receives.
    static constexpr std::size_t kMostAhead = std::size_t(256) << 10;

    // Whether the far end's pace is measured from the host's queue (true) or taken as
    // the speed says (false).
    explicit LinePacer(bool measured) : measured_(measured) {}

    void setSpeed(long bitsPerSecond);
    // `n` bytes were handed to the host at `nowUs`.
    void wrote(std::size_t n, std::int64_t nowUs);
    // The host holds `hostQueued` bytes at `nowUs` (as it says, or 0 when it cannot
    // tell); `moreWaiting` when the door holds more that the limit kept back.
    void observe(std::int64_t nowUs, std::size_t hostQueued, bool moreWaiting);
    // What the host holds by the line's own reckoning: what was written and has not had
    // the time to go out at the line's speed.
    std::size_t reckoned(std::int64_t nowUs) const;
    // The most that may be ahead of the caller now.
    std::size_t limit() const;
    // Microseconds until `queued` bytes fall to half the limit at the line's pace, at
    // most `mostUs`. While the far end has been seen to take everything it was given,
    // its pace may be faster than learnt so far: the wait is short then, so that the
    // pace is learnt in a few looks.
    std::int64_t usToHalf(std::size_t queued, std::int64_t mostUs) const;
    double bytesPerSecond() const { return rate_; }

private:
    bool measured_;
    bool keepingUp_ = false;  // the last look found the host's queue empty
    double floor_ = 3840;  // bytes a second at the speed set (38400 bits a second until told)
    double rate_ = 3840;
    // The line's own reckoning: when what was written will have gone out.
    std::int64_t busyUntilUs_ = 0;
    // The last look at the host's queue, and what was written since.
    std::int64_t lastUs_ = 0;
    std::size_t lastQueued_ = 0;
    std::size_t writtenSince_ = 0;
};

}  // namespace hw
