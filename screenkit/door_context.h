// The door program's state for one call, created by the program's main and passed by
// reference to every screen: the door layer's kit plus the member who logged on and the
// texts built once per call.
#pragma once

#include <array>
#include <string>

#include "doorlayer/door_kit.h"

namespace hw {

struct CallerProfile {
    std::string callerName;  // the display name; its capital form is the key in every file
    int recNo = 0;
    std::string city, password, lastDate, lastTime;
    int readCount = 0;
    std::string answers = std::string(75, ' ');  // one letter per question
    std::array<std::string, 75> matchAnswers{};  // up to three letters per question
    std::array<std::string, 8> bio{};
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
