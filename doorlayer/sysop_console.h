// The sysop's side of the local screen: the two status lines on rows 24 and 25 and the
// function keys' actions. None of it reaches the caller except the messages the actions
// print themselves.
#pragma once

#include <cstdint>

namespace hw {

struct DoorKit;

struct SysopConsoleState {
    int page = 0;             // 0 user information, 2 key help, 4 more user information
    int clockOn = 0;          // 1 only while page 0 is shown
    bool clockStarted = false;
    std::int32_t clockMark = 0;
};

inline constexpr int kClockColumn = 75;  // the time of day on row 24

void STATUS(DoorKit& k, int page);
void CLOCKTICK(DoorKit& k);
void DOSSHELL(DoorKit& k);
[[noreturn]] void TWIT(DoorKit& k);
void DOCHAT(DoorKit& k);
void SYSPAGE(DoorKit& k);
void NOBREAK(DoorKit& k);

}  // namespace hw
