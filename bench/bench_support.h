// What the process benchmarks share: starting the built door (or cat) with chosen
// descriptors, playing the caller's end of its line, and turning runs into figures.
//
// Times are wall-clock milliseconds on the steady clock. A figure is the median of
// several runs taken in turn with the runs it is compared against, so that a slow
// moment of the machine falls on both; each round takes the variants in a new order,
// so that none is always first or always right after the same other one.
//
// No wait here outlasts kStepTimeoutMs in silence: a step of a script that does not come,
// a line the program keeps open, a program that does not end, each fails the run with
// what it was waiting for. Nothing a benchmark's program does takes longer than its own
// waits of a few seconds, so the limit only turns a hang into a failure.
#pragma once

#include <sys/types.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hw::bench {

inline constexpr double kStepTimeoutMs = 20000;

double nowMs();
double median(std::vector<double> values);
// The value below which a share `q` (0 to 1) of `values` lies, interpolated.
double quantile(std::vector<double> values, double q);

// One variant's times, in the order of the rounds that took them.
struct Runs {
    std::vector<double> ms;
    double median() const { return hw::bench::median(ms); }
    double at(double q) const { return quantile(ms, q); }
};
// Round by round, the one's time less the other's: the runs of one round share the
// machine's moment, so the difference is steadier than that of two medians.
Runs operator-(const Runs& a, const Runs& b);

// A program started with posix_spawn: `fds` puts parent descriptors at child numbers
// (every other descriptor of the parent that is not close-on-exec is inherited too);
// standard input, output and error not given go to /dev/null.
class Process {
public:
    Process(const std::vector<std::string>& argv, const std::string& workDir,
            const std::vector<std::pair<int, int>>& fds);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    pid_t pid() const { return pid_; }
    // The exit code (128 + signal when a signal ended it). A program still running at
    // the timeout is killed, and the run fails.
    int wait(double timeoutMs = kStepTimeoutMs);

private:
    pid_t pid_ = -1;
    bool reaped_ = false;
    int status_ = 0;
};

// Where `text` first is in `in`, or npos; cheap on any bytes (see the .cpp).
std::size_t findText(std::string_view in, std::string_view text);

// The caller's end of a line: reads in large blocks and finds texts in what came.
class CallerEnd {
public:
    // What came is kept in a buffer taken over from the last caller's end, so that each
    // run does not fault in and copy a growing megabyte again: the caller's own cost
    // falls on the door's runs and cat's alike and makes their ratio look smaller.
    explicit CallerEnd(int fd);
    ~CallerEnd();
    CallerEnd(const CallerEnd&) = delete;
    CallerEnd& operator=(const CallerEnd&) = delete;
    // Also keeps a second descriptor read (a terminal the program draws on), so that
    // the program never waits for a reader of it.
    void alsoDrain(int fd) { drain_ = fd; }
    // True once `text` came after what the last wait found; false at the timeout or
    // when the line closed without it.
    bool waitFor(std::string_view text, double timeoutMs = kStepTimeoutMs);
    // The same for a step of a script: a text that does not come fails the run, saying
    // which step and what came last.
    void expect(std::string_view text, const std::string& step);
    // Until the other end closes; a line still open at the timeout fails the run.
    void readToEnd(double timeoutMs = kStepTimeoutMs);
    void send(std::string_view bytes);
    std::size_t received() const { return got_.size(); }
    // The next read takes one byte, so that the first to come after this is stamped as
    // soon as this end wakes for it, not once a block has gathered behind it.
    void stampNextByte() { oneByte_ = true; }
    // Where the text the last wait found ends in what came.
    std::size_t matchedEnd() const { return matched_; }
    // Lets the next wait find the last `bytes` of what the last one found again, for a
    // text that ends where the next begins.
    void giveBack(std::size_t bytes) { matched_ -= std::min(bytes, matched_); }
    // When the read that brought the byte at `offset` returned (it must have come).
    double arrivalOf(std::size_t offset) const;
    const std::string& text() const { return got_; }
    // The last bytes that came, controls shown as dots, for a failure's message.
    std::string tail() const;
    void forget()
    {
        got_.clear();
        arrivals_.clear();
        matched_ = 0;
    }

private:
    bool take(int waitMs);
    int fd_;
    int drain_ = -1;
    bool closed_ = false;
    std::string got_;
    // For each read, the size of what had come once it returned, and when it returned.
    std::vector<std::pair<std::size_t, double>> arrivals_;
    std::size_t matched_ = 0;
    bool oneByte_ = false;
};

// Answers the door's look at a caller's character set as a terminal in code page 437 does
// (the probe's two bytes took two columns), at once, so that the door's start does not
// wait a second for an answer that never comes.
void answerProbe(CallerEnd& c);

// A connected pair of TCP sockets on the loopback interface: [0] accepted, [1] the
// client that connected.
struct TcpPair {
    TcpPair();
    ~TcpPair();
    int fd[2];
};

// A pair of connected Unix stream sockets; [1] is inheritable.
struct UnixPair {
    UnixPair();
    ~UnixPair();
    void closeEnd(int i);
    int fd[2];
};

// A listening loopback TCP socket's port, read from a program's standard error line
// "... port N".
int portFromLine(const std::string& text);

// Runs every variant once a round, `runs` rounds after one warm-up round (none for a
// single round), and gives each variant's median. The order within a round is drawn
// afresh each round from a fixed seed, the same in every run of the benchmark: a variant
// run first, or right after another, may find the caches, the CPU's clock or the
// scheduler in its favour, and a fixed order would hand that to the same one every time.
std::vector<double> alternate(int runs, const std::vector<std::function<double()>>& variants);
// The same, giving every run of every variant (warm-up left out), for figures that
// must hold in each run rather than in the median.
std::vector<std::vector<double>> alternateAll(int runs, const std::vector<std::function<double()>>& variants);
std::vector<Runs> alternateRuns(int runs, const std::vector<std::function<double()>>& variants);

// What every benchmark takes on its command line: `--smoke` for a run of seconds that
// only shows the benchmark still works (one round, a small club or screen), `--runs N`
// for the rounds of a full run. Anything else is left in `rest`.
struct BenchOptions {
    bool smoke = false;
    int runs = 0;
    std::vector<std::string> rest;
};
// --help prints `usage` (or, for a benchmark with none of its own, the options and where
// the README tells what it measures) and ends the program.
BenchOptions benchOptions(int argc, char** argv, int defaultRuns, const char* usage = nullptr);

// A run the benchmark could not make (a script step that never came, a program that
// ended early or failed): thrown, caught by the benchmark's main, which exits 1.
struct BenchFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Starts a program, waits for it and gives its wall time; a program that exits other
// than 0 is a BenchFailure.
double timedRun(const std::vector<std::string>& argv, const std::string& workDir = "");

// What the reader of a program's output saw: when the program was started, when the read
// that brought the first byte returned, and when the one that brought the last did.
struct Delivery {
    double startMs = 0, firstMs = 0, lastMs = 0;
    // From the start to the first byte: the program's start-up and its first read.
    double lead() const { return firstMs - startMs; }
    // From the first byte to the last, as the reader saw them come.
    double span() const { return lastMs - firstMs; }
};
enum class SocketKind { Unix, Tcp };
// cat of `file` into a socket of that kind, read to its end by this process, which looks
// for `until` in what comes first, as a door's caller looks for the text after a screen.
Delivery catToSocket(const std::string& file, SocketKind kind, std::string_view until = {});
// cat of `file` into a Unix stream socket, from its first byte to its last as the reader
// sees them, in milliseconds: the limit for bytes a program sends a caller on that kind of
// line. What cat does before its first byte comes is not in it: its exec and its loader
// (1 to 5 ms on a busy machine, as much as a megabyte's sending, and the larger part of
// the spread of a figure that held it) and its first read of the file (microseconds from
// the page cache). A program measured against it is timed from its own first byte too,
// or by the difference of two of its runs that pay the same start-up.
// `until` as for catToSocket.
double catToUnixSocket(const std::string& file, std::string_view until = {});
// Writes `bytes` to a new file at `path`, for cat to send.
void writeBytes(const std::string& path, std::string_view bytes);

// One row of a results table: what was measured, the two figures and their ratio, and
// whether the ratio meets `goal` (a row of no goal gives 0).
void printRow(const std::string& what, double door, double limit, const std::string& limitName, double goal);
// The same of the runs' medians, with a line under it of how the runs of each spread.
void printRow(const std::string& what, const Runs& door, const Runs& limit, const std::string& limitName,
              double goal);
// That line alone: "min, quartiles, max" of each.
void printSpread(const Runs& ours, const Runs& limit, const std::string& limitName);
// The table's head, and the line under it that says what its figures leave out.
void printHead();
void printLeftOut(const std::string& text);

}  // namespace hw::bench
