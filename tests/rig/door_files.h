// The files a BBS gives the door for a call, with a local caller's defaults: DOOR.SYS
// (or DOOR32.SYS) and the door's configuration file. Shared by the rig, the fuzz targets and the soak.
#pragma once

#include <string>
#include <vector>

namespace hw {

// The 52 lines of a DOOR.SYS, with a local caller's defaults; lines are 1-based.
struct DropFile {
    DropFile();
    std::string& line(int n) { return lines[static_cast<std::size_t>(n - 1)]; }
    std::string text(int lineCount = 52) const;  // CR LF lines
    std::vector<std::string> lines;
};

// The 11 lines of a DOOR32.SYS: a local call of the same caller as DropFile's, a
// plain (ASCII) terminal.
struct Door32File {
    Door32File();
    std::string& line(int n) { return lines[static_cast<std::size_t>(n - 1)]; }
    std::string text(int lineCount = 11) const;  // CR LF lines
    std::vector<std::string> lines;
};

// The eleven configuration lines, with the door directory "." and paging on.
struct ConfigFile {
    ConfigFile();
    std::string& line(int n) { return lines[static_cast<std::size_t>(n - 1)]; }
    std::string text(int lineCount = 11) const;
    std::vector<std::string> lines;
};

}  // namespace hw
