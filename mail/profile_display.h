// A member's profile as another member sees it: name, city, last call, biography and
// every questionnaire answer written out, paged under the header bar.
#pragma once

#include <array>
#include <string>

#include "datafiles/member_records.h"

namespace hw {

struct DoorContext;

struct ProfileShown {
    // As the caller of ShowProfile gives them: the browse command trimmed, the mail
    // reader at their full field widths.
    std::string name, city, date, time;
    std::string answers;  // the 75 profile answers
    std::array<std::string, kBioLineCount> bio;
};

// The four values trimmed (`fullWidth` false) or padded to their fields, and the
// answers and biography of the record.
ProfileShown profileOf(const MemberRecord& member, bool fullWidth);

// Shows the profile from row 8 on and returns after the caller has pressed a key. It
// reads QUEST.DAT for the wording of the questions and their answers.
void ShowProfile(DoorContext& d, const ProfileShown& p);

}  // namespace hw
