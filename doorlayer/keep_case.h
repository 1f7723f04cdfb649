// While a caller types text (a biography, a message), the letters keep the case they are
// typed in; elsewhere the input routines give capitals. Held for a scope, restored after.
#pragma once

#include "doorlayer/session.h"

namespace hw {

class KeepCase {
public:
    explicit KeepCase(DoorSession& s) : s_(s), was_(s.keepCase) { s_.keepCase = 1; }
    ~KeepCase() { s_.keepCase = was_; }
    KeepCase(const KeepCase&) = delete;
    KeepCase& operator=(const KeepCase&) = delete;

private:
    DoorSession& s_;
    int was_;
};

}  // namespace hw
