#pragma once

namespace hw {

struct DoorContext;

inline constexpr int kEditorHelp = 255;

// One help screen and a key: 'A' to 'J' for a menu command, kEditorHelp for the
// message editor's commands.
void HELPSCREEN(DoorContext& d, int code);

}  // namespace hw
