// Menu items 1 to 4: the door's data files created empty, each holding only its header
// record, in place of any there (there is no question first). Each menu item's files go
// in as one set, and the files they replace are kept under the work names with .BAK
// (USERS.BAK, USERIDX.BAK, MATCH.BAK, MSGS.BAK, IDX.BAK, USERLOG.BAK).
#pragma once

#include <string_view>

#include "util/util_context.h"

namespace hw {

// "1" all four creations, "2" the main user files and the match file, "3" the message
// files, "4" the user log. The message box is drawn already.
void createFiles(UtilContext& u, std::string_view menuKey);

}  // namespace hw
