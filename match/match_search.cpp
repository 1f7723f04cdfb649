/*
 * Finds members whose profile answers suit the caller's match wishes and lists them nine to a
 * screen. MATCHSEARCH checks the question counts, has the match questionnaire filled in if it was
 * never done, then asks for an age range and a minimum percentage. It walks the member records,
 * testing age, compatibility and percentage in that order, and decodes only a record that passes
 * all three. The helpers also depend on each other through the screen: several start on the row
 * where the one before left the cursor.
 */
#include "match/match_search.h"

#include <algorithm>
#include <string>

#include "datafiles/member_files.h"
#include "datafiles/quest_file.h"
#include "datafiles/text_number.h"
#include "screenkit/door_context.h"
#include "screenkit/screen_pieces.h"
#include "doorlayer/colours.h"
#include "doorlayer/input.h"
#include "doorlayer/output.h"
#include "doorlayer/sysop_notes.h"
#include "doorlayer/utilities.h"
#include "match/heart_boxes.h"
#include "match/matching.h"
#include "match/questionnaires.h"
#include "match/save_answers.h"

namespace hw {

namespace {

using namespace colour;

// The summary puts the column heads on row 8 and a rule on row 9, so results start on row 10. Nine
// to a page fill rows 10 to 18 and leave room below for the key prompt.
constexpr int kFirstResultRow = 10;
constexpr int kResultsPerPage = 9;
constexpr std::string_view kProduct = "Heartwynder";

// A text in one colour, the product name in it drawn in the product's colours.
void putNamed(DoorKit& k, std::string_view text, const char* colour, int beep = 0, int newline = 0)
{
    PUTANSI(k, colour);
    // Only the first occurrence is coloured. The pieces sent add up to the whole text, and beep
    // and newline go with the last one, so they take effect once, at the end.
    const auto at = text.find(kProduct);
    if (at != std::string_view::npos) {
        PUTSTR(k, text.substr(0, at));
        PUTANSI(k, "\x1b[31m");
        PUTSTR(k, kProduct.substr(0, 1));
        PUTANSI(k, "\x1b[35m");
        PUTSTR(k, kProduct.substr(1));
        PUTANSI(k, colour);
        text = text.substr(at + kProduct.size());
    }
    PUTSTR(k, text, beep, newline);
}

// ASKMATCH has to come before saveAnswers, which is given the context the answers were gathered
// in. Rows 8 to 17 are the ten rows of the box.
void firstMatchQuestionnaire(DoorContext& d, RecordFile& matchDat)
{
    DoorKit& k = d.kit;
    CURSORAT(k, 3, 29);
    putNamed(k, "Heartwynder Questionnaires", brightGreen);
    CURSORAT(k, 8, 1);
    putHeartBox(k, kFirstMatchBox);
    NEWLINES(k, 1);
    NEWLINES(k, 1);
    PRESSKEY(k);
    CLRLNS(k, 8, 17);
    ASKMATCH(d);
    saveAnswers(d, kSaveFirstMatch, matchDat);
    CLRLNS(k, 8, 8);
}

void title(DoorContext& d)
{
    DoorKit& k = d.kit;
    const std::string& sysop = k.session.sysopName;
    // Centres the line on column 40. The fixed words, blanks and four hearts take 43 columns; with
    // a sysop name of 10 letters half of 53 is 26.5, rounded to the even 26, and the line starts
    // at column 14. Changing the words means changing the 43.
    const auto half = roundHalfEven((static_cast<double>(sysop.size()) + 43) / 2);
    CURSORAT(k, 3, static_cast<int>(40 - half));
    if (k.session.graphics == 1) {
        // Each heart is a blank, a step left and the heart over that blank, so the pair covers two
        // columns although the string is longer.
        const std::string hearts = " \x1b[D\x03 \x1b[D\x03";
        PUTANSI(k, "\x1b[0;1;31m" + hearts + " \x1b[32mThe \x1b[31mH\x1b[35meartwynder's \x1b[32mBackRoom \x1b[33m- "
                   "\x1b[32mRun By: \x1b[36m" + sysop + " \x1b[31m" + hearts);
    } else {
        PUTSTR(k, std::string(HEARTS) + " The Heartwynder's BackRoom - Run By: " + sysop + " " + HEARTS);
    }
}

void greeting(DoorContext& d)
{
    DoorKit& k = d.kit;
    CURSORAT(k, 8, 1);
    putNamed(k, "Hold on a sec while I find the Heartwynder ", brightBlue);
    PUTANSI(k, brightWhite);
    for (int i = 0; i < 4; ++i) {
        WAIT(k, 1);
        PUTSTR(k, ".");
    }
    // From row 8, these two newlines, the one ending the greeting and the one after it bring the
    // cursor to row 12, where ageTable begins.
    NEWLINES(k, 2);
    putNamed(k, "Hiya " + k.session.firstName + ", " + k.config.greetingWord + ".  You've got the Heartwynder!",
             brightGreen, 1, 1);
    NEWLINES(k, 1);
}

// Letters run down the columns: i = 4 is E, in column 1 on row 13. The first column is placed by
// newlines alone, so the cursor must be at row 12, column 1 on entry; the other two are placed by
// position.
void ageTable(DoorKit& k)
{
    for (int i = 0; i < 9; ++i) {
        const int column = i / 3, row = 12 + i % 3;
        if (column > 0) CURSORAT(k, row, column == 1 ? 27 : 54);
        PUTANSI(k, brightYellow);
        PUTSTR(k, std::string(1, static_cast<char>('A' + i)) + ". ");
        PUTANSI(k, brightWhite);
        PUTSTR(k, kAgeRanges[static_cast<std::size_t>(i)], 0, column == 0 ? 1 : 0);
    }
}

AgeChoice askAges(DoorContext& d)
{
    DoorKit& k = d.kit;
    for (;;) {
        ageTable(k);
        CURSORAT(k, 16, 1);
        PUTANSI(k, brightCyan);
        PUTSTR(k, "Enter an AGE range to match with.", 0, 1);
        NEWLINES(k, 1);
        if (k.session.graphics == 1)
            PUTANSI(k, "\x1b[0;1m(\x1b[35mExample: \x1b[32mX \x1b[33mor \x1b[32mX-X\x1b[37m)  \x1b[37m<\x1b[33mENTER\x1b[37m> "
                       "\x1b[0;33m= All Ages\x1b[1;31m " + std::string(HEARTS) + "\x1b[37m > ");
        else
            PUTSTR(k, std::string("(Example: X or X-X)  <ENTER> = All Ages") + HEARTS + "> ");
        std::string entry = GETLINE(k, 3);
        TRIMBOTH(entry);
        // An empty entry is accepted as all ages, so only a typed one can be refused. Its length
        // then picks the hint: three characters were meant as a range.
        if (auto choice = chooseAges(entry)) return *choice;
        PUTANSI(k, brightRed);
        PUTAT(k, 20, 1, entry + " is not a valid response.");
        PUTAT(k, 21, 1, entry.size() == 3 ? "Choice(s) must be A to I! i.e B-E" : "Choice must be A to I! i.e A or B-E");
        WAIT(k, 4);
        // This clears the table along with the messages, so the cursor goes back to row 12 for
        // ageTable to draw it again.
        CLRLNS(k, 12, 21);
        CURSORAT(k, 12, 1);
    }
}

// The percentage as typed, or empty when the caller leaves the search.
std::string askPercentage(DoorContext& d)
{
    DoorKit& k = d.kit;
    for (;;) {
        CURSORAT(k, 19, 1);
        PUTANSI(k, brightCyan);
        PUTSTR(k, "Enter the minimum percentage for your match.", 0, 1);
        PUTANSI(k, brightWhite);
        PUTSTR(k, "(");
        PUTANSI(k, yellow);
        PUTSTR(k, "It's best to start out around 60");
        PUTANSI(k, brightWhite);
        PUTSTR(k, ")", 0, 1);
        NEWLINES(k, 1);
        putHeartsPrompt(k);
        const std::string typed = GETLINE(k, 3);
        // An empty entry counts as digits with value 0, so ENTER, 0 and 000 all leave the search.
        // The entry is not trimmed: a blank in it makes it invalid. Three characters at most keep
        // stoi within range.
        const bool digits = typed.find_first_not_of("0123456789") == std::string::npos;
        const int value = digits && !typed.empty() ? std::stoi(typed) : 0;
        if (digits && value == 0) return {};
        if (digits && value <= 100) return typed;
        PUTANSI(k, brightRed);
        PUTAT(k, 23, 1, digits ? std::string("Percentage must be 100 or less!") : typed + " is an invalid percentage!");
        WAIT(k, 3);
        CLRLNS(k, 19, 23);
    }
}

void summary(DoorKit& k, const AgeChoice& ages, const std::string& percentage)
{
    CLRLNS(k, 8, 23);
    CURSORAT(k, 7, 10);
    PUTANSI(k, brightBlue);
    PUTSTR(k, "Age Range For Match: ");
    PUTANSI(k, brightWhite);
    PUTSTR(k, ages.low + " to " + ages.high + "    ");
    PUTANSI(k, brightBlue);
    PUTSTR(k, "Percentage For Match: ");
    PUTANSI(k, brightWhite);
    PUTSTR(k, percentage + "%", 0, 1);
    CURSORAT(k, 8, 1);
    putNamed(k, "Heartwynder Member           % Match  City/Province                Last Date On", cyan, 0, 1);
    PUTANSI(k, brightMagenta);
    PUTSTR(k, std::string(79, '\x16'), 0, 1);
}

void listCandidate(DoorKit& k, int row, const MemberRecord& m, int percentage)
{
    std::string pct = std::to_string(percentage) + "%";
    // Padded to six characters, "83%" and "100%" take the same width. No cursor moves part the
    // columns, so they line up only by the widths of what is written.
    pct.resize(6, ' ');
    CURSORAT(k, row, 1);
    PUTANSI(k, brightCyan);
    PUTSTR(k, rawField(m.bytes, &MemberRecord::name));
    PUTANSI(k, red);
    PUTSTR(k, pct);
    PUTANSI(k, brightYellow);
    PUTSTR(k, rawField(m.bytes, &MemberRecord::city));
    PUTANSI(k, green);
    PUTSTR(k, rawField(m.bytes, &MemberRecord::lastDate), 0, 1);
}

void results(DoorKit& k, int matches, int s)
{
    // Row s + 10 is the next free one, where "Searching..." may still stand, so it is cleared
    // first. With no matches s is 0 and the second clearing below falls on the same row.
    CURSORAT(k, s + kFirstResultRow, 1);
    CLREOL(k);
    NEWLINES(k, 1);
    if (matches > 0) {
        PUTANSI(k, brightRed);
        PUTSTR(k, HEARTS);
        PUTANSI(k, brightWhite);
        PUTSTR(k, " " + std::to_string(matches) + " ");
        PUTANSI(k, brightRed);
        PUTSTR(k, HEARTS);
        PUTANSI(k, brightBlue);
        PUTSTR(k, matches == 1 ? " match made today!" : " matches made today!", 1, 1);
        PUTANSI(k, brightCyan);
        PUTSTR(k,
               matches == 1 ? "Make sure you contact this member by leaving them mail."
                            : "Make sure you contact these members by leaving them mail.",
               0, 1);
        NEWLINES(k, 1);
        PRESSKEY(k);
        return;
    }
    CURSORAT(k, kFirstResultRow, 1);
    CLREOL(k);
    NEWLINES(k, 1);
    PUTANSI(k, brightRed);
    PUTSTR(k, "Sorry, but you do not match anyone at this time!", 1, 1);
    PUTANSI(k, brightBlue);
    PUTSTR(k, "You may what to try again at a later date when the Data Base is larger.", 0, 1);
    NEWLINES(k, 1);
    PUTANSI(k, magenta);
    PUTSTR(k, "Or, perhaps you might try re-doing your");
    PUTANSI(k, brightYellow);
    PUTSTR(k, " MATCH ");
    PUTANSI(k, magenta);
    PUTSTR(k, "questionnaire or widening your age", 0, 1);
    PUTSTR(k, "range!", 0, 1);
    NEWLINES(k, 1);
    PRESSKEY(k);
}

}  // namespace

void MATCHSEARCH(DoorContext& d, RecordFile& usersDat, RecordFile& /*usersIdx*/, RecordFile& matchDat)
{
    DoorKit& k = d.kit;
    const CallerProfile& c = d.caller;
    // Read and checked first: a percentage of no count would make no sense, and a match
    // questionnaire asked from a damaged file would be lost. A count that disagrees with
    // the blocks gives the percentages it always gave; the sysop hears of it.
    const Questionnaire quest = readQuestionnaire(QuestKeep::CountsOnly);
    requireMatchCount(quest);
    if (const std::string why = matchCountDisagreement(quest); !why.empty()) tellSysop(k, why);

    CLRSCR(k);
    showHeaderBar(d);
    PUTANSI(k, brightGreen);
    // The first match answer serves as a mark, not a wish: matchScore begins at the fourth.
    // Anything but a full stop there means the questionnaire has not been done.
    if (c.match.answers[0].empty() || c.match.answers[0][0] != '.') firstMatchQuestionnaire(d, matchDat);
    title(d);
    greeting(d);
    const AgeChoice ages = askAges(d);
    const std::string percentage = askPercentage(d);
    if (percentage.empty()) return;
    // An entry below 10 searches with 10. The conversion cannot fail, since askPercentage returns
    // only digits once the empty case is gone.
    const int threshold = std::max(std::stoi(percentage), 10);

    summary(k, ages, percentage);
    // matches counts the whole search and s the rows on the current page: after 11 matches they
    // are 11 and 2. searchingShownAt starts at -1 so that the first pass shows "Searching...",
    // which is then redrawn only after a match has taken its row.
    int matches = 0, s = 0, searchingShownAt = -1;
    usersDat.setReadAhead(kScanReadAhead);
    for (long rec = 2; rec <= d.highestRec; ++rec) {
        if (rec == c.recNo) continue;
        // Only the answers are looked at until a member is listed.
        const std::string_view bytes = usersDat.view(rec);
        // Both are views of bytes held elsewhere, so they are used only before the read-ahead is
        // dropped further down, and are taken afresh for each record.
        const std::string_view answers = memberAnswersField(bytes);
        if (matches != searchingShownAt) {
            CURSORAT(k, s + kFirstResultRow, 1);
            PUTANSI(k, "\x1b[1;5;37m");
            PUTSTR(k, "Searching...");
            searchingShownAt = matches;
        }
        // The third answer is the age letter. The chosen letters lie within A to I, so a blank or
        // a full stop there drops the record at once.
        if (ages.letters.find(answers[2]) == std::string::npos) continue;
        if (!compatible(c.member.answers[0], c.member.answers[1], answers[0], answers[1])) continue;
        // One-sided: the candidate's profile answers are held against the caller's wishes, and the
        // candidate's own wishes play no part.
        const int percent = matchPercentage(matchScore(answers, c.match.answers, quest.questionCount),
                                            quest.matchQuestionCount);
        if (percent < threshold) continue;
        listCandidate(k, s + kFirstResultRow, MemberRecord::decode(bytes), percent);
        ++matches;
        if (++s == kResultsPerPage) {
            NEWLINES(k, 1);
            usersDat.dropReadAhead();  // another node may write while the caller reads
            PRESSKEY(k);
            CLRLNS(k, kFirstResultRow, 23);
            CURSORAT(k, kFirstResultRow, 1);
            s = 0;
        }
    }
    // Read-ahead is switched off before results waits for a key, for the same reason as at a full
    // page.
    usersDat.setReadAhead(0);
    results(k, matches, s);
}

}  // namespace hw
