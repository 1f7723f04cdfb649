// The save steps after a questionnaire or the bio editor: a status text on row 8, the
// member's record updated with the answers from CallerProfile, and a confirmation.
#pragma once

namespace hw {

struct DoorContext;
class RecordFile;

enum class Saved {
    ProfileAnswers,  // the 75 profile slots of the USERS.DAT record
    MatchAnswers,    // the 75 match slots of the MATCH.DAT record
    Bio,             // the eight bio lines of the USERS.DAT record
};

struct SaveStep {
    Saved what;
    const char* status;
    const char* confirmation;
    // The log-on's bio reminder writes its status where the editor left the cursor and
    // clears row 8 with its own cursor moves.
    bool logOnForm = false;
};

inline constexpr SaveStep kSaveFirstMatch{Saved::MatchAnswers, "Saving your answers ", " Your Answers Have Been Saved! "};
inline constexpr SaveStep kSaveNewProfile{Saved::ProfileAnswers, "Saving your new answers ",
                                          " Your New Answers Have Been Saved! "};
inline constexpr SaveStep kSaveNewMatch{Saved::MatchAnswers, "Saving your new answers ",
                                        " Your New Answers Have Been Saved! "};
inline constexpr SaveStep kSaveNewBio{Saved::Bio, "Saving your Bio ", " Your Bio Has Been Saved! "};
inline constexpr SaveStep kSaveRemindedBio{Saved::Bio, "Saving your Bio ", " Your Bio Has Been Saved! ", true};

// `file` is USERS.DAT for the profile answers and the bio, MATCH.DAT for the match
// answers. Every other field of the record stays as read.
void saveAnswers(DoorContext& d, const SaveStep& step, RecordFile& file);

}  // namespace hw
