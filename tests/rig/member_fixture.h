// Members put into a rig's door directory the way the door itself stores them.
#pragma once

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
};

// Adds a member to USERS.DAT, USERS.IDX and MATCH.DAT; returns the record number.
int seedMember(DoorRig& rig, const SeedMember& m = {});

}  // namespace hw
