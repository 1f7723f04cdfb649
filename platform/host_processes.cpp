#include "platform/host_processes.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace hw {

namespace {

// How long a program stopped at its limit has to end after SIGTERM before SIGKILL.
constexpr auto kTermGrace = std::chrono::milliseconds(500);

std::vector<char*> argvOf(const std::vector<std::string>& argv, std::string& first)
{
    std::vector<char*> args;
    args.push_back(first.data());
    for (std::size_t i = 1; i < argv.size(); ++i) args.push_back(const_cast<char*>(argv[i].c_str()));
    args.push_back(nullptr);
    return args;
}

// The signals the door ignores or handles, back to what a program expects.
void defaultSignals()
{
    for (int sig : {SIGINT, SIGQUIT, SIGPIPE, SIGHUP, SIGTERM, SIGTTIN, SIGTTOU, SIGTSTP, SIGCHLD})
        ::signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

// `onTerminal`: the program's standard input, output and error are the controlling
// terminal, whatever the door's own are (the caller's line, /dev/null).
int spawnAndWait(const std::vector<std::string>& argv, const char* argv0Override, bool onTerminal)
{
    if (argv.empty()) return -1;
    std::string first = argv0Override ? argv0Override : argv[0];
    std::vector<char*> args = argvOf(argv, first);
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        // The child gets the signals the door ignores back.
        ::signal(SIGINT, SIG_DFL);
        ::signal(SIGQUIT, SIG_DFL);
        if (onTerminal) {
            const int tty = ::open("/dev/tty", O_RDWR);
            if (tty >= 0) {
                for (int fd = 0; fd <= 2; ++fd) ::dup2(tty, fd);
                if (tty > 2) ::close(tty);
            }
        }
        ::execvp(argv[0].c_str(), args.data());
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// In the child, before exec: nothing of the door's terminal, caller's line or files.
void detachChild()
{
    ::setsid();
    defaultSignals();
    const int null = ::open("/dev/null", O_RDWR);
    const int out = ::isatty(2) ? null : 2;
    if (null >= 0) ::dup2(null, 0);
    if (out >= 0 && out != 1) ::dup2(out, 1);
    if (out >= 0 && out != 2) ::dup2(out, 2);
    if (null > 2) ::close(null);
    ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
}

void sleepMs(long ms)
{
    timespec t{ms / 1000, (ms % 1000) * 1'000'000L};
    while (::nanosleep(&t, &t) != 0 && errno == EINTR) {}
}

ProgramRun ended(int status)
{
    if (WIFEXITED(status)) return {ProgramRun::End::Exited, WEXITSTATUS(status)};
    return {ProgramRun::End::Signalled, -1};
}

// Waits for the child until `deadline`; true with its status when it ended.
bool waitUntil(pid_t pid, std::chrono::steady_clock::time_point deadline, int& status)
{
    long step = 1;
    for (;;) {
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) return true;
        if (r < 0 && errno != EINTR) {
            status = 0;
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        sleepMs(std::min<long>(step, left.count()));
        step = std::min<long>(step * 2, 25);
    }
}

}  // namespace

ProgramRun HostProcesses::run(const std::vector<std::string>& argv, std::chrono::milliseconds limit)
{
    if (argv.empty()) return {ProgramRun::End::NotStarted, -1};
    std::string first = argv[0];
    std::vector<char*> args = argvOf(argv, first);
    // The child writes errno here when exec fails; a successful exec closes it empty.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return {ProgramRun::End::NotStarted, -1};
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return {ProgramRun::End::NotStarted, -1};
    }
    if (pid == 0) {
        ::close(report[0]);
        detachChild();
        ::execvp(args[0], args.data());
        const int err = errno;
        const ssize_t ignored = ::write(report[1], &err, sizeof err);
        (void)ignored;
        ::_exit(127);
    }
    ::close(report[1]);
    int err = 0;
    ssize_t got;
    while ((got = ::read(report[0], &err, sizeof err)) < 0 && errno == EINTR) {}
    ::close(report[0]);
    int status = 0;
    if (got == static_cast<ssize_t>(sizeof err)) {
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        return {ProgramRun::End::NotStarted, -1};
    }
    if (waitUntil(pid, deadline, status)) return ended(status);

    // The program is its process group's leader: the signal reaches what it started too.
    ::kill(-pid, SIGTERM);
    if (!waitUntil(pid, std::chrono::steady_clock::now() + kTermGrace, status)) {
        ::kill(-pid, SIGKILL);
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    }
    ::kill(-pid, SIGKILL);  // what it started and left behind
    return {ProgramRun::End::TimedOut, -1};
}

bool HostProcesses::start(const std::vector<std::string>& argv, std::chrono::milliseconds limit)
{
    if (argv.empty()) return false;
    const pid_t first = ::fork();
    if (first < 0) return false;
    if (first == 0) {
        // This child ends at once, so the door reaps it now, and the supervisor it
        // leaves behind is the system's to reap.
        const pid_t supervisor = ::fork();
        if (supervisor != 0) ::_exit(supervisor < 0 ? 1 : 0);
        ::setsid();
        defaultSignals();
        // Nothing of the door's: above all not the caller's line, which must close
        // when the door ends.
        ::close_range(3, ~0U, 0);
        const int null = ::open("/dev/null", O_RDONLY);
        if (null >= 0 && null != 0) {
            ::dup2(null, 0);
            ::close(null);
        }
        const ProgramRun r = run(argv, limit);
        if (r.end == ProgramRun::End::NotStarted) {
            const std::string line = "heartwynder: " + argv[0] + " could not be started\n";
            [[maybe_unused]] const ssize_t n = ::write(2, line.data(), line.size());
        }
        ::_exit(0);
    }
    int status = 0;
    while (::waitpid(first, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int HostProcesses::runShell()
{
    std::string shell;
    if (const char* s = std::getenv("SHELL"); s && *s) shell = s;
    else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_shell && *pw->pw_shell) shell = pw->pw_shell;
    else shell = "/bin/sh";
    // A leading dash in argv[0] makes it a login shell.
    const auto slash = shell.rfind('/');
    const std::string login = "-" + (slash == std::string::npos ? shell : shell.substr(slash + 1));
    return spawnAndWait({shell}, login.c_str(), true);
}

}  // namespace hw
