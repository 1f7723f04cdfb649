/*
 * Turns a DOS name into a host path: the text is normalised and split at slashes, then rebuilt
 * from the left. Each component is looked up in the directory resolved so far, so a parent whose
 * case was corrected is the one searched for the next.
 */
#include "platform/dos_path.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <vector>

namespace hw {

namespace {

bool exists(const std::string& path)
{
    // lstat does not follow links, so a dangling symbolic link counts as existing and keeps its
    // spelling.
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// The entry of `dir` whose name equals `name` without regard to case, or `name`.
std::string findCaseless(const std::string& dir, const std::string& name)
{
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return name;
    std::string found = name;
    while (dirent* e = ::readdir(d)) {
        if (::strcasecmp(e->d_name, name.c_str()) == 0) {
            found = e->d_name;
            break;
        }
    }
    ::closedir(d);
    return found;
}

}  // namespace

std::string resolveDosPath(std::string_view dosName)
{
    std::string name(dosName);
    for (char& c : name)
        if (c == '\\') c = '/';
    // Only the two characters go: "C:USERS.DAT" becomes the relative "USERS.DAT", "C:\BBS" the
    // absolute "/BBS".
    if (name.size() >= 2 && name[1] == ':' &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
        name.erase(0, 2);

    const bool absolute = !name.empty() && name[0] == '/';
    std::vector<std::string> parts;
    std::string part;
    for (char c : name) {
        if (c == '/') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part.push_back(c);
        }
    }
    if (!part.empty()) parts.push_back(part);

    std::string path = absolute ? "/" : "";
    for (const std::string& p : parts) {
        std::string candidate = path + p;
        if (p != "." && p != ".." && !exists(candidate))
            candidate = path + findCaseless(path, p);
        path = candidate + "/";
    }
    // The loop leaves a slash after the last component; a bare "/" keeps its own.
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    if (path.empty()) path = ".";
    return path;
}

}  // namespace hw
