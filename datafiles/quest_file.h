// QUEST.DAT, the questions of the two questionnaires, which the sysop writes by hand,
// and the three questions built into the door that come before them.
//
// Every reader reads the file from the start each time it needs it and reads every
// line of every block, keeping only the wording it uses, so that the next block starts
// on the right line. The whole file is read and checked before anything of it is
// used: a damaged file stops the reader with a Failure naming QUEST.DAT and the line,
// before a caller has answered anything that would then be lost.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hw {

inline constexpr std::string_view kQuestDatName = "QUEST.DAT";

// Questions 1 to 3 are built in; block k of the file is question k + 3. The 75 answer
// slots of the member files therefore hold at most 72 blocks.
inline constexpr int kBuiltInQuestionCount = 3;
inline constexpr int kMostQuestionBlocks = 72;
// The question screen has room for three lines of wording and 18 answers (A to R).
inline constexpr int kMostWordingLines = 3;
inline constexpr int kMostAnswers = 18;

// The nine age ranges: the answers of question 3 and the choices of the matching
// search's age filter, which takes a range's low age from characters 1-2 and its high
// age from characters 4-5.
inline constexpr std::array<std::string_view, 9> kAgeRanges = {
    "18-20 years old", "21-25 years old", "26-28 years old", "29-32 years old", "33-38 years old",
    "39-43 years old", "44-49 years old", "50-60 years old", "61+ years old"};

// The wording a reader keeps from each block.
enum class QuestKeep {
    CountsOnly,  // only the counts (the matching search)
    Profile,     // the profile wording of every block
    Match,       // the match wording of the blocks that have one; the others are read past
};

struct Question {
    int number = 0;  // 1 to 75: the answer slot
    int profileLines = 1;
    int matchLines = 0;
    int answerCount = 0;               // as the file gives it; may exceed what is kept
    std::vector<std::string> wording;  // the kept wording, 1 to 3 lines
    std::vector<std::string> answers;  // the first kMostAnswers answer texts
};

struct Questionnaire {
    int questionCount = 0;       // line 1: the blocks that follow
    int matchQuestionCount = 0;  // line 2: the divisor of the match percentage
    int matchBlocks = 0;         // the blocks that have match wording, as counted
    std::vector<Question> questions;  // the blocks the reader keeps, in file order
};

// The questions asked first in every profile questionnaire (never in the match one).
const std::array<Question, kBuiltInQuestionCount>& builtInQuestions();

// The letter of the n-th answer: A for 1, R for 18.
inline char answerLetter(int n) { return static_cast<char>(64 + n); }

// The next line of the file, or nothing at its end.
using LineSource = std::function<std::optional<std::string>()>;

// Reads and checks the whole file. A count line without a number (empty, or words)
// reads as 0, which may then be a count the door cannot ask. Failures, each naming the
// file and the line:
//   53 the file cannot be opened; 62 it ends before the lines its counts announce;
//   6  a count too large for any count;
//   5  a count outside what the door can ask: more than 72 blocks, profile wording
//      outside 1 to 3 lines, match wording outside 0 to 3, fewer than 1 answer.
// More than 18 answers is no failure: the rest are read past and not offered.
Questionnaire readQuestionnaire(QuestKeep keep, std::string_view fileName = kQuestDatName);
Questionnaire readQuestionnaire(const LineSource& nextLine, QuestKeep keep,
                                std::string_view fileName = kQuestDatName);

// The match percentage divides by line 2: fails with 11 when it is 0.
void requireMatchCount(const Questionnaire& q, std::string_view fileName = kQuestDatName);
// A line 2 that differs from the blocks with match wording still divides: percentages
// then stay below 100 (a larger count) or can pass it (a smaller one), as files that
// have always worked so expect. What the sysop is told about it; empty when it agrees.
std::string matchCountDisagreement(const Questionnaire& q, std::string_view fileName = kQuestDatName);

}  // namespace hw
