#include "platform/read_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dos_path.h"

namespace hw {

std::string unreadableReason(std::string_view dosName)
{
    const std::string path = resolveDosPath(dosName);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    int err = errno;
    if (fd >= 0) {
        struct stat st;
        err = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) ? EISDIR : 0;
        ::close(fd);
    }
    if (err == 0) return {};
    // A relative path is told from the directory it was tried in, which a BBS's log of
    // the door's standard error does not show.
    std::string shown = path;
    if (shown.empty() || shown[0] != '/') {
        char cwd[4096];
        if (::getcwd(cwd, sizeof cwd)) shown = std::string(cwd) + "/" + (shown.rfind("./", 0) == 0 ? shown.substr(2) : shown);
    }
    return shown + ": " + std::strerror(err);
}

}  // namespace hw
