/*
 * Asks the system for the process's working directory, and changes it.
 */
#include "platform/directories.h"

#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace hw {

std::string currentDirectory()
{
    std::vector<char> buf(4096);
    for (;;) {
        if (::getcwd(buf.data(), buf.size())) return buf.data();
        // ERANGE means the path did not fit: the buffer doubles from 4096 bytes to at most 2 MiB.
        if (errno != ERANGE || buf.size() > (1u << 20)) return {};
        buf.resize(buf.size() * 2);
    }
}

bool changeDirectory(std::string_view path)
{
    const std::string p(path);
    return !p.empty() && ::chdir(p.c_str()) == 0;
}

}  // namespace hw
