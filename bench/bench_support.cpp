/*
 * Starts child programs, reads what they send over sockets with a time stamped on each read, and
 * turns lists of run times into medians, quantiles and table rows. In a cat run a socket pair is
 * made, Process puts the writing end at the child's standard output, and CallerEnd gathers the
 * other end's bytes in one buffer. Searches move a mark forward through that buffer, and a list of
 * cumulative sizes leads from an offset back to the read that brought it. One receive buffer is
 * handed from each CallerEnd to the next through a file-wide string without a lock, so caller's
 * ends belong on one thread.
 */
#include "bench/bench_support.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <optional>
#include <random>
#include <stdexcept>

extern char** environ;

namespace hw::bench {

// The steady clock counts from an arbitrary point, so a value means something only as the
// difference from another one.
double nowMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Sorts its own copy: the caller's times stay in round order, which operator- needs. An even count
// takes the mean of the middle two, so {1, 2, 3, 10} gives 2.5.
double median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double quantile(std::vector<double> v, double q)
{
    // Besides giving a figure for no runs, this keeps size() - 1 below from wrapping round.
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    // A fractional index into the sorted values: for {10, 20, 30, 40} and q = 0.25 it is 0.75, so
    // the result lies three quarters of the way from 10 to 20, at 17.5.
    const double at = std::clamp(q, 0.0, 1.0) * static_cast<double>(v.size() - 1);
    const auto below = static_cast<std::size_t>(at);
    // At q = 1, or with a single value, there is no next value to interpolate towards.
    if (below + 1 >= v.size()) return v.back();
    return v[below] + (at - static_cast<double>(below)) * (v[below + 1] - v[below]);
}

// Entry i of both must come from the same round, as alternateRuns delivers them. Rounds that only
// the longer one has are dropped, and a difference may be negative.
Runs operator-(const Runs& a, const Runs& b)
{
    Runs d;
    for (std::size_t i = 0; i < std::min(a.ms.size(), b.ms.size()); ++i) d.ms.push_back(a.ms[i] - b.ms[i]);
    return d;
}

Process::Process(const std::vector<std::string>& argv, const std::string& workDir,
                 const std::vector<std::pair<int, int>>& fds)
{
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // Naming the variable std does not disturb std::any_of: a name before :: is looked up only
    // among namespaces, types and templates.
    for (int std : {0, 1, 2}) {
        const bool given = std::any_of(fds.begin(), fds.end(), [std](const auto& p) { return p.first == std; });
        if (!given) posix_spawn_file_actions_addopen(&fa, std, "/dev/null", std == 0 ? O_RDONLY : O_WRONLY, 0);
    }
    // The child carries out its actions in the order they were added, /dev/null first. A pair's
    // parent number must therefore not be one that an earlier action has already replaced.
    for (const auto& [child, parent] : fds) {
        if (child == parent) {
            // dup2 onto itself does not clear close-on-exec: the descriptor is made
            // inheritable by the caller instead.
            continue;
        }
        // The copy dup2 makes is not close-on-exec, so a parent descriptor that is can still be
        // handed over this way.
        posix_spawn_file_actions_adddup2(&fa, parent, child);
    }
    if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&fa, workDir.c_str());
    // These pointers borrow the strings of argv, which outlive the call; the list must end in a
    // null pointer. argv needs at least the program's name.
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // The program is found by path, with no search of PATH, and a relative path counts from
    // workDir, since the change of directory comes before the exec.
    const int rc = ::posix_spawn(&pid_, args[0], &fa, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // posix_spawn returns its error number instead of setting errno, hence strerror(rc).
    if (rc != 0) throw std::runtime_error("starting " + argv[0] + ": " + std::strerror(rc));
}

// A child nobody waited for, say because an expect threw, is killed and reaped here, so it neither
// runs on beside the next measurement nor stays a zombie.
Process::~Process()
{
    // Once reaped, the number may belong to another process, so it must not be signalled again.
    if (pid_ > 0 && !reaped_) {
        ::kill(pid_, SIGKILL);
        while (::waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {}
    }
}

// Looks every 2 ms or so whether the child has ended, so the return can trail the exit by about
// that much. A later call gives the same code again from the saved status.
int Process::wait(double timeoutMs)
{
    const double until = nowMs() + timeoutMs;
    while (!reaped_) {
        // With WNOHANG this gives 0 while the child runs, which falls through to the deadline
        // check and the short sleep.
        const pid_t got = ::waitpid(pid_, &status_, WNOHANG);
        if (got == pid_) {
            reaped_ = true;
        } else if (got < 0 && errno != EINTR) {
            throw std::runtime_error(std::string("waiting for a program: ") + std::strerror(errno));
        } else if (nowMs() > until) {
            ::kill(pid_, SIGKILL);
            while (::waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {}
            // Set before the throw, so that the destructor does not signal a number that is
            // already free.
            reaped_ = true;
            throw BenchFailure("the program was still running " + std::to_string(static_cast<int>(timeoutMs / 1000)) +
                               " s after its script ended");
        } else {
            ::poll(nullptr, 0, 2);
        }
    }
    if (WIFEXITED(status_)) return WEXITSTATUS(status_);
    // A child ended by SIGKILL (9) gives 137, as a shell reports it.
    return 128 + WTERMSIG(status_);
}

namespace {
// Only its capacity matters: the next CallerEnd clears whatever text is left in it.
std::string gSpareReceived;
}  // namespace

// The caller's end runs on the CPU its program shares with it, so its looking must cost
// little beside the bytes: std::string::find tries a match at every byte equal to the
// text's first, and a screen's texts begin with ESC, which comes every few bytes of a
// coloured screen (0.45 ms a MiB); memmem costs 0.15 ms a MiB on any text. Here 16
// places at a time are tried for the text's first and last bytes together, which seldom
// both match where the text is not.
std::size_t findText(std::string_view in, std::string_view text)
{
    // Sixteen bytes, the width every x86-64 host has: a wider vector not in the target is
    // taken apart byte by byte.
    using Bytes = unsigned char __attribute__((vector_size(16)));
    const std::size_t n = text.size();
    if (n == 0) return 0;
    // Without this the unsigned subtraction below would wrap round.
    if (in.size() < n) return std::string_view::npos;
    const auto first = static_cast<unsigned char>(text.front()), last = static_cast<unsigned char>(text.back());
    // How many positions the text could start at: 20 bytes and a text of 5 leave 16, which one
    // pass of the vector loop covers exactly.
    const std::size_t places = in.size() - n + 1;
    std::size_t at = 0;
    // The bound also keeps the second load inside `in`: it ends at at + n + 15, which is no more
    // than in.size() while at + 16 <= places.
    for (; at + sizeof(Bytes) <= places; at += sizeof(Bytes)) {
        Bytes a, b;
        std::memcpy(&a, in.data() + at, sizeof a);
        std::memcpy(&b, in.data() + at + n - 1, sizeof b);
        // Lane k is all ones where the text could start at at + k, as its first byte is there and
        // its last n - 1 further on; otherwise it is zero.
        const Bytes hit = (a == first) & (b == last);
        std::uint64_t words[2];
        std::memcpy(words, &hit, sizeof words);
        if ((words[0] | words[1]) == 0) continue;
        // Going up from the lowest lane returns the earliest match. A lane that passed is a
        // candidate only, so the whole text is compared.
        for (std::size_t k = 0; k < sizeof(Bytes); ++k)
            if (hit[k] != 0 && std::memcmp(in.data() + at + k, text.data(), n) == 0) return at + k;
    }
    // The fewer than 16 positions left over are tried singly: of 20, the loop above takes 0 to 15
    // and this one 16 to 19.
    for (; at < places; ++at)
        if (std::memcmp(in.data() + at, text.data(), n) == 0) return at;
    return std::string_view::npos;
}

CallerEnd::CallerEnd(int fd) : fd_(fd)
{
    // The swap takes the spare's storage and clear() keeps it. While this object lives the spare
    // is empty, so a second one alive at the same time starts with a small buffer. The descriptor
    // stays the caller's to close.
    got_.swap(gSpareReceived);
    got_.clear();
}

CallerEnd::~CallerEnd()
{
    // The larger buffer is kept as the spare, so one short conversation does not throw away the
    // room a long one made.
    if (got_.capacity() > gSpareReceived.capacity()) got_.swap(gSpareReceived);
}

// One wait and at most one read of the line. True means bytes were added; false covers a timeout,
// an interrupted wait, output on the drained descriptor alone, and the end of the line, which
// closed_ tells apart.
bool CallerEnd::take(int waitMs)
{
    pollfd p[2] = {{fd_, POLLIN, 0}, {drain_, POLLIN, 0}};
    const int n = drain_ >= 0 ? 2 : 1;
    if (::poll(p, static_cast<nfds_t>(n), waitMs) <= 0) return false;
    // Shared by all caller's ends and used only until the append below.
    static char buf[1 << 16];
    if (n == 2 && (p[1].revents & (POLLIN | POLLHUP))) {
        // Drained bytes are thrown away. At its end or on an error the descriptor is dropped, or
        // poll would keep returning at once for it.
        if (::read(drain_, buf, sizeof buf) <= 0) drain_ = -1;
    }
    // Only the drained descriptor was ready: a read of the line now could block past waitMs.
    if (!(p[0].revents & (POLLIN | POLLHUP | POLLERR))) return false;
    const ssize_t got = ::read(fd_, buf, oneByte_ ? 1 : sizeof buf);
    oneByte_ = false;
    if (got <= 0) {
        // These two leave the line open for another try. A read of 0 or any other error counts as
        // the line's end.
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) return false;
        closed_ = true;
        return false;
    }
    got_.append(buf, static_cast<std::size_t>(got));
    // Sizes are running totals: reads of 1 and then 2 bytes store 1 and 3. They rise strictly,
    // which the binary search in arrivalOf needs.
    arrivals_.emplace_back(got_.size(), nowMs());
    return true;
}

// Finds the first read whose total exceeds the offset. With totals 1 and 3, offset 0 belongs to
// the first read, 1 and 2 to the second, and 3 throws. After forget() offsets count from 0 again.
double CallerEnd::arrivalOf(std::size_t offset) const
{
    const auto it = std::upper_bound(arrivals_.begin(), arrivals_.end(), offset,
                                     [](std::size_t at, const auto& read) { return at < read.first; });
    if (it == arrivals_.end()) throw BenchFailure("asked when byte " + std::to_string(offset) + " came; it never did");
    return it->second;
}

bool CallerEnd::waitFor(std::string_view text, double timeoutMs)
{
    const double until = nowMs() + timeoutMs;
    std::size_t searchedTo = matched_;
    for (;;) {
        // Steps back by the text's length, as it may be split between two reads: with 100 bytes
        // searched and a text of 4, the next search starts at 96. It never goes back before
        // matched_, so an earlier match is not found twice.
        const std::size_t from = std::max(matched_, searchedTo >= text.size() ? searchedTo - text.size() : 0);
        if (from < got_.size()) {
            if (const std::size_t at = findText(std::string_view(got_).substr(from), text); at != std::string_view::npos) {
                matched_ = from + at + text.size();
                return true;
            }
        }
        searchedTo = got_.size();
        // Checked after the search, so a text that came just before the line closed is still
        // found.
        if (closed_ || nowMs() > until) return false;
        // The result is not needed, as the next pass searches whatever has been added. Short waits
        // bring the deadline round again on a silent line.
        take(20);
    }
}

void CallerEnd::expect(std::string_view text, const std::string& step)
{
    if (waitFor(text)) return;
    throw BenchFailure(step + ": \"" + std::string(text) + "\" never came (" +
                       (closed_ ? "the line closed" : "waited " + std::to_string(static_cast<int>(kStepTimeoutMs / 1000)) + " s") +
                       "); the last bytes: " + tail());
}

// The deadline covers the whole reading, not a silence, so a line still sending by then fails too.
// What came stays in the buffer for arrivalOf, and matched_ does not move.
void CallerEnd::readToEnd(double timeoutMs)
{
    const double until = nowMs() + timeoutMs;
    while (!closed_) {
        if (nowMs() > until)
            throw BenchFailure("the line was still open " + std::to_string(static_cast<int>(timeoutMs / 1000)) +
                               " s after the script's last step; its last bytes: " + tail());
        take(20);
    }
}

std::string CallerEnd::tail() const
{
    std::string t = got_.substr(got_.size() > 80 ? got_.size() - 80 : 0);
    // Through unsigned char, bytes from 128 up are not taken for negative numbers and stay as they
    // are.
    for (char& c : t)
        if (static_cast<unsigned char>(c) < 32) c = '.';
    return t;
}

// A write may take part of the bytes, so it goes on with the rest. A failure other than an
// interruption ends the sending without an exception.
void CallerEnd::send(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void answerProbe(CallerEnd& c)
{
    // ESC [6n asks a terminal where its cursor is. The answer, row 1 and column 3, is sent only
    // after the question has come.
    c.expect("\x1b[6n", "the look at the caller's character set");
    c.send("\x1b[1;3R");
}

TcpPair::TcpPair()
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Zeroed, so the port is 0 and the kernel picks a free one; getsockname then writes it into
    // the same address, which connect uses.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener, 1) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        throw std::runtime_error("listening on loopback");
    fd[1] = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The kernel completes the connection from the listener's backlog, so one thread can connect
    // first and accept afterwards.
    if (::connect(fd[1], reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) throw std::runtime_error("connecting");
    // Flags of 0 leave the accepted end inheritable, unlike the client's end.
    fd[0] = ::accept4(listener, nullptr, nullptr, 0);
    ::close(listener);
    if (fd[0] < 0) throw std::runtime_error("accepting");
}

TcpPair::~TcpPair()
{
    for (int f : fd)
        if (f >= 0) ::close(f);
}

UnixPair::UnixPair()
{
    // Afterwards [0] alone is made close-on-exec, so a started program does not hold a copy of
    // this process's end.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fd) != 0) throw std::runtime_error("socketpair");
    ::fcntl(fd[0], F_SETFD, FD_CLOEXEC);
}

UnixPair::~UnixPair()
{
    for (int f : fd)
        if (f >= 0) ::close(f);
}

void UnixPair::closeEnd(int i)
{
    if (fd[i] >= 0) ::close(fd[i]);
    // Marks the end as closed, so that neither a second call nor the destructor closes a number
    // that may since have been given out again.
    fd[i] = -1;
}

// Takes the last "port " in the text and the digits after it: "port 4023" gives 4023. No such word
// gives -1, and no digits after it give 0.
int portFromLine(const std::string& text)
{
    const auto at = text.rfind("port ");
    if (at == std::string::npos) return -1;
    return std::atoi(text.c_str() + at + 5);
}

std::vector<std::vector<double>> alternateAll(int runs, const std::vector<std::function<double()>>& variants)
{
    // A single run (a smoke run) only shows that the benchmark works: no warm-up then.
    const int warmUp = runs > 1 ? 1 : 0;
    // Indexed by variant, not by place in the round, so entry k of each list comes from the same
    // round.
    std::vector<std::vector<double>> times(variants.size());
    std::vector<std::size_t> order(variants.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // mt19937's numbers are the same with every library, and so is this shuffle (unlike
    // std::shuffle's), so every run of a benchmark takes the same orders.
    std::mt19937 draw(19);
    for (int round = 0; round < runs + warmUp; ++round) {
        // A Fisher-Yates shuffle: each place from the last down to the second swaps with itself or
        // one before it. It starts from the previous round's order, and the warm-up round draws
        // numbers too.
        for (std::size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[draw() % i]);
        for (const std::size_t v : order) {
            const double t = variants[v]();
            // With 7 runs there are 8 rounds and the first one's times are dropped; with 1 run its
            // only round is kept.
            if (round >= warmUp) times[v].push_back(t);
        }
    }
    return times;
}

std::vector<Runs> alternateRuns(int runs, const std::vector<std::function<double()>>& variants)
{
    std::vector<Runs> all;
    for (auto& t : alternateAll(runs, variants)) all.push_back({std::move(t)});
    return all;
}

std::vector<double> alternate(int runs, const std::vector<std::function<double()>>& variants)
{
    std::vector<double> medians;
    for (auto& t : alternateAll(runs, variants)) medians.push_back(median(t));
    return medians;
}

// Options are taken from left to right, so "--smoke --runs 5" makes 5 runs with the small cases,
// while "--runs 5 --smoke" makes one. A --runs with nothing after it goes to rest.
BenchOptions benchOptions(int argc, char** argv, int defaultRuns, const char* usage)
{
    BenchOptions o;
    o.runs = defaultRuns;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            if (usage) {
                std::fputs(usage, stdout);
            } else {
                std::printf("Usage: %s [--smoke] [--runs N] (default %d)\n\n"
                            "--runs N: the rounds of alternating runs; --smoke: one round of small cases,\n"
                            "which only shows that the benchmark works. What it measures, against which\n"
                            "limit, and what it leaves out: the README's section on benchmarks, and the\n"
                            "lines it prints under its table.\n",
                            argv[0], defaultRuns);
            }
            std::exit(0);
        } else if (a == "--smoke") {
            o.smoke = true;
            o.runs = 1;
        } else if (a == "--runs" && i + 1 < argc) {
            // atoi gives 0 for something that is no number, which becomes 1 here.
            o.runs = std::max(1, std::atoi(argv[++i]));
        } else {
            o.rest.push_back(a);
        }
    }
    return o;
}

double timedRun(const std::vector<std::string>& argv, const std::string& workDir)
{
    // Taken before the child is started, so the spawn counts, as does the step of about 2 ms in
    // which wait() looks.
    const double t0 = nowMs();
    Process p(argv, workDir, {});
    const int code = p.wait();
    const double t = nowMs() - t0;
    if (code != 0) throw BenchFailure(argv[0] + " exited with " + std::to_string(code));
    return t;
}

void printHead()
{
    std::printf("| %-44s | %12s | %20s | %7s | %s |\n", "what", "ours", "limit", "ratio", "goal");
    std::printf("|---|---|---|---|---|\n");
}

void printLeftOut(const std::string& text)
{
    std::printf("Left out: %s\n", text.c_str());
    std::fflush(stdout);
}

Delivery catToSocket(const std::string& file, SocketKind kind, std::string_view until)
{
    Delivery d;
    d.startMs = nowMs();
    int reader = -1, writer = -1;
    // Declared before the process and the caller's end, so they are destroyed after both and the
    // descriptors outlast their users.
    std::optional<UnixPair> unixPair;
    std::optional<TcpPair> tcpPair;
    if (kind == SocketKind::Unix) {
        reader = unixPair.emplace().fd[0];
        writer = unixPair->fd[1];
    } else {
        reader = tcpPair.emplace().fd[1];
        writer = tcpPair->fd[0];
    }
    // cat's standard output becomes the socket; its input and errors go to /dev/null.
    Process p({"/bin/cat", file}, "", {{1, writer}});
    // The reader sees the end only once no writer is left open here.
    if (unixPair) unixPair->closeEnd(1);
    if (tcpPair) {
        ::close(tcpPair->fd[0]);
        // Keeps the destructor from closing this number a second time.
        tcpPair->fd[0] = -1;
    }
    CallerEnd c(reader);
    // Must come before the first read, so that firstMs is the time of a single byte and not of a
    // whole block.
    c.stampNextByte();
    // The same looking as the door's caller does for the same bytes, so that the
    // caller's end costs both the same.
    if (!until.empty()) c.expect(until, "cat of " + file);
    c.readToEnd();
    // Waiting comes after the reading: cat would block on a full socket if nobody emptied it, and
    // never exit.
    if (const int code = p.wait(); code != 0) throw BenchFailure("cat exited with " + std::to_string(code));
    // Also guards the offsets below, as received() - 1 would wrap round at 0. A file of one byte
    // has a span of 0, one read being both first and last.
    if (c.received() == 0) throw BenchFailure("cat sent nothing of " + file);
    d.firstMs = c.arrivalOf(0);
    d.lastMs = c.arrivalOf(c.received() - 1);
    return d;
}

double catToUnixSocket(const std::string& file, std::string_view until)
{
    return catToSocket(file, SocketKind::Unix, until).span();
}

void writeBytes(const std::string& path, std::string_view bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) throw BenchFailure("cannot write " + path);
    // Each write may take fewer bytes than offered, so it goes on from where the last one stopped.
    // Empty `bytes` leave an empty file.
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            ::close(fd);
            throw BenchFailure("cannot write " + path);
        }
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

void printRow(const std::string& what, double door, double limit, const std::string& limitName, double goal)
{
    const double ratio = limit > 0 ? door / limit : 0;
    if (goal <= 0) {
        std::printf("| %-44s | %9.3f ms | %9.3f ms (%s) | %6.2fx | - |\n", what.c_str(), door, limit,
                    limitName.c_str(), ratio);
    } else {
        // The goal is checked against the unrounded ratio and equality meets it: with a goal of 3,
        // 3.004 prints as 3.00x and NOT met.
        std::printf("| %-44s | %9.3f ms | %9.3f ms (%s) | %6.2fx | <= %gx %s |\n", what.c_str(), door, limit,
                    limitName.c_str(), ratio, goal, ratio <= goal ? "met" : "NOT met");
    }
    std::fflush(stdout);
}

void printRow(const std::string& what, const Runs& door, const Runs& limit, const std::string& limitName,
              double goal)
{
    // The ratio is that of the two medians, not the median of the rounds' ratios.
    printRow(what, door.median(), limit.median(), limitName, goal);
    if (door.ms.size() > 1) printSpread(door, limit, limitName);
}

void printSpread(const Runs& ours, const Runs& limit, const std::string& limitName)
{
    auto five = [](const Runs& r) {
        // snprintf cuts off what does not fit, so extreme times shorten the line instead of
        // overrunning the array.
        char text[96];
        std::snprintf(text, sizeof text, "%.3f %.3f %.3f %.3f %.3f", r.at(0), r.at(0.25), r.at(0.5), r.at(0.75), r.at(1));
        return std::string(text);
    };
    std::printf("|   %zu runs, min q1 median q3 max: ours %s ms; %s %s ms |\n", ours.ms.size(), five(ours).c_str(),
                limitName.c_str(), five(limit).c_str());
    std::fflush(stdout);
}

}  // namespace hw::bench
