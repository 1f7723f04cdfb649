// The sysop's console for a program's main: the controlling terminal when there is
// one, a headless console otherwise (a door run by a BBS with nobody at the machine).
#pragma once

#include <memory>

#include "platform/console.h"

namespace hw {

// Opens /dev/tty, never standard input or output, which may be the caller's line or
// /dev/null. Headless when asked to be, or when there is no terminal to open. A door
// starts its console on first use: the terminal may turn out to be the caller's line.
std::unique_ptr<Console> openLocalConsole(bool forceHeadless, bool startOnFirstUse = false);

}  // namespace hw
