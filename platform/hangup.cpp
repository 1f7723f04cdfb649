#include "platform/hangup.h"

#include <signal.h>

#include <atomic>

namespace hw {

namespace {
// A signal handler reaches nothing but globals.
std::atomic<bool> gHungUp{false};
std::atomic<bool> gInstalled{false};
std::atomic<bool> gInterrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void onHangup(int) { gHungUp.store(true, std::memory_order_relaxed); }
void onInterrupt(int) { gInterrupted.store(true, std::memory_order_relaxed); }
}  // namespace

void catchHangupSignals()
{
    if (gInstalled.exchange(true)) return;
    struct sigaction sa {};
    sa.sa_handler = onHangup;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGHUP, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
    // A caller's socket that closed must end the call, not the process.
    ::signal(SIGPIPE, SIG_IGN);
}

bool hangupSignalled() { return gHungUp.load(std::memory_order_relaxed); }

InterruptWatch::InterruptWatch()
{
    gInterrupted.store(false, std::memory_order_relaxed);
    struct sigaction sa {};
    sa.sa_handler = onInterrupt;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGINT, &sa, &previous_);
}

InterruptWatch::~InterruptWatch() { ::sigaction(SIGINT, &previous_, nullptr); }

bool InterruptWatch::interrupted() const { return gInterrupted.load(std::memory_order_relaxed); }

}  // namespace hw
