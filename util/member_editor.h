// Menu item D, "Edit Users": a browser over the member records with an editor for five
// fields (name, last date, city, last time, password), a delete command and the two boxes
// with the member's answers.
//
// The editor shares the member files with the doors: it opens them as a door does, and
// each change is made under the lock a door takes for its own updates of the member files,
// on the record as it stands then, so a door's change of another field is kept.
#pragma once

#include "util/util_context.h"

namespace hw {

void EDITUSERS(UtilContext& u);

}  // namespace hw
