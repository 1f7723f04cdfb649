/*
 * Opens, probes and cleans up stream sockets that have a name in the file system, and moves bytes
 * over them without blocking. listenAt binds first and looks into a name clash only when bind
 * reports one, using connectTo to tell a live listener from a leftover file. The device and inode
 * it records are what removeSocketFile later needs to recognise the file. sendSome and receiveSome
 * share one convention: a positive count is progress, 0 means try later, -1 means the connection
 * is finished.
 */
#include "platform/unix_socket.h"

#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace hw {

namespace {

std::optional<sockaddr_un> addressOf(const std::string& path)
{
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    // An empty path is refused too, since Linux would not bind it to a file. The limit leaves room
    // for the terminating NUL that the copy below includes.
    if (path.empty() || path.size() > kMostSocketPath) return std::nullopt;
    std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
    return a;
}

std::string reason(int err) { return std::strerror(err); }

// The umask, which can only be read by setting it.
mode_t currentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Binds with the socket file's mode as given (less the umask): the mode a socket file
// is made with comes from the umask alone.
int bindWithMode(int fd, const sockaddr_un& a, unsigned mode)
{
    const mode_t mask = currentUmask();
    // With mode 0660 and a umask of 022, wanted is 0640 and the umask during bind becomes 0137, so
    // 0777 less 0137 gives 0640.
    const mode_t wanted = static_cast<mode_t>(mode) & 0666 & ~mask;
    ::umask(static_cast<mode_t>(~wanted & 0777));
    const int rc = ::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a);
    // Kept across the umask call, because listenAt tests errno for EADDRINUSE after this returns.
    const int err = errno;
    ::umask(mask);
    errno = err;
    return rc;
}

// Search rights go with read rights: 0660 becomes 0770.
mode_t folderMode(unsigned fileMode)
{
    mode_t m = static_cast<mode_t>(fileMode) & 0666;
    if (m & 0400) m |= 0100;
    if (m & 0040) m |= 0010;
    if (m & 0004) m |= 0001;
    // The owner gets full rights whatever the file mode, as making and removing the socket file
    // needs write and search rights here.
    return m | 0700;
}

}  // namespace

ListeningSocket listenAt(const std::string& folder, const std::string& path, unsigned mode)
{
    ListeningSocket out;
    const auto address = addressOf(path);
    if (!address) {
        out.error = path + " is longer than the " + std::to_string(kMostSocketPath) + " bytes a socket's name may have";
        return out;
    }
    // A folder already there is used as it is, its mode unchanged.
    if (::mkdir(folder.c_str(), folderMode(mode)) != 0 && errno != EEXIST) {
        out.error = "cannot make the folder " + folder + ": " + reason(errno);
        return out;
    }
    FileHandle fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd) {
        out.error = "cannot make a socket: " + reason(errno);
        return out;
    }
    if (bindWithMode(fd.get(), *address, mode) != 0) {
        if (errno != EADDRINUSE) {
            out.error = "cannot make " + path + ": " + reason(errno);
            return out;
        }
        // bind gives EADDRINUSE for a file of any kind, so the type is checked before anything is
        // unlinked.
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && !S_ISSOCK(st.st_mode)) {
            out.error = path + " is there and is not a socket; it is left alone";
            return out;
        }
        const Connection probe = connectTo(path);
        // EAGAIN counts as running: a full backlog still has a listener behind it.
        if (probe.fd || probe.error == EAGAIN) {
            out.error = "a running door already serves its console at " + path;
            return out;
        }
        // Nobody accepts on it: the socket of a door that was killed.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            out.error = "cannot replace the stale socket " + path + ": " + reason(errno);
            return out;
        }
        // The failed bind left the descriptor unbound, so it can be used again.
        if (bindWithMode(fd.get(), *address, mode) != 0) {
            out.error = "cannot make " + path + ": " + reason(errno);
            return out;
        }
    }
    if (::listen(fd.get(), 8) != 0) {
        out.error = "cannot listen on " + path + ": " + reason(errno);
        ::unlink(path.c_str());
        return out;
    }
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        out.device = st.st_dev;
        out.inode = st.st_ino;
    }
    // Handed over only here, so out.fd stays empty on every error return.
    out.fd = std::move(fd);
    return out;
}

void removeSocketFile(const std::string& path, dev_t device, ino_t inode)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && st.st_dev == device && st.st_ino == inode) ::unlink(path.c_str());
}

Connection connectTo(const std::string& path)
{
    Connection out;
    const auto address = addressOf(path);
    if (!address) {
        out.error = ENAMETOOLONG;
        return out;
    }
    // Non-blocking: a door that has not accepted for a while (a full backlog) answers
    // EAGAIN at once rather than holding the connect.
    FileHandle fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd) {
        out.error = errno;
        return out;
    }
    int rc;
    while ((rc = ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address)) != 0 &&
           errno == EINTR) {}
    if (rc != 0) {
        out.error = errno;
        return out;
    }
    out.fd = std::move(fd);
    return out;
}

std::optional<uid_t> peerUser(int fd)
{
    ucred cred{};
    socklen_t size = sizeof cred;
    // A result of another size would leave cred partly filled, so it counts as no answer.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0 || size != sizeof cred) return std::nullopt;
    return cred.uid;
}

uid_t ownUser() { return ::geteuid(); }

std::string userName(uid_t uid)
{
    // getpwuid's storage may be overwritten by a later call; the name is copied into the returned
    // string.
    if (const passwd* pw = ::getpwuid(uid); pw && pw->pw_name && *pw->pw_name) return pw->pw_name;
    return "uid " + std::to_string(uid);
}

long sendSome(int fd, const char* data, std::size_t size)
{
    for (;;) {
        // MSG_NOSIGNAL turns a vanished peer into an EPIPE error instead of a SIGPIPE that would
        // end the process.
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n >= 0) return static_cast<long>(n);
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
        return -1;
    }
}

long receiveSome(int fd, char* data, std::size_t size)
{
    for (;;) {
        const ssize_t n = ::recv(fd, data, size, MSG_DONTWAIT);
        if (n > 0) return static_cast<long>(n);
        // End of stream becomes -1 because 0 already means nothing has come. The size must be
        // above zero, or recv's 0 would pass for a closed peer.
        if (n == 0) return -1;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
        return -1;
    }
}

}  // namespace hw
