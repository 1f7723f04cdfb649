#pragma once

namespace hw {

struct DoorContext;

// The main menu until the caller quits; it never returns.
[[noreturn]] void mainMenu(DoorContext& d);

}  // namespace hw
