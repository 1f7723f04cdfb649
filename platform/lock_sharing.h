// Whether the byte-range locks the programs take on the door directory's files reach every
// host that mounts the same directory. The nodes of a BBS on several machines keep their
// updates apart with those locks alone; on a mount that keeps them to the one host (an
// NFS mount with local locking, an SMB mount without byte-range locks, sshfs) two nodes
// on two machines would write the same record at once and lose members. Each program asks
// this once at start-up, before it writes anything, and stops with the line it gives,
// unless the sysop said that only one node uses the directory.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hw {

// One line of the kernel's mount table (/proc/self/mountinfo).
struct MountEntry {
    std::string mountPoint;  // as the process sees it, escapes undone
    std::string fsType;      // "nfs4", "cifs", "fuse.sshfs" ...
    std::string source;      // "server:/export"
    std::vector<std::string> options;  // the mount's and the file system's, in that order
};

std::vector<MountEntry> parseMountTable(std::string_view mountinfo);

// The entry `absolutePath` lies on: the longest mount point that holds it, the one mounted
// last where several are mounted on the same point. Nothing when no entry holds it.
const MountEntry* mountHolding(const std::vector<MountEntry>& table, std::string_view absolutePath);

// What keeps this mount's byte-range locks to one host, as the option or the kind to
// change ("local_lock=all", "nolock", "nobrl", "fuse.sshfs"), and what to do instead; or
// nothing when the locks are shared (or the kind is not one known to keep them local).
struct LocalLocks {
    std::string cause;
    std::string remedy;
};
std::optional<LocalLocks> localLocksOf(const MountEntry& mount);

// The line for standard error when `directory` lies on a mount whose locks stay on this
// host, naming the mount and what to change; nothing when it does not or when the mount
// table cannot be read. `program` starts the line; `override` names the option that lets
// a single node go on.
std::optional<std::string> unsharedLocksRefusal(std::string_view program, std::string_view directory,
                                                std::string_view override,
                                                std::string_view mountTable = "/proc/self/mountinfo");

// The environment variable that says, for all three programs, that one node alone uses
// the door directory (any value but empty or 0).
inline constexpr const char* kSingleNodeVariable = "HEARTWYNDER_SINGLE_NODE";
bool singleNodeFromEnvironment();

}  // namespace hw
