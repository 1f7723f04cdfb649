#include "platform/line_pacer.h"

#include <algorithm>
#include <cmath>

namespace hw {

namespace {
constexpr double kBitsPerByte = 10;
// A drop in the far end's pace is believed only over a stretch this long, so that one
// look that comes between two of its reads does not slow a fast caller down.
constexpr std::int64_t kSlowdownSampleUs = 5000;
constexpr double kFastestBytesPerSecond = 4e9;
// The waits of a far end that keeps up.
constexpr std::int64_t kShortWaitUs = 50, kKeepingUpWaitUs = 1000;
}  // namespace

void LinePacer::setSpeed(long bps)
{
    if (bps <= 0) return;
    // The speed is set as the port opens, before anything was sent: what the far end
    // takes is learnt from here on.
    floor_ = static_cast<double>(bps) / kBitsPerByte;
    rate_ = floor_;
}

void LinePacer::wrote(std::size_t n, std::int64_t nowUs)
{
    writtenSince_ += n;
    const auto outUs = static_cast<std::int64_t>(static_cast<double>(n) * 1e6 / floor_);
    busyUntilUs_ = std::max(busyUntilUs_, nowUs) + outUs;
}

std::size_t LinePacer::reckoned(std::int64_t nowUs) const
{
    if (busyUntilUs_ <= nowUs) return 0;
    return static_cast<std::size_t>(std::ceil(static_cast<double>(busyUntilUs_ - nowUs) * floor_ / 1e6));
}

void LinePacer::observe(std::int64_t nowUs, std::size_t hostQueued, bool moreWaiting)
{
    if (!measured_) return;
    const std::int64_t dtUs = nowUs - lastUs_;
    const double before = static_cast<double>(lastQueued_ + writtenSince_);
    const double taken = before - static_cast<double>(hostQueued);
    if (hostQueued == 0) {
        // The far end took everything it was given: it is at least this fast, and when
        // the limit held more back, faster than the door has let it show.
        if (taken <= 0) {  // it was given nothing since the last look
            lastUs_ = nowUs;
            return;
        }
        if (dtUs > 0) rate_ = std::max(rate_, taken * 1e6 / static_cast<double>(dtUs));
        if (moreWaiting) rate_ *= 4;
        keepingUp_ = true;
    } else if (dtUs >= kSlowdownSampleUs) {
        const double sample = std::max(0.0, taken) * 1e6 / static_cast<double>(dtUs);
        rate_ = std::max(floor_, (rate_ + sample) / 2);
        keepingUp_ = false;
    } else {
        return;  // too short a stretch to judge a slower pace by: it goes on counting
    }
    rate_ = std::clamp(rate_, floor_, kFastestBytesPerSecond);
    lastUs_ = nowUs;
    lastQueued_ = hostQueued;
    writtenSince_ = 0;
}

std::size_t LinePacer::limit() const
{
    const double bytes = rate_ * kAheadSeconds;
    return std::clamp(static_cast<std::size_t>(bytes), kLeastAhead, kMostAhead);
}

std::int64_t LinePacer::usToHalf(std::size_t queued, std::int64_t mostUs) const
{
    const std::size_t half = limit() / 2;
    const std::int64_t most = keepingUp_ ? std::min(mostUs, kKeepingUpWaitUs) : mostUs;
    if (queued <= half) return kShortWaitUs;
    const double us = static_cast<double>(queued - half) * 1e6 / rate_;
    return static_cast<std::int64_t>(std::clamp(std::ceil(us), static_cast<double>(kShortWaitUs), static_cast<double>(std::max(most, kShortWaitUs))));
}

}  // namespace hw
