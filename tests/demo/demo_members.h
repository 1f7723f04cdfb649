// The two members shipped in demo/, so that the demo's first-time caller has someone to
// match with: a bisexual woman and a bisexual man, whom every searcher's row of the
// compatibility table reaches, with answers among the first three of every match
// question of demo/QUEST.DAT.
#pragma once

#include <string>

namespace hw {

// Writes USERS.DAT, USERS.IDX and MATCH.DAT afresh in `dir`, as the door's sign-up
// would have stored the two.
void writeDemoMembers(const std::string& dir);

}  // namespace hw
