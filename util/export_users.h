// Menu item C, "Convert User File to Text": a paged list of the members in USER.TXT with
// each member's name, a star for each character of the password (never the password
// itself) and the date of the last log-on.
#pragma once

#include <string>

#include "util/util_context.h"

namespace hw {

void EXPORTUSERS(UtilContext& u);

// The text of USER.TXT for USERS.DAT records 2 to last (`usersRecords` holds records 1 to
// last as read), dated `today`.
std::string memberListText(const std::string& usersRecords, long last, const std::string& today);

}  // namespace hw
