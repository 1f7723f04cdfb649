// Main-menu command H, "Yell For SysOp": the caller gives a reason, it goes into
// HW-PAGE.LOG, and the sysop is rung (and may answer with a chat). With paging off in
// the configuration the caller is told the sysop is not around, and nothing is logged.
#pragma once

#include <string_view>

namespace hw {

class FileLayer;
struct DoorContext;

inline constexpr const char* kPageLogName = "HW-PAGE.LOG";
inline constexpr int kPageReasonLength = 45;

void PAGE(DoorContext& d);

// Appends one page request to HW-PAGE.LOG, with the log's header first when the file
// is new. `when` is the date (mm-dd-yyyy) and `at` the hours and minutes.
void logPageRequest(FileLayer& files, std::string_view callerName, std::string_view when, std::string_view at,
                    std::string_view reason);

}  // namespace hw
