// Menu item B, "Pack User File (Kill Inactive Users)": every member last on before a
// cut-off date the sysop types is removed, USERS.DAT and MATCH.DAT close up and USERS.IDX
// is made again; the members kept keep their order under new, consecutive numbers.
#pragma once

#include "util/util_context.h"

namespace hw {

// The message box is drawn already.
void PACKUSERS(UtilContext& u);

}  // namespace hw
