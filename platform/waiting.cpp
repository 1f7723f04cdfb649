#include "platform/waiting.h"

#include <poll.h>

#include <cerrno>

#include "platform/hangup.h"

namespace hw {

namespace {

// Polls the descriptors (those below 0 left out); true when `marked` was among the
// readable ones.
bool pollAny(const std::vector<int>& fds, int maxMs, int marked)
{
    std::vector<pollfd> p;
    for (const int fd : fds)
        if (fd >= 0) p.push_back({fd, POLLIN, 0});
    // A signal (the BBS hanging up, a resized terminal) ends the wait early; the
    // caller's loop looks at what changed.
    if (::poll(p.data(), p.size(), maxMs < 0 ? 0 : maxMs) <= 0 || marked < 0) return false;
    for (const pollfd& q : p)
        if (q.fd == marked && q.revents != 0) return true;
    return false;
}

}  // namespace

void waitForAnyInput(const std::vector<int>& fds, int maxMs) { pollAny(fds, maxMs, -1); }

void PollWaiter::waitForInput(int maxMs)
{
    std::vector<int> fds;
    for (const auto& source : sources_) fds.push_back(source());
    // A wait may last until the next thing due, a minute away: the BBS's hang-up must
    // end it whenever it comes, even just before the wait began.
    const int hangup = hangupWakeFd();
    fds.push_back(hangup);
    if (pollAny(fds, maxMs, hangup)) takeHangupWake();
}

}  // namespace hw
