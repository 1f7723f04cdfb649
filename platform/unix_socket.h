// Unix stream sockets in the file system: the door's listening one, a watcher's
// connection to it, and who is on the other end.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "platform/files.h"

namespace hw {

// A socket path the kernel takes: at most this many bytes.
inline constexpr std::size_t kMostSocketPath = 107;

struct ListeningSocket {
    FileHandle fd;      // non-blocking; nothing when it could not be made
    std::string error;  // why not, for the sysop
    dev_t device = 0;   // the socket file made, so that only it is removed at the end
    ino_t inode = 0;
};

// Makes the folder when it is missing (the file mode with search rights added where
// it gives read rights, less the umask) and listens at `path` in it, the socket file
// having `mode` less the umask. A socket file there that nobody accepts on (its door
// was killed) is replaced; one a running program accepts on is left alone and refused.
ListeningSocket listenAt(const std::string& folder, const std::string& path, unsigned mode);
// Removes the socket file made by listenAt, unless another has taken its name since.
void removeSocketFile(const std::string& path, dev_t device, ino_t inode);

struct Connection {
    FileHandle fd;  // non-blocking
    // errno of the connect: ENOENT none there, ECONNREFUSED nobody accepting, EAGAIN
    // a door that has not accepted for a while, EACCES not allowed.
    int error = 0;
};
Connection connectTo(const std::string& path);

// The user on the other end of a connected socket, as the kernel saw it connect.
std::optional<uid_t> peerUser(int fd);
// The user this program runs as, and a name for a user ("uid 1001" when it has none).
uid_t ownUser();
std::string userName(uid_t uid);

// Writes as much as the socket takes now; the count written, or -1 once the peer is gone.
long sendSome(int fd, const char* data, std::size_t size);
// Reads what has come, up to `size`; 0 when nothing has, -1 once the peer is gone (closed or failed).
long receiveSome(int fd, char* data, std::size_t size);

}  // namespace hw
