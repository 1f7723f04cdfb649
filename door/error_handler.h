#pragma once

#include "platform/failure.h"

namespace hw {

struct DoorContext;

// Everything no screen handles ends here: the error number on both screens, five
// seconds, the port released, program end. With nobody at the local console the
// failure also goes to standard error, so the sysop can find out why a call ended.
[[noreturn]] void ERRORHANDLER(DoorContext& d, const Failure& failure);

}  // namespace hw
