// The question screen both questionnaires draw each question on: the number and the
// wording from row 7, the answers in one or two columns, the prompt, the check of the
// typed letters and the confirmation.
#pragma once

#include <string>

namespace hw {

struct DoorContext;
struct Question;

enum class AnswerKind {
    Profile,  // one letter about the member
    Match,    // one to three letters about the partner sought
};

// Asks the question until the caller confirms an answer, then clears its rows (7 to
// the confirmation row). Returns the letters as typed (capitals).
std::string askQuestion(DoorContext& d, int displayNumber, const Question& q, AnswerKind kind);

}  // namespace hw
