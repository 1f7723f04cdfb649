#include "platform/waiting.h"

#include <poll.h>

#include <cerrno>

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

void PollWaiter::waitForInput(int maxMs)
{
    std::vector<int> fds;
    for (const auto& source : sources_) fds.push_back(source());
    waitForAnyInput(fds, maxMs);
}

}  // namespace hw
