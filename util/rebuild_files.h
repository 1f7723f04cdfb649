// Menu items 5 and 6: MATCH.DAT and USERS.IDX made again from USERS.DAT alone, one
// record for each USERS.DAT record 2 to its highest, deleted ones included, so that
// record n of each belongs to record n of USERS.DAT. A missing MATCH.DAT or USERS.IDX is
// created: a rebuild is what a sysop runs when one is lost.
#pragma once

#include <string>

#include "util/util_context.h"

namespace hw {

class RecordFile;

void REBUILDMATCH(UtilContext& u);
void REBUILDINDEX(UtilContext& u);

// The files as the rebuilds write them, from the USERS.DAT records 1 to last as read.
std::string rebuiltMatchFile(const std::string& usersRecords, long last);
std::string rebuiltIndexFile(const std::string& usersRecords, long last);

}  // namespace hw
