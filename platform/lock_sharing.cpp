/*
 * Works out from the kernel's mount table whether locks taken in a directory stay on this host,
 * and words the refusal if they do. unsharedLocksRefusal drives the rest: it reads the table,
 * resolves the directory, parses the table into entries, picks the one the path lies on and asks
 * what keeps that mount's locks local. A step that yields nothing ends in no refusal, so a program
 * is stopped only on positive evidence.
 */
#include "platform/lock_sharing.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace hw {

namespace {

// The kernel writes a blank, a tab, a newline and a backslash in a field as \040, \011,
// \012 and \134.
std::string unescaped(std::string_view field)
{
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        const auto octal = [&](std::size_t k) { return k < field.size() && field[k] >= '0' && field[k] <= '7'; };
        if (field[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
            // "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a blank. A backslash without three octal
            // digits after it is copied as it stands.
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

std::vector<std::string_view> fields(std::string_view line)
{
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t end = std::min(line.find(' ', at), line.size());
        // Runs of blanks give no empty fields. The views point into `line`, whose text must
        // outlive them.
        if (end > at) out.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

void addOptions(std::vector<std::string>& to, std::string_view list)
{
    std::size_t at = 0;
    while (at <= list.size()) {
        const std::size_t end = std::min(list.find(',', at), list.size());
        // Splitting comes before unescaping, so an escaped character is never taken for a
        // separator.
        if (end > at) to.push_back(unescaped(list.substr(at, end - at)));
        at = end + 1;
    }
}

bool has(const MountEntry& m, std::string_view option)
{
    return std::find(m.options.begin(), m.options.end(), option) != m.options.end();
}

// `path` is `mountPoint` or lies below it.
bool holds(std::string_view mountPoint, std::string_view path)
{
    if (mountPoint == "/") return !path.empty() && path[0] == '/';
    // The character after the prefix must be a slash: "/mnt/a" holds "/mnt/a/b" but not "/mnt/ab".
    // The root ends in its own slash and would fail that test, hence its separate case.
    return path.substr(0, mountPoint.size()) == mountPoint &&
           (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

}  // namespace

std::vector<MountEntry> parseMountTable(std::string_view mountinfo)
{
    std::vector<MountEntry> table;
    std::size_t at = 0;
    while (at < mountinfo.size()) {
        const std::size_t end = std::min(mountinfo.find('\n', at), mountinfo.size());
        const std::vector<std::string_view> f = fields(mountinfo.substr(at, end - at));
        // Moved on before the checks below, so that a skipped line cannot be read again forever.
        at = end + 1;
        // id, parent, device, root, mount point, options, optional fields, "-", type,
        // source, the file system's options.
        const auto dash = std::find(f.begin(), f.end(), std::string_view("-"));
        // Six fields must precede the dash, and type and source must follow it. The size test
        // comes first because f.begin() + 6 is valid only with six fields or more.
        if (f.size() < 6 || dash == f.end() || dash < f.begin() + 6 || f.end() - dash < 3) continue;
        MountEntry m;
        m.mountPoint = unescaped(f[4]);
        addOptions(m.options, f[5]);
        m.fsType = unescaped(dash[1]);
        m.source = unescaped(dash[2]);
        if (f.end() - dash > 3) addOptions(m.options, dash[3]);
        table.push_back(std::move(m));
    }
    return table;
}

const MountEntry* mountHolding(const std::vector<MountEntry>& table, std::string_view absolutePath)
{
    const MountEntry* best = nullptr;
    // On equal lengths >= lets the later entry win, as it covers the earlier one. The result
    // points into `table`, which must outlive it.
    for (const MountEntry& m : table)
        if (holds(m.mountPoint, absolutePath) && (!best || m.mountPoint.size() >= best->mountPoint.size())) best = &m;
    return best;
}

std::optional<LocalLocks> localLocksOf(const MountEntry& m)
{
    if (m.fsType == "nfs" || m.fsType == "nfs4") {
        // Only fcntl locks count here: a local flock is nothing the programs take.
        for (const char* option : {"local_lock=all", "local_lock=posix"})
            if (has(m, option)) return LocalLocks{option, "mount it with local_lock=none (or local_lock=flock)"};
        if (has(m, "nolock"))
            return LocalLocks{"nolock", "mount it without nolock, with the lock manager (rpc.statd) running, or use NFS v4"};
        return std::nullopt;
    }
    if ((m.fsType == "cifs" || m.fsType == "smb3") && has(m, "nobrl"))
        return LocalLocks{"nobrl", "mount it without nobrl, so that byte-range locks go to the server"};
    if (m.fsType == "fuse.sshfs")
        return LocalLocks{"fuse.sshfs", "sshfs carries no locks to the server: share the directory over NFS, SMB or GlusterFS"};
    return std::nullopt;
}

std::optional<std::string> unsharedLocksRefusal(std::string_view program, std::string_view directory,
                                                std::string_view override, std::string_view mountTable)
{
    std::ifstream in{std::string(mountTable), std::ios::binary};
    if (!in) return std::nullopt;
    const std::string text(std::istreambuf_iterator<char>(in), {});
    std::error_code err;
    // Symbolic links are resolved first, so that the mount found is the one the files really lie
    // on. A directory that does not exist gives no refusal.
    const std::filesystem::path real = std::filesystem::canonical(std::string(directory), err);
    if (err) return std::nullopt;
    const std::vector<MountEntry> table = parseMountTable(text);
    const MountEntry* mount = mountHolding(table, real.string());
    if (!mount) return std::nullopt;
    const std::optional<LocalLocks> local = localLocksOf(*mount);
    if (!local) return std::nullopt;
    return std::string(program) + ": the door directory " + real.string() + " is on " + mount->mountPoint + " (" +
           mount->fsType + " " + mount->source + "), whose locks other hosts do not see (" + local->cause +
           "): nodes on other machines would overwrite each other's records. To share it, " + local->remedy +
           "; if this is the only node that uses the directory, start with " + std::string(override) + " or " +
           kSingleNodeVariable + "=1";
}

bool singleNodeFromEnvironment()
{
    const char* v = std::getenv(kSingleNodeVariable);
    // Unset, empty and "0" mean no; "no" or "00" counts as yes. unsharedLocksRefusal does not
    // consult this, so its caller must.
    return v && *v && std::string_view(v) != "0";
}

}  // namespace hw
