// EDITFIELD: a value edited in place on the screen, as the member editor does it. The
// field shows in black on light grey while it is edited and in yellow when it is left.
//
// Keys: Enter leaves the field, TAB leaves it with the value it had on entry, ESC leaves
// it and clears `keepGoing` (the editor stops). Left and Right (or Ctrl-S and Ctrl-D) move,
// Home and End go to the ends, Ins (Ctrl-V) switches between inserting and overwriting,
// Del (Ctrl-G) deletes under the cursor and Backspace before it. The first character typed
// replaces the whole value, unless another key came first. A beep answers a key that can
// do nothing.
#pragma once

#include <string>

#include "util/util_context.h"

namespace hw {

// The cursor stands at the field's first column when it is called. A masked field (the
// password) shows a star for each character, of the stored value and of what is typed.
std::string EDITFIELD(UtilContext& u, std::string value, int width, bool& keepGoing, bool masked = false);

}  // namespace hw
