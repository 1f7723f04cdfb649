// Runs a built program in a pseudo-terminal of its own, for end-to-end tests: the pty
// is the program's controlling terminal, so its /dev/tty is the pty even when its
// standard input and output are something else (a pipe playing the caller, /dev/null).
// What it writes to the terminal is kept as raw bytes and as a VtScreen.
//
// Every wait takes a timeout that is a safety stop for a program that hangs, not a
// measure of speed.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/vt_screen.h"

namespace hw::e2e {

inline constexpr std::chrono::milliseconds kSafetyTimeout{20000};

struct PtyOptions {
    std::vector<std::string> argv;  // argv[0] is looked up in PATH when it has no slash
    std::string workDir;            // empty: the test's own
    // "NAME=value" entries put into the test's environment for the program (replacing
    // what is there). TERM is xterm unless given here.
    std::vector<std::string> env;
    int rows = 25, cols = 80;
    // -1 leaves the pty there; a descriptor is duplicated onto the program's standard
    // input, output or error instead. The test keeps (and closes) its own.
    int stdinFd = -1, stdoutFd = -1, stderrFd = -1;
};

struct ExitStatus {
    bool exited = false;  // exited normally, with `code`
    int code = -1;
    int signal = 0;  // the signal that ended it, when it did not exit
    bool operator==(const ExitStatus&) const = default;
};

class PtySession {
public:
    // Throws std::runtime_error when the pty cannot be made or the program not started.
    explicit PtySession(PtyOptions options);
    // Kills the program (and its process group) if it is still running.
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    pid_t pid() const { return pid_; }
    int masterFd() const { return master_; }

    // Bytes typed at the terminal.
    void send(std::string_view bytes);
    // Resizes the terminal; the program gets SIGWINCH from the kernel.
    void resize(int rows, int cols);

    // Takes in what the program wrote, waiting up to `wait` for something to come.
    void pump(std::chrono::milliseconds wait = std::chrono::milliseconds(0));

    // True once the screen shows the text (UTF-8) in one row; false at the timeout or
    // when the program closed the terminal without showing it.
    bool waitForScreen(std::string_view text, std::chrono::milliseconds timeout = kSafetyTimeout);
    // The same for the raw bytes written since output position `from`.
    bool waitForOutput(std::string_view bytes, std::chrono::milliseconds timeout = kSafetyTimeout,
                       std::size_t from = 0);
    bool waitUntil(const std::function<bool(const VtScreen&)>& done,
                   std::chrono::milliseconds timeout = kSafetyTimeout);

    // The program's end, taking in all it wrote; nothing when it still runs at the timeout.
    std::optional<ExitStatus> waitForExit(std::chrono::milliseconds timeout = kSafetyTimeout);
    bool running();
    void kill(int signal);

    const VtScreen& screen() const { return screen_; }
    // Everything the program wrote to the terminal so far.
    const std::string& output() const { return output_; }

private:
    bool reap(bool block);
    bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout);

    int master_ = -1;
    pid_t pid_ = -1;
    bool closed_ = false;  // every writer of the pty's other side is gone
    std::optional<ExitStatus> exit_;
    std::string output_;
    VtScreen screen_;
};

}  // namespace hw::e2e
