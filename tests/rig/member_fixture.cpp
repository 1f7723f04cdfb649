#include "tests/rig/member_fixture.h"

#include <unistd.h>

#include <stdexcept>

namespace hw {

int seedMember(DoorRig& rig, const SeedMember& m)
{
    char here[4096];
    if (!::getcwd(here, sizeof here) || ::chdir(rig.dir().c_str()) != 0) throw std::runtime_error("chdir");
    RecordFile usersDat(rig.files(), kUsersDatName, kUsersDatLength);
    RecordFile usersIdx(rig.files(), kUsersIdxName, kUsersIdxLength);
    RecordFile matchDat(rig.files(), kMatchDatName, kMatchDatLength);
    NewMemberRecord r;
    r.callerName = m.name;
    r.city = m.city;
    r.password = m.password;
    r.lastTime = m.lastTime;
    r.answers = m.answers;
    r.matchAnswers = m.matchAnswers;
    r.bio = m.bio;
    const int recNo = storeNewMember(usersDat, usersIdx, matchDat, r, m.lastDate);
    if (::chdir(here) != 0) throw std::runtime_error("chdir back");
    return recNo;
}

}  // namespace hw
