#pragma once

#include "platform/failure.h"

namespace hw {

struct DoorContext;

// Everything no screen handles ends here: the error number on both screens, five
// seconds, the port released, program end. The failure also goes to standard error as
// one line, so the sysop can find out why a call ended.
[[noreturn]] void handleError(DoorContext& d, const Failure& failure);

}  // namespace hw
