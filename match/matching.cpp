/*
 * Holds the matching rules as plain functions that touch neither screen nor files. The search
 * calls chooseAges once, then compatible, matchScore and matchPercentage for the candidates, each
 * step only if the one before let the candidate through.
 */
#include "match/matching.h"

#include "datafiles/fields.h"
#include "datafiles/quest_file.h"
#include "platform/failure.h"

namespace hw {

namespace {

struct CompatibilityRow {
    char sex, preference;
    std::string_view candidates;  // the (sex, preference) pairs that may be listed
};

// The table is symmetric: whoever may be listed to a searcher would also have that searcher
// listed. A pair added to one row needs its counterpart in the other.
constexpr CompatibilityRow kCompatibility[] = {
    {'A', 'A', "BA BC"},       {'A', 'B', "AB AC"}, {'A', 'C', "AB AC BA BC"},
    {'B', 'A', "AA AC"},       {'B', 'B', "BB BC"}, {'B', 'C', "AA AC BB BC"},
};

bool isAgeLetter(char c) { return c >= 'A' && c <= 'I'; }

std::string_view rangeText(char letter) { return kAgeRanges[static_cast<std::size_t>(letter - 'A')]; }

}  // namespace

std::optional<AgeChoice> chooseAges(std::string_view entry)
{
    // Sent through the three-character path below, this chooses all nine letters.
    if (entry.empty()) entry = "A-I";
    AgeChoice choice;
    if (entry.size() == 1) {
        const char c = entry[0];
        if (!isAgeLetter(c)) return std::nullopt;
        choice.letters = std::string(1, c);
        if (c == 'I') {
            // "61+" has no second age to take.
            choice.low = "60";
            choice.high = "61+";
        } else {
            choice.low = rangeText(c).substr(0, 2);
            choice.high = rangeText(c).substr(3, 2);
        }
        return choice;
    }
    if (entry.size() != 3) return std::nullopt;
    const char first = entry[0], last = entry[2];
    if (!isAgeLetter(first) || !isAgeLetter(last)) return std::nullopt;
    // B-E gives the letters BCDE, with the low age from B's range and the high age from E's.
    for (char c = first; c <= last; ++c) choice.letters.push_back(c);
    choice.low = rangeText(first).substr(0, 2);
    choice.high = last == 'I' ? std::string("61+") : std::string(rangeText(last).substr(3, 2));
    return choice;
}

bool compatible(char searcherSex, char searcherPreference, char sex, char preference)
{
    for (const CompatibilityRow& row : kCompatibility) {
        if (row.sex != searcherSex || row.preference != searcherPreference) continue;
        // Pairs stand three characters apart, two letters and a blank, so "BA BC" is read at 0 and
        // 3.
        for (std::size_t i = 0; i + 1 < row.candidates.size(); i += 3)
            if (row.candidates[i] == sex && row.candidates[i + 1] == preference) return true;
        return false;
    }
    return false;
}

int matchScore(std::string_view candidateAnswers, const std::array<std::string, 75>& wishes, int questionCount)
{
    int score = 0;
    // k is the question number and slot its place counted from 0: with 10 questions, k runs from 4
    // to 13 and slot from 3 to 12. The limit of 75 keeps slot inside wishes.
    for (int k = 4; k <= questionCount + 3 && k <= 75; ++k) {
        const auto slot = static_cast<std::size_t>(k - 1);
        if (slot >= candidateAnswers.size()) break;
        const char answer = candidateAnswers[slot];
        // A blank (never answered) or a full stop (deleted, or not answered in a
        // converted file) agrees with nothing.
        if (answer < 'A' || answer > 'Z') continue;
        if (trimTrailingBlanks(wishes[slot]).find(answer) != std::string_view::npos) ++score;
    }
    return score;
}

int matchPercentage(int score, int matchQuestionCount)
{
    if (matchQuestionCount == 0) fail(ErrorCode::DivisionByZero, "working out a match percentage from", "QUEST.DAT");
    // The narrowing to float decides the result: 0.7 becomes slightly less, giving 69, while 0.6
    // becomes slightly more, giving 60.
    const auto quotient = static_cast<float>(static_cast<double>(score) / matchQuestionCount);
    return static_cast<int>(static_cast<double>(quotient) * 100.0);
}

}  // namespace hw
