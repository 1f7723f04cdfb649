// DOS file names on a Linux file system. The programs name files the way the sysop
// writes them in the configuration ("C:\BBS\NODE1\DOOR.SYS", "USERS.DAT"): backslashes
// or slashes, an optional drive letter (dropped), and any letter case. A component that
// does not exist as written is looked up without regard to case, so USERS.DAT finds a
// users.dat that is already there; a new file is created as written.
#pragma once

#include <string>
#include <string_view>

namespace hw {

std::string resolveDosPath(std::string_view dosName);

}  // namespace hw
