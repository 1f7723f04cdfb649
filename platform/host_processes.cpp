#include "platform/host_processes.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace hw {

namespace {

// `onTerminal`: the program's standard input, output and error are the controlling
// terminal, whatever the door's own are (the caller's line, /dev/null).
int spawnAndWait(const std::vector<std::string>& argv, const char* argv0Override, bool onTerminal)
{
    if (argv.empty()) return -1;
    std::vector<char*> args;
    std::string first = argv0Override ? argv0Override : argv[0];
    args.push_back(first.data());
    for (std::size_t i = 1; i < argv.size(); ++i) args.push_back(const_cast<char*>(argv[i].c_str()));
    args.push_back(nullptr);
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

}  // namespace

int HostProcesses::run(const std::vector<std::string>& argv) { return spawnAndWait(argv, nullptr, false); }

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
