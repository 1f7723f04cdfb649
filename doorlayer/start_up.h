// Bringing the door layer up: the first four configuration lines, DOOR.SYS, the time
// limit and the caller's line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hw {

struct DoorKit;

// Reads configuration lines 1 to 4 and leaves the file open for the rest.
void READCONFIG(DoorKit& k, std::string_view fileName);
// 0 on success, 1 when DOOR.SYS cannot be opened.
int READDOORSYS(DoorKit& k);
// The drop file of this call: --dropfile's, else DOOR.SYS in the directory of
// configuration line 1, where %N stands for --node's number; nothing when line 1 holds
// %N and no node was given.
std::optional<std::string> dropFilePath(const DoorKit& k);
// Returns when the session is ready; a start-up stop ends the program.
void INITDOOR(DoorKit& k);

// "JOHN" -> "John": all small letters, the first a capital.
std::string properCase(std::string_view text);

}  // namespace hw
