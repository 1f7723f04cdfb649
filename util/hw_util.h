// HW-UTIL's run: the start (Caps Lock on, the configuration file checked, the totals read,
// the title), the main menu until the sysop leaves it, and the end. Every way out comes
// back here and leaves Caps Lock as the sysop had it.
#pragma once

#include <string_view>

#include "util/util_context.h"

namespace hw {

// Returns the exit code (UtilExit). `argument` is the configuration file's name as the
// command line gave it.
int utilityMain(UtilContext& u, std::string_view argument);

}  // namespace hw
