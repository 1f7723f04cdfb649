// Members put into a rig's door directory the way the door itself stores them.
#pragma once

#include "tests/rig/door_rig.h"
#include "tests/rig/test_member.h"

namespace hw {

// Adds a member to USERS.DAT, USERS.IDX and MATCH.DAT; returns the record number.
int seedMember(DoorRig& rig, const TestMember& m = {});

}  // namespace hw
