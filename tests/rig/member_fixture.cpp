/*
 * Stores test members through the rig's own file layer and directory.
 */
#include "tests/rig/member_fixture.h"

namespace hw {

int seedMember(DoorRig& rig, const TestMember& m) { return storeMember(rig.files(), rig.dir(), m); }

}  // namespace hw
