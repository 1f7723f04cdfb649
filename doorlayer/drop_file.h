// The drop file the BBS wrote for the call, read into the session: DOOR.SYS (the
// 52-line file, lines 1 to 35 needed), or DOOR32.SYS (11 lines) when the drop-file
// directory has no DOOR.SYS. Each is one table of its lines; what DOOR32.SYS lacks gets
// a default the screens and files can live with. A file that ends too soon fails with
// "Input past end of file" (62) and a number too large for its field with "Overflow" (6),
// naming the line.
#pragma once

#include <string>
#include <string_view>

namespace hw {

struct DoorKit;
struct DoorSession;

inline constexpr const char* kDoorSysName = "DOOR.SYS";
inline constexpr const char* kDoor32SysName = "DOOR32.SYS";

enum class DropFileKind { DoorSys, Door32Sys };

// The kind a drop file's name says: DOOR32.SYS in any letter case, else DOOR.SYS.
DropFileKind dropFileKindOf(std::string_view path);
// Reads the file at `path` into the session as the given kind.
void readDropFile(DoorKit& k, const std::string& path, DropFileKind kind);

// What the DOOR32.SYS lines leave out, as the session starts with them.
void setDoor32Defaults(DoorSession& s);

}  // namespace hw
