#include "platform/terminal_console.h"
#include "platform/raw_mode.h"
#include "platform/hangup.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>

namespace hw {

namespace {

// A signal handler reaches nothing but globals. The resize handler only counts; each
// console compares the count with the one it last saw.
std::atomic<unsigned> gResizes{0};
static_assert(std::atomic<unsigned>::is_always_lock_free);

// What emergencyRestore() needs, published while a console holds its terminal, since
// a fatal-signal handler cannot reach the console object.
std::atomic<int> gEmergencyFd{-1};
static_assert(std::atomic<int>::is_always_lock_free);
termios gEmergencyTermios;

void onResize(int)
{
    gResizes.fetch_add(1, std::memory_order_relaxed);
    wakeWaits();  // one that lands just before a long quiet wait must not wait for it
}

constexpr std::string_view kEnterScreen = "\x1b[?1049h";
// Colours reset, cursor shown, autowrap back on, main screen back.
constexpr std::string_view kLeaveScreen = "\x1b[0m\x1b[?25h\x1b[?7h\x1b[?1049l";

std::int64_t nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t nowUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

std::unique_ptr<TerminalConsole> TerminalConsole::attach(FileHandle terminal, Start start)
{
    termios saved;
    if (!terminal || !::isatty(terminal.get()) || ::tcgetattr(terminal.get(), &saved) != 0)
        return nullptr;
    return std::make_unique<TerminalConsole>(Key{}, std::move(terminal), saved, start);
}

TerminalConsole::TerminalConsole(Key, FileHandle terminal, const termios& saved, Start start)
    : fd_(std::move(terminal)), saved_(saved)
{
    struct sigaction sa {};
    sa.sa_handler = onResize;
    sigemptyset(&sa.sa_mask);
    // Restarted reads and writes keep the rest of the program unaware of resizes;
    // poll is never restarted, so a waiting program wakes and redraws.
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGWINCH, &sa, &previousWinch_);
    seenResizes_ = gResizes.load(std::memory_order_relaxed);
    if (start == Start::Now) enter();
    else pendingStart_ = true;
}

bool TerminalConsole::started()
{
    if (pendingStart_ && !released_) {
        pendingStart_ = false;
        enter();
    }
    return !released_;
}

void TerminalConsole::release()
{
    if (active_) leave();
    released_ = true;
    pendingStart_ = false;
    teletype().setUnseen(true);
}

TerminalConsole::~TerminalConsole()
{
    if (active_) leave(Picture::Keep);
    ::sigaction(SIGWINCH, &previousWinch_, nullptr);
    writeHeldNotes();
}

void TerminalConsole::tellSysop(std::string_view line)
{
    // Until the console gives the terminal back (or a terminal it never drew on turns
    // out to be the caller's), a terminal on standard error may be the one it draws on.
    if (!released_ && !broken_ && ::isatty(2)) heldNotes_.emplace_back(line);
    else Console::tellSysop(line);
}

void TerminalConsole::writeHeldNotes()
{
    for (const std::string& line : heldNotes_) Console::tellSysop(line);
    heldNotes_.clear();
}

void TerminalConsole::enter()
{
    const termios raw = rawMode(saved_, 0);
    ::tcsetattr(fd_.get(), TCSANOW, &raw);
    gEmergencyTermios = saved_;
    gEmergencyFd.store(fd_.get());
    active_ = true;
    writeAll(kEnterScreen);
    querySize();
    renderer_.invalidate();
}

void TerminalConsole::leave(Picture picture)
{
    // The last picture goes out as drawn, before the settings (and their output
    // translation) are back.
    if (picture == Picture::Keep) writeAll(std::string(kLeaveScreen) + TerminalRenderer::printout(video()));
    int mine = fd_.get();
    gEmergencyFd.compare_exchange_strong(mine, -1);
    // For a program that takes the terminal over (the sysop's shell), the terminal's own
    // settings go back before its main screen does: the sysop types the moment the
    // shell's screen shows, and a key that came while the raw mode was still on would
    // reach the shell unechoed, its Enter a bare CR that ends no line.
    // TCSANOW: waiting for the output to drain could hang on a terminal nobody reads.
    ::tcsetattr(fd_.get(), TCSANOW, &saved_);
    if (picture == Picture::Drop) writeAll(kLeaveScreen);
    active_ = false;
    decoder_.flush();
}

void TerminalConsole::emergencyRestore() noexcept
{
    const int fd = gEmergencyFd.exchange(-1);
    if (fd < 0) return;
    const ssize_t ignored = ::write(fd, kLeaveScreen.data(), kLeaveScreen.size());
    (void)ignored;
    ::tcsetattr(fd, TCSANOW, &gEmergencyTermios);
}

void TerminalConsole::suspend()
{
    if (!active_) return;
    wasForeground_ = ::tcgetpgrp(fd_.get()) == ::getpgrp();
    leave();
    // The sysop is at the terminal now: what the program had to say comes first.
    writeHeldNotes();
}

void TerminalConsole::resume()
{
    if (active_ || broken_ || released_ || pendingStart_) return;
    reclaimForeground();
    enter();
    refresh();
}

// A shell with job control makes its own process group the terminal's foreground and
// gives it back when it exits; one that was killed cannot. A door left in the
// background would be stopped by its next write to the terminal, so it takes the
// foreground back itself (with SIGTTOU held off, which that very call raises) when it
// had it before.
void TerminalConsole::reclaimForeground()
{
    if (!wasForeground_) return;
    const pid_t foreground = ::tcgetpgrp(fd_.get());
    if (foreground < 0 || foreground == ::getpgrp()) return;
    sigset_t ttou, previous;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    ::sigprocmask(SIG_BLOCK, &ttou, &previous);
    ::tcsetpgrp(fd_.get(), ::getpgrp());
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
}

void TerminalConsole::querySize()
{
    winsize ws{};
    if (::ioctl(fd_.get(), TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
        renderer_.resize(ws.ws_row, ws.ws_col);
    else
        renderer_.resize(kScreenRows, kScreenCols);  // a terminal that does not say: assume the PC's
}

void TerminalConsole::refresh()
{
    if (!started() || !active_ || broken_) return;
    const unsigned resizes = gResizes.load(std::memory_order_relaxed);
    if (resizes != seenResizes_) {
        seenResizes_ = resizes;
        querySize();
        // Terminals reflow or clear their contents on a resize: draw everything.
        renderer_.invalidate();
    }
    const std::string out = renderer_.frame(video());
    if (!out.empty()) writeAll(out);
}

void TerminalConsole::bell()
{
    if (started() && active_ && !broken_) writeAll("\a");
}

void TerminalConsole::writeAll(std::string_view bytes)
{
    while (!bytes.empty() && !broken_) {
        const ssize_t n = ::write(fd_.get(), bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EAGAIN) {
            pollfd p{fd_.get(), POLLOUT, 0};
            ::poll(&p, 1, 100);
        } else if (!(n < 0 && errno == EINTR)) {
            broken_ = true;
        }
    }
}

void TerminalConsole::readAvailable()
{
    char buf[512];
    while (!broken_) {
        pollfd p{fd_.get(), POLLIN, 0};
        const int ready = ::poll(&p, 1, 0);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return;
        if (!(p.revents & POLLIN)) {
            broken_ = (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
            return;
        }
        const ssize_t n = ::read(fd_.get(), buf, sizeof buf);
        if (n > 0) {
            decoder_.feed(std::string_view(buf, static_cast<std::size_t>(n)), nowMs());
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            return;
        } else {
            // Readable yet nothing to read, or an I/O error: the terminal hung up.
            broken_ = true;
        }
    }
}

void TerminalConsole::pump()
{
    if (!active_ || broken_) return;
    readAvailable();
    while (const auto due = decoder_.deadline()) {
        if (broken_) break;
        const std::int64_t wait = *due - nowMs();
        if (wait > 0) {
            pollfd p{fd_.get(), POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(wait)) > 0) {
                readAvailable();
                continue;
            }
        }
        decoder_.tick(nowMs());
    }
    if (broken_) decoder_.flush();
}

// The steady clock, not the coarse one: the coarse clock moves in the kernel's ticks (4 ms
// here), which spaced the looks twice as far apart as meant and kept a sysop's Ctrl-K
// waiting up to a tick for its look. A read costs some 30 ns, far less than the piece
// of a screen sent between two reads.
bool TerminalConsole::lookIsDue() const { return lookNow_ || nowUs() - lastLookUs_ >= kLookIntervalUs; }

bool TerminalConsole::lookDue()
{
    if (!lookIsDue()) return false;
    lookNow_ = false;
    lastLookUs_ = nowUs();
    return true;
}

bool TerminalConsole::keysMayCome()
{
    // A console that never started finds no key.
    if (!started()) return false;
    return decoder_.hasKey() || decoder_.deadline().has_value() || lookIsDue();
}

std::optional<PcKey> TerminalConsole::peekKey()
{
    if (!started()) return std::nullopt;
    // A key half decoded (a lone ESC) has its own deadline, which pump() keeps.
    if (!decoder_.hasKey() && (decoder_.deadline() || lookDue())) pump();
    const auto k = decoder_.peek();
    return k ? std::optional(withCapsLock(*k, capsLock())) : std::nullopt;
}

PcKey TerminalConsole::readKey()
{
    if (!started()) return PcKey{};
    if (!decoder_.hasKey()) pump();
    return withCapsLock(decoder_.next().value_or(PcKey{}), capsLock());
}

}  // namespace hw
