#pragma once

#include <string>

namespace hw {

struct DoorKit;

// The main menu's framed screen in the caller's form (no output).
std::string MENUSCREEN(const DoorKit& k);

}  // namespace hw
