// The screens between log-on and the main menu: the welcome line with the caller's last
// call, and the sysop's WELCOME and NEWS files.
#pragma once

namespace hw {

struct DoorContext;

inline constexpr const char* kWelcomeFileName = "WELCOME";
inline constexpr const char* kNewsFileName = "NEWS";

// "Welcome John.  You last called on 11-30-2026 at 19:45." under the header bar.
void showWelcomeLine(DoorContext& d);
// WELCOME, then NEWS (or their "G" twins for ANSI callers), each followed by a key
// press; a missing one is reported to the caller and the call goes on.
void showWelcomeAndNews(DoorContext& d);

}  // namespace hw
