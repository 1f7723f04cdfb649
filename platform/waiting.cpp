#include "platform/waiting.h"

#include <poll.h>
#include <time.h>

#include <algorithm>
#include <cerrno>

#include "platform/hangup.h"

namespace hw {

void waitForAnyInput(const std::vector<int>& fds, int maxMs)
{
    std::vector<pollfd> p;
    for (const int fd : fds)
        if (fd >= 0) p.push_back({fd, POLLIN, 0});
    // A signal (the BBS hanging up, a resized terminal) ends the wait early; the
    // caller's loop looks at what changed.
    ::poll(p.data(), p.size(), maxMs < 0 ? 0 : maxMs);
}

void PollWaiter::waitForInput(int maxMs) { wait({}, std::int64_t{maxMs} * 1000); }

void PollWaiter::waitForInputOrRoom(const RoomWait& room, int maxMs)
{
    const std::int64_t most = std::int64_t{maxMs} * 1000;
    wait(room, room.fd >= 0 ? most : std::min(most, room.us));
}

void PollWaiter::wait(const RoomWait& room, std::int64_t maxUs)
{
    std::vector<pollfd> p;
    for (const auto& source : sources_)
        if (const int fd = source(); fd >= 0) p.push_back({fd, POLLIN, 0});
    // A wait may last until the next thing due, a minute away: the BBS's hang-up must
    // end it whenever it comes, even just before the wait began.
    const int hangup = hangupWakeFd();
    if (hangup >= 0) p.push_back({hangup, POLLIN, 0});
    if (room.fd >= 0) p.push_back({room.fd, POLLOUT, 0});
    const std::int64_t us = std::max<std::int64_t>(maxUs, 0);
    const timespec t{static_cast<time_t>(us / 1'000'000), static_cast<long>(us % 1'000'000) * 1000};
    // A signal (the BBS hanging up, a resized terminal) ends the wait early; the
    // caller's loop looks at what changed.
    if (::ppoll(p.data(), p.size(), &t, nullptr) <= 0 || hangup < 0) return;
    for (const pollfd& q : p)
        if (q.fd == hangup && q.revents != 0) takeHangupWake();
}

}  // namespace hw
