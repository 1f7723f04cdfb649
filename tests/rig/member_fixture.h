// Members put into a rig's door directory the way the door itself stores them.
#pragma once

#include <array>
#include <string>

#include "datafiles/member_files.h"
#include "tests/rig/door_rig.h"

namespace hw {

struct SeedMember {
    std::string name = "JOHN SMITH";
    std::string password = "SECRET";
    std::string city = "Springfield, IL";
    std::string lastDate = "11-30-2026";
    std::string lastTime = "19:45";
    std::string answers = std::string(75, ' ');
    std::array<std::string, 75> matchAnswers{};  // blank: the match questionnaire not done
    // A bio is written, so that the log-on goes straight on to the menu.
    std::array<std::string, 8> bio{"A member the tests made."};
};

// Adds a member to USERS.DAT, USERS.IDX and MATCH.DAT; returns the record number.
int seedMember(DoorRig& rig, const SeedMember& m = {});

}  // namespace hw
