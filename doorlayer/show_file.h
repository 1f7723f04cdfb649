// The sysop's screen files (a welcome screen, news) shown to the caller as they are,
// page by page. The first byte of a file may be a marker: "{" runs it through with no
// page prompts, "@" stops at each full page with "Press [Any Key] To Continue" and
// cannot be aborted. A caller with ANSI gets the file's twin with "G" appended to its
// name when there is one.
#pragma once

#include <string_view>

namespace hw {

struct DoorKit;

// 1 when the file cannot be opened (nothing is shown), else 0.
int SHOWFILE(DoorKit& k, std::string_view fileName);

}  // namespace hw
