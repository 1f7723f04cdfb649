// The two questionnaires. Both leave the answers in CallerProfile; their callers save
// them.
#pragma once

namespace hw {

struct DoorContext;

// The three built-in questions, then every block of QUEST.DAT: one letter each, in
// profile slots 1 to N + 3.
void ASKPROFILE(DoorContext& d);
// Match slots 1 to 3 become "..." (the sign that the questionnaire was done), then the
// blocks with match wording are asked, numbered 1, 2, 3 ... on screen, one to three
// letters each. The slots of the other blocks keep what they held.
void ASKMATCH(DoorContext& d);

}  // namespace hw
