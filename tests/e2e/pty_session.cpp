#include "tests/e2e/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace hw::e2e {

namespace {

using Clock = std::chrono::steady_clock;

std::string envName(const std::string& entry) { return entry.substr(0, entry.find('=')); }

// The program's environment: the test's, with the given entries put in.
std::vector<std::string> buildEnvironment(const std::vector<std::string>& extra)
{
    std::vector<std::string> env;
    auto given = [&](const std::string& name) {
        for (const auto& e : extra)
            if (envName(e) == name) return true;
        return false;
    };
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (!given(envName(entry)) && envName(entry) != "TERM") env.push_back(entry);
    }
    if (!given("TERM")) env.push_back("TERM=xterm");
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> p;
    for (auto& s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

// A copy above the standard descriptors, so that making the pty the child's 0, 1 and 2
// cannot overwrite it; closed on exec, and in the parent after the fork.
int highCopy(int fd)
{
    if (fd < 0) return -1;
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 10);
    if (copy < 0) throw std::runtime_error("duplicating descriptor " + std::to_string(fd) + ": " + std::strerror(errno));
    return copy;
}

[[noreturn]] void childFails(int reportFd)
{
    const int err = errno;
    const ssize_t ignored = ::write(reportFd, &err, sizeof err);
    (void)ignored;
    ::_exit(127);
}

}  // namespace

PtySession::PtySession(PtyOptions options) : screen_(options.rows, options.cols)
{
    if (options.argv.empty()) throw std::invalid_argument("PtySession: no program given");
    // Everything the child needs is made before the fork, so that the child does no
    // more than set up its descriptors and exec.
    std::vector<std::string> argvStrings = options.argv;
    std::vector<std::string> envStrings = buildEnvironment(options.env);
    std::vector<char*> argv = pointers(argvStrings);
    std::vector<char*> envp = pointers(envStrings);
    const int in = highCopy(options.stdinFd);
    const int out = highCopy(options.stdoutFd);
    const int err = highCopy(options.stderrFd);
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));

    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(options.rows);
    ws.ws_col = static_cast<unsigned short>(options.cols);
    pid_ = ::forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ == 0) {
        ::close(report[0]);
        sigset_t all;
        sigemptyset(&all);
        ::sigprocmask(SIG_SETMASK, &all, nullptr);
        for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGWINCH, SIGCHLD, SIGTTOU, SIGTTIN})
            ::signal(sig, SIG_DFL);
        if ((in >= 0 && ::dup2(in, 0) < 0) || (out >= 0 && ::dup2(out, 1) < 0) ||
            (err >= 0 && ::dup2(err, 2) < 0))
            childFails(report[1]);
        if (!options.workDir.empty() && ::chdir(options.workDir.c_str()) != 0) childFails(report[1]);
        ::execvpe(argv[0], argv.data(), envp.data());
        childFails(report[1]);
    }
    const int forkErrno = errno;
    ::close(report[1]);
    for (int fd : {in, out, err})
        if (fd >= 0) ::close(fd);
    if (pid_ < 0) {
        ::close(report[0]);
        throw std::runtime_error(std::string("forkpty: ") + std::strerror(forkErrno));
    }
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);

    // The report pipe closes on a successful exec; an errno on it means the start failed.
    int childErrno = 0;
    ssize_t n;
    do n = ::read(report[0], &childErrno, sizeof childErrno);
    while (n < 0 && errno == EINTR);
    ::close(report[0]);
    if (n == static_cast<ssize_t>(sizeof childErrno)) {
        reap(true);
        ::close(master_);
        master_ = -1;
        throw std::runtime_error("starting " + options.argv[0] + ": " + std::strerror(childErrno));
    }
}

PtySession::~PtySession()
{
    if (pid_ > 0 && !exit_) {
        // The program leads its own session and process group; take whatever it started too.
        ::kill(-pid_, SIGKILL);
        ::kill(pid_, SIGKILL);
        reap(true);
    }
    if (master_ >= 0) ::close(master_);
}

void PtySession::send(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(master_, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            // The program is not reading: take in its output so it is not stuck writing.
            pump(std::chrono::milliseconds(10));
        } else {
            throw std::runtime_error(std::string("writing to the pty: ") + std::strerror(errno));
        }
    }
}

void PtySession::resize(int rows, int cols)
{
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ::ioctl(master_, TIOCSWINSZ, &ws);
    screen_.resize(rows, cols);
}

void PtySession::pump(std::chrono::milliseconds wait)
{
    int timeout = static_cast<int>(wait.count());
    char buf[8192];
    while (!closed_) {
        pollfd p{master_, POLLIN, 0};
        const int ready = ::poll(&p, 1, timeout);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return;
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n > 0) {
            output_.append(buf, static_cast<std::size_t>(n));
            screen_.feed(std::string_view(buf, static_cast<std::size_t>(n)));
            timeout = 0;  // something came: take the rest that is there, wait no more
        } else if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        } else {
            closed_ = true;  // EIO: the last descriptor of the other side was closed
        }
    }
}

bool PtySession::waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto stop = Clock::now() + timeout;
    for (;;) {
        pump();
        if (done()) return true;
        if (closed_) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(stop - Clock::now());
        if (left.count() <= 0) return false;
        pump(std::min(left, std::chrono::milliseconds(100)));
    }
}

bool PtySession::waitForScreen(std::string_view text, std::chrono::milliseconds timeout)
{
    return waitFor([&] { return screen_.contains(text); }, timeout);
}

bool PtySession::waitForOutput(std::string_view bytes, std::chrono::milliseconds timeout, std::size_t from)
{
    return waitFor([&] { return output_.size() >= from && output_.find(bytes, from) != std::string::npos; },
                   timeout);
}

bool PtySession::waitUntil(const std::function<bool(const VtScreen&)>& done, std::chrono::milliseconds timeout)
{
    return waitFor([&] { return done(screen_); }, timeout);
}

bool PtySession::reap(bool block)
{
    if (exit_) return true;
    int status = 0;
    pid_t r;
    do r = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
    while (r < 0 && errno == EINTR);
    if (r != pid_) return false;
    ExitStatus e;
    if (WIFEXITED(status)) {
        e.exited = true;
        e.code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        e.signal = WTERMSIG(status);
    }
    exit_ = e;
    return true;
}

std::optional<ExitStatus> PtySession::waitForExit(std::chrono::milliseconds timeout)
{
    const auto stop = Clock::now() + timeout;
    // Keep reading meanwhile: a program blocked on a full pty would never end.
    while (!reap(false)) {
        if (Clock::now() >= stop) return std::nullopt;
        pump(std::chrono::milliseconds(20));
    }
    // What it wrote last is still in the pty. Something it started may hold the pty
    // open, so stop at a pause rather than waiting for the close.
    while (!closed_) {
        const std::size_t before = output_.size();
        pump(std::chrono::milliseconds(200));
        if (output_.size() == before) break;
    }
    return exit_;
}

bool PtySession::running() { return !reap(false); }

void PtySession::kill(int signal)
{
    if (!exit_) ::kill(pid_, signal);
}

}  // namespace hw::e2e
