// Running a piece of a test where file permissions hold. Root reads and writes whatever
// the modes say, so a test of a read-only file or directory that runs as root does its
// work in a child process that has become the user nobody first. The piece's result comes
// back as text through a pipe.
#pragma once

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

namespace hw::test {

inline constexpr uid_t kNobody = 65534;

// Lets the unprivileged child into a test's directory: the directory and every file in
// it become readable and writable by all, as the child is nobody's owner of anything.
inline void openToEveryone(const std::string& dir)
{
    namespace fs = std::filesystem;
    fs::permissions(dir, fs::perms::all);
    for (const auto& e : fs::recursive_directory_iterator(dir))
        fs::permissions(e.path(), e.is_directory() ? fs::perms::all
                                                   : fs::perms::owner_read | fs::perms::owner_write |
                                                         fs::perms::group_read | fs::perms::group_write |
                                                         fs::perms::others_read | fs::perms::others_write);
}

// What `body` returned, run in a child where permissions hold; "<...>" when the child
// could not run it.
inline std::string whereModesHold(const std::function<std::string()>& body)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return "<no pipe>";
    const pid_t pid = ::fork();
    if (pid < 0) return "<no fork>";
    if (pid == 0) {
        ::close(pipeFds[0]);
        std::string out;
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
            out = "<root could not become nobody>";
        } else {
            try {
                out = body();
            } catch (...) {
                out = "<the body threw>";
            }
        }
        const char* p = out.data();
        std::size_t left = out.size();
        while (left > 0) {
            const ssize_t n = ::write(pipeFds[1], p, left);
            if (n <= 0) break;
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return out;
}

}  // namespace hw::test
