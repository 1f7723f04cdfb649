// Why a file cannot be read, in the words the sysop's messages use: the Linux path that
// was tried and the system's reason ("/bbs/node1/DOOR.SYS: Permission denied"), so that a
// file that is there but closed to the door is never reported as missing.
#pragma once

#include <string>
#include <string_view>

namespace hw {

// The path the DOS name resolves to and why opening it for reading fails; empty when it
// opens (a directory is "Is a directory").
std::string unreadableReason(std::string_view dosName);

}  // namespace hw
