// Menu item A, "Message Base Utilities": its menu, the listing of every message header,
// the message-by-message display in which the sysop flags a message deleted or takes the
// flag away, and the pack of MSGS.DAT and MSGS.IDX.
#pragma once

#include "util/util_context.h"

namespace hw {

void messageBase(UtilContext& u);
void showHeaders(UtilContext& u);
void showMessages(UtilContext& u);
// The message box is drawn already.
void packMessages(UtilContext& u);

}  // namespace hw
