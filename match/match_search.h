// Main-menu command F: the members who suit the caller, by age range, sex and
// preference, and the share of the caller's wishes their answers meet.
#pragma once

namespace hw {

struct DoorContext;
class RecordFile;

// The menu has opened the three files. A caller who has never done the match
// questionnaire is taken through it first and the answers are saved to MATCH.DAT.
void MATCHSEARCH(DoorContext& d, RecordFile& usersDat, RecordFile& usersIdx, RecordFile& matchDat);

}  // namespace hw
