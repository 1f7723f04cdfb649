// The screens before the caller is known: the log-on banner, the call count and the
// line with the member count and the caller number.
#pragma once

#include <string>

namespace hw {

struct DoorContext;
struct DoorKit;

void LOGONBANNER(DoorContext& d);
// Raises the call count in USERS.DAT and keeps the counters for the count line.
void countTheCall(DoorContext& d);
void showCountLine(DoorContext& d);

// 20 blanks, then the name centred in a 40-column field (cut to 40).
std::string bbsNameLine(const std::string& bbsName);

}  // namespace hw
