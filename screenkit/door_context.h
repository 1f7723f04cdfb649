// The door program's state for one call, created by the program's main and passed by
// reference to every screen: the door layer's kit plus the member who logged on and the
// texts built once per call.
#pragma once

#include <string>

#include "datafiles/member_records.h"
#include "doorlayer/door_kit.h"

namespace hw {

struct CallerProfile {
    std::string callerName;  // the display name; its capital form is the key in every file
    int recNo = 0;
    // The member's records as the log-on read them, or as the sign-up built them; the
    // questionnaires and the bio editor change the answers and lines here before they are
    // saved. Their lastDate and lastTime are the log-on before this call (for a new member,
    // this call's), which the welcome shows: the file holds this call's already.
    MemberRecord member;
    MatchRecord match;
    int passwordTries = 0;
};

struct DoorContext {
    explicit DoorContext(Platform& platform) : kit(platform) {}

    DoorKit kit;
    CallerProfile caller;
    int expertMode = 0;

    std::string headerBar;  // built once per call, in the caller's form
    std::string menuScreen;
    std::string totalCallsText, memberCountText;
    int highestRec = 0;
};

}  // namespace hw
