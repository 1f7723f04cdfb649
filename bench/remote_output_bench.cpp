// The caller's line under load and at rest.
//
// Output: a screen's bytes shown to a socket caller through the driver, the UART and
// the socket line, against the same bytes written straight into the same kind of
// socket (one write, as cat does) and against cat itself. Each run ends when the
// caller's end has received every byte.
//
// Idle: a remote caller waiting at a prompt (the GETKEY and NORESPONSE loop on the real
// clock and poll waiter), as the share of one core it costs.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <time.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "doorlayer/door_kit.h"
#include "doorlayer/input.h"
#include "doorlayer/output.h"
#include "doorlayer/serial_driver.h"
#include "doorlayer/time_limit.h"
#include "platform/descriptor_line.h"
#include "platform/host_processes.h"
#include "platform/speaker.h"
#include "platform/uart.h"
#include "platform/waiting.h"

extern char** environ;

namespace hw {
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

// The caller's end: reads until it has `expected` bytes.
class Receiver {
public:
    explicit Receiver(int fd) : fd_(fd), thread_([this] { run(); }) {}
    ~Receiver()
    {
        stop_ = true;
        ::shutdown(fd_, SHUT_RD);
        thread_.join();
    }
    void expect(std::size_t n)
    {
        got_ = 0;
        want_ = n;
    }
    void wait()
    {
        while (got_.load() < want_.load()) std::this_thread::yield();
    }

private:
    void run()
    {
        char buf[1 << 16];
        while (!stop_) {
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n <= 0) break;
            got_ += static_cast<std::size_t>(n);
        }
    }
    int fd_;
    std::atomic<std::size_t> got_{0}, want_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

struct SocketPair {
    SocketPair() { ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fd); }
    int fd[2];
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
    // What the transmitter holds goes out, as it does at the door's next wait.
    void settle()
    {
        ports.poll();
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

void BM_WriteToSocket(benchmark::State& state)
{
    const std::string bytes = screenBytes(static_cast<std::size_t>(state.range(0)));
    SocketPair sp;
    Receiver r(sp.fd[1]);
    for (auto _ : state) {
        r.expect(bytes.size());
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(sp.fd[0], bytes.data() + done, std::min<std::size_t>(bytes.size() - done, 128 * 1024));
            if (n > 0) done += static_cast<std::size_t>(n);
        }
        r.wait();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    ::close(sp.fd[0]);
}

void BM_CatToSocket(benchmark::State& state)
{
    const std::string bytes = screenBytes(static_cast<std::size_t>(state.range(0)));
    char path[] = "/tmp/hwbench.XXXXXX";
    const int f = ::mkstemp(path);
    if (::write(f, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) state.SkipWithError("write");
    ::close(f);
    SocketPair sp;
    Receiver r(sp.fd[1]);
    for (auto _ : state) {
        r.expect(bytes.size());
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, sp.fd[0], 1);
        char* argv[] = {const_cast<char*>("cat"), path, nullptr};
        pid_t pid;
        posix_spawn(&pid, "/bin/cat", &fa, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&fa);
        r.wait();
        ::waitpid(pid, nullptr, 0);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    ::unlink(path);
    ::close(sp.fd[0]);
}

void BM_DriverToSocket(benchmark::State& state)
{
    const std::string bytes = screenBytes(static_cast<std::size_t>(state.range(0)));
    SocketPair sp;
    Receiver r(sp.fd[1]);
    RemoteKit k(sp.fd[0]);
    for (auto _ : state) {
        r.expect(bytes.size());
        COMSENDSTR(k.kit, bytes);
        k.settle();
        r.wait();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// The same screen through PUTRAW, line by line, as the door shows it: the local
// window gets every character too.
void BM_ShowScreenToSocket(benchmark::State& state)
{
    const std::string bytes = screenBytes(static_cast<std::size_t>(state.range(0)));
    SocketPair sp;
    Receiver r(sp.fd[1]);
    RemoteKit k(sp.fd[0]);
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t end = std::min(bytes.find('\n', at), bytes.size() - 1) + 1;
        lines.emplace_back(bytes.data() + at, end - at);
        at = end;
    }
    for (auto _ : state) {
        r.expect(bytes.size());
        for (const auto line : lines) PUTRAW(k.kit, line);
        k.settle();
        r.wait();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

BENCHMARK(BM_WriteToSocket)->Arg(4 << 10)->Arg(64 << 10)->Arg(1 << 20)->UseRealTime();
BENCHMARK(BM_CatToSocket)->Arg(4 << 10)->Arg(64 << 10)->Arg(1 << 20)->UseRealTime();
BENCHMARK(BM_DriverToSocket)->Arg(4 << 10)->Arg(64 << 10)->Arg(1 << 20)->UseRealTime();
BENCHMARK(BM_ShowScreenToSocket)->Arg(4 << 10)->Arg(64 << 10)->Arg(1 << 20)->UseRealTime();

double cpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// A caller at a prompt for ten seconds: the door's key loop, waiting on the line.
void BM_IdleAtPrompt(benchmark::State& state)
{
    SocketPair sp;
    RemoteKit k(sp.fd[0]);
    for (auto _ : state) {
        const double cpu0 = cpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        long polls = 0;
        while (std::chrono::steady_clock::now() - t0 < std::chrono::seconds(10)) {
            ++polls;
            if (GETKEY(k.kit) == 0) NORESPONSE(k.kit);
            k.kit.session.lastActivity = k.kit.session.lastClock;  // the caller stays, as far as the limit goes
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.counters["core_percent"] = 100.0 * (cpuSeconds() - cpu0) / wall;
        state.counters["polls_per_second"] = static_cast<double>(polls) / wall;
    }
    ::close(sp.fd[1]);
}
BENCHMARK(BM_IdleAtPrompt)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace hw


BENCHMARK_MAIN();
