#pragma once

#include <string>

namespace hw {

struct DoorContext;
struct DoorSession;

// The display name of the caller: the drop file's names, or the sysop's name for a
// caller who logs on as SYSOP.
std::string deriveCallerName(const DoorSession& s);

// Finds the caller in USERS.IDX and checks the password, or signs a first-time caller
// up; then logs the call in USER.LOG. Returns when the caller is identified.
void logOn(DoorContext& d);

}  // namespace hw
