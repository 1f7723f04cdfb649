/*
 * Turns SIGHUP and SIGTERM into a lasting flag and a byte in a pipe, so both code that checks and
 * code that sleeps in a wait learn of them. The flag is never cleared here, while draining the
 * pipe only rearms the wake. SIGINT sets a separate flag, without a wake byte, while a watch
 * lives.
 */
#include "platform/hangup.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace hw {

namespace {
// A signal handler reaches nothing but globals.
std::atomic<bool> gHungUp{false};
std::atomic<bool> gInstalled{false};
std::atomic<bool> gInterrupted{false};
// A lock inside the atomic could deadlock a handler that interrupts its holder.
static_assert(std::atomic<bool>::is_always_lock_free);

// The self-pipe: written by the handler, read by the waits.
std::atomic<int> gWakeRead{-1}, gWakeWrite{-1};

void onHangup(int)
{
    // Set before the wake, so that a woken wait finds the flag already true.
    gHungUp.store(true, std::memory_order_relaxed);
    wakeWaits();
}
void onInterrupt(int) { gInterrupted.store(true, std::memory_order_relaxed); }
}  // namespace

void catchHangupSignals()
{
    if (gInstalled.exchange(true)) return;
    int wake[2];
    // Non-blocking at both ends: a full pipe cannot stall the handler, and an empty one ends the
    // drain loop. If this fails, both descriptors stay -1 and the flag alone works.
    if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) == 0) {
        gWakeRead.store(wake[0]);
        gWakeWrite.store(wake[1]);
    }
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

void wakeWaits()
{
    const int fd = gWakeWrite.load(std::memory_order_relaxed);
    if (fd >= 0) {
        // The handler may run between a failed call and its caller's look at errno.
        const int saved = errno;
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);  // a full pipe is awake already
        errno = saved;
    }
}

int hangupWakeFd() { return gWakeRead.load(std::memory_order_relaxed); }

void takeHangupWake()
{
    const int fd = hangupWakeFd();
    char bytes[64];
    // With 100 bytes waiting, the reads give 64, 36, then -1.
    while (fd >= 0 && ::read(fd, bytes, sizeof bytes) > 0) {
    }
}

InterruptWatch::InterruptWatch()
{
    // Cleared before the handler goes in, so an earlier Ctrl-C is forgotten but a new one is not
    // lost.
    gInterrupted.store(false, std::memory_order_relaxed);
    struct sigaction sa {};
    sa.sa_handler = onInterrupt;
    // The flags stay 0, without SA_RESTART, so Ctrl-C makes a blocking read fail with EINTR.
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGINT, &sa, &previous_);
}

InterruptWatch::~InterruptWatch() { ::sigaction(SIGINT, &previous_, nullptr); }

bool InterruptWatch::interrupted() const { return gInterrupted.load(std::memory_order_relaxed); }

}  // namespace hw
