// The door layer's output path alone, in this process: a screen's bytes through the
// serial driver, the UART and the socket line to a caller on a Unix socket, against the
// same bytes written straight into the same kind of socket, 128 KiB at a time, in the
// same run. A run ends when the caller's end has received every byte; runs alternate
// and figures are medians. It shows where output's time goes without a process around
// it; line_speed measures what a caller of the real door gets.
//
// - COMSENDSTR: the whole screen in one call, as the driver's block write.
// - PUTRAW a line at a time: the local window's teletype gets every character too
//   (headless: nobody draws it), as the door shows a screen.
// - cat into the socket, its start-up (cat of a one-byte file) subtracted: the
//   plain writer as a process, beside the in-process write.
//
// Usage: remote_output_bench [--smoke] [--runs N]   (default 21 runs; --smoke: one run)
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "bench/bench_support.h"
#include "doorlayer/door_kit.h"
#include "doorlayer/drain_line.h"
#include "doorlayer/output.h"
#include "doorlayer/serial_driver.h"
#include "doorlayer/time_limit.h"
#include "platform/descriptor_line.h"
#include "platform/host_processes.h"
#include "platform/speaker.h"
#include "platform/uart.h"
#include "platform/waiting.h"

namespace hw::bench {
namespace {

// A screen of the door's kind: colour codes, cursor positions, box drawing and text.
std::string screenBytes(std::size_t size)
{
    static const std::string line =
        "\x1b[0;1;31m\x03\x03\x1b[0;1;37m> \x1b[0;36mSome member text for the screen, \xcd\xcd\xcd\xcd\xba "
        "\x1b[12;40H\x1b[K\r\n";
    std::string s;
    while (s.size() < size) s += line;
    s.resize(size);
    return s;
}

// The caller's end: a thread that reads everything, and a wait until `n` bytes came.
class Receiver {
public:
    explicit Receiver(int fd) : fd_(fd), thread_([this] { run(); }) {}
    ~Receiver()
    {
        ::shutdown(fd_, SHUT_RDWR);
        thread_.join();
    }
    void expect(std::size_t n)
    {
        std::lock_guard l(m_);
        got_ = 0;
        want_ = n;
    }
    void wait()
    {
        std::unique_lock l(m_);
        if (!cv_.wait_for(l, std::chrono::milliseconds(static_cast<int>(kStepTimeoutMs)), [this] { return got_ >= want_ || closed_; }) || got_ < want_)
            throw BenchFailure("the caller's end did not receive every byte");
    }

private:
    void run()
    {
        static char buf[1 << 16];
        for (;;) {
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            std::lock_guard l(m_);
            if (n <= 0) {
                closed_ = true;
                cv_.notify_all();
                return;
            }
            got_ += static_cast<std::size_t>(n);
            if (got_ >= want_) cv_.notify_all();
        }
    }
    int fd_;
    std::mutex m_;
    std::condition_variable cv_;
    std::size_t got_ = 0, want_ = 0;
    bool closed_ = false;
    std::thread thread_;
};

// A door layer with COM1 on one end of a socket pair, opened as the door opens it.
struct RemoteKit {
    explicit RemoteKit(int lineFd)
        : speaker(clock), platform{clock, console, waiter, ports, processes, speaker, files}, kit(platform)
    {
        ports.attach(std::make_unique<Uart>(0x3F8, std::make_unique<DescriptorLine>(lineFd, lineFd, true)), 0x3F8, 8, 4);
        waiter.watch([this] { return ports.inputFd(); });
        COMINIT(kit, 0, 38400, 0, 0);
        COMPARAMS(kit, 0, 8);
        kit.session.localMode = 0;
        kit.session.graphics = 1;
        kit.session.minutesRemaining = 600;
        kit.session.sessionStart = kit.session.lastActivity = GETTIME(kit);
        console.teletype().setWindow(1, 23);
        console.teletype().setHoldToWindow(true);
    }
    RealClock clock;
    HeadlessConsole console;
    PollWaiter waiter;
    PortBus ports;
    HostProcesses processes;
    SilentSpeaker speaker;
    FileLayer files;
    Platform platform;
    DoorKit kit;
};

struct SocketPair {
    SocketPair()
    {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fd) != 0) throw BenchFailure("socketpair");
    }
    ~SocketPair()
    {
        ::close(fd[0]);
        ::close(fd[1]);
    }
    int fd[2];
};

double writeRun(int fd, Receiver& r, const std::string& bytes)
{
    const double t0 = nowMs();
    r.expect(bytes.size());
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, std::min<std::size_t>(bytes.size() - done, 128 * 1024));
        if (n <= 0) throw BenchFailure("writing to the socket");
        done += static_cast<std::size_t>(n);
    }
    r.wait();
    return nowMs() - t0;
}

double catRun(int fd, Receiver& r, const std::string& path, std::size_t size)
{
    const double t0 = nowMs();
    r.expect(size);
    Process p({"/bin/cat", path}, "", {{1, fd}});
    if (p.wait() != 0) throw BenchFailure("cat failed");
    r.wait();
    return nowMs() - t0;
}

std::string tempFile(const std::string& bytes)
{
    char path[] = "/tmp/hwbench.XXXXXX";
    const int f = ::mkstemp(path);
    if (f < 0 || ::write(f, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        throw BenchFailure("writing a temporary file");
    ::close(f);
    return path;
}

void measure(std::size_t size, int runs)
{
    const std::string bytes = screenBytes(size);
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t end = std::min(bytes.find('\n', at), bytes.size() - 1) + 1;
        lines.emplace_back(bytes.data() + at, end - at);
        at = end;
    }
    const std::string file = tempFile(bytes), one = tempFile("x");
    SocketPair plain, driven, shown, catted;
    Receiver plainEnd(plain.fd[1]), drivenEnd(driven.fd[1]), shownEnd(shown.fd[1]), cattedEnd(catted.fd[1]);
    RemoteKit drive(driven.fd[0]), show(shown.fd[0]);
    const auto m = alternate(
        runs, {[&] { return writeRun(plain.fd[0], plainEnd, bytes); },
               [&] {
                   const double t0 = nowMs();
                   drivenEnd.expect(bytes.size());
                   COMSENDSTR(drive.kit, bytes);
                   drainCallerLine(drive.kit);
                   drivenEnd.wait();
                   return nowMs() - t0;
               },
               [&] {
                   const double t0 = nowMs();
                   shownEnd.expect(bytes.size());
                   for (const auto line : lines) PUTRAW(show.kit, line);
                   drainCallerLine(show.kit);
                   shownEnd.wait();
                   return nowMs() - t0;
               },
               [&] { return catRun(catted.fd[0], cattedEnd, file, bytes.size()); },
               [&] { return catRun(catted.fd[0], cattedEnd, one, 1); }});
    ::unlink(file.c_str());
    ::unlink(one.c_str());
    const std::string kib = std::to_string(size >> 10) + " KiB";
    printRow(kib + ", COMSENDSTR in one call", m[1], m[0], "write", 1.5);
    printRow(kib + ", PUTRAW a line at a time", m[2], m[0], "write", 1.5);
    printRow(kib + ", cat (its start-up subtracted)", m[3] - m[4], m[0], "write", 1.5);
}

}  // namespace
}  // namespace hw::bench

int main(int argc, char** argv)
{
    using namespace hw::bench;
    const BenchOptions opt = benchOptions(argc, argv, 21);
    std::printf("The door layer's output to a Unix socket in this process, against writing the same bytes into the\n"
                "same kind of socket (%d runs alternating, medians):\n\n",
                opt.runs);
    printHead();
    try {
        for (const std::size_t size : {std::size_t(4) << 10, std::size_t(64) << 10, std::size_t(1) << 20})
            measure(size, opt.runs);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "remote_output_bench: %s\n", e.what());
        return 1;
    }
    printLeftOut("the process around the door (start-up, the drop file, the screens of the call) and the sysop's "
                 "console drawn in a terminal; line_speed has both.");
    return 0;
}
