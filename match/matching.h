// The rules of the matching search: which age ranges an entry chooses, who may be
// listed to whom, and how well a candidate's answers suit the searcher's wishes.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace hw {

// The ranges an age entry chooses (letters A to I of the age table) and the low and
// high ages the search's summary shows.
struct AgeChoice {
    std::string letters;
    std::string low, high;
};

// An entry as typed, blanks around it removed; empty means every range. One letter A
// to I, or three characters whose first and last are letters A to I (the middle one is
// not looked at: A-E and A/E alike). Nothing when the entry is refused.
std::optional<AgeChoice> chooseAges(std::string_view entry);

// Whether a candidate of this sex (A male, B female) and preference (A straight, B gay,
// C bisexual) may be listed to the searcher.
bool compatible(char searcherSex, char searcherPreference, char sex, char preference);

// Questions 4 to N + 3 whose profile answer is one of the letters the searcher accepts.
int matchScore(std::string_view candidateAnswers, const std::array<std::string, 75>& wishes, int questionCount);

// The score as a percentage of M: the quotient taken to single precision, times 100,
// the fraction dropped (7 of 10 is 69, as it has always been shown).
int matchPercentage(int score, int matchQuestionCount);

}  // namespace hw
