/*
 * Draws one question with its lettered answers and returns the caller's letters once they are
 * confirmed. drawQuestion fills in a Layout while it writes, and the later steps find their rows
 * and columns from it, so the drawing and the Layout must change together. A refused or
 * unconfirmed answer goes back to the prompt on the standing screen; an empty one draws the
 * question again.
 */
#include "match/question_screen.h"

#include <algorithm>

#include "datafiles/quest_file.h"
#include "screenkit/door_context.h"
#include "screenkit/screen_pieces.h"
#include "doorlayer/colours.h"
#include "doorlayer/input.h"
#include "doorlayer/output.h"
#include "doorlayer/utilities.h"

namespace hw {

namespace {

using namespace colour;

constexpr int kTopRow = 7;
constexpr int kSecondColumn = 40;
constexpr int kMostMatchLetters = 3;
constexpr const char* kMarkColour = "\x1b[1;5;31m";  // blinking bright red
// Five columns, as wide as the question number in front of the first wording line, so further
// wording and the answer letters start in column 6 too.
constexpr const char* kIndent = "     ";

// Where a drawn question's pieces stand. With one, two or three lines of wording the
// first column holds 9, 8 or 7 answers and at most 18, 16 or 14 are offered, so the
// last row of a full first column is row 17 in every case.
struct Layout {
    int wordingLines = 0;
    int offered = 0;       // A
    int firstColumn = 0;   // c
    int promptRow = 0;     // P
    int inputColumn = 0;

    // The blank row under the wording is allowed for by n starting at 1. With two lines of wording
    // and eight answers in the first column, answers 1 and 9 both stand on row 10 (7 + 2 + 1).
    int answerRow(int n) const { return kTopRow + wordingLines + (n <= firstColumn ? n : n - firstColumn); }
    // Both columns lie in the answer's indent, two places left of its letter, so a mark covers no
    // text.
    int markColumn(int n) const { return n <= firstColumn ? 4 : kSecondColumn + 3; }
};

int offeredAnswers(int wordingLines, std::size_t answerCount)
{
    if (wordingLines > kMostWordingLines) return 0;
    // Each further wording line costs one row, and so one answer in each of the two columns.
    const int cap = kMostAnswers + 2 - 2 * wordingLines;
    return std::min(cap, static_cast<int>(answerCount));
}

void putAnswer(DoorKit& k, int n, const std::string& text, bool newline)
{
    PUTANSI(k, brightYellow);
    PUTSTR(k, std::string(kIndent) + answerLetter(n) + ". ");
    PUTANSI(k, brightCyan);
    PUTSTR(k, text, 0, newline ? 1 : 0);
}

Layout drawQuestion(DoorContext& d, int number, const Question& q, AnswerKind kind)
{
    DoorKit& k = d.kit;
    Layout l;
    int r = 0;  // lines written since row 7
    CURSORAT(k, kTopRow, 1);
    PUTANSI(k, brightYellow);
    PUTSTR(k, (number < 10 ? "  " : " ") + std::to_string(number) + ". ");
    PUTANSI(k, brightWhite);
    for (std::size_t i = 0; i < q.wording.size(); ++i) {
        PUTSTR(k, i == 0 ? q.wording[i] : kIndent + q.wording[i], 0, 1);
        ++r;
    }
    NEWLINES(k, 1);
    ++r;

    l.wordingLines = static_cast<int>(q.wording.size());
    l.offered = offeredAnswers(l.wordingLines, q.answers.size());
    l.firstColumn = 10 - l.wordingLines;
    for (int n = 1; n <= std::min(l.firstColumn, l.offered); ++n) {
        putAnswer(k, n, q.answers[static_cast<std::size_t>(n - 1)], true);
        ++r;
    }
    for (int n = l.firstColumn + 1; n <= l.offered; ++n) {
        CURSORAT(k, l.answerRow(n), kSecondColumn);
        putAnswer(k, n, q.answers[static_cast<std::size_t>(n - 1)], false);
    }
    // The second column left the cursor higher up. Row 18 is just below a full first column, and r
    // already stands at 11 for it (7 + 11).
    if (l.offered > l.firstColumn) CURSORAT(k, 18, 1);

    if (kind == AnswerKind::Profile) {
        NEWLINES(k, 1);
        ++r;
        PUTSTR(k, kIndent);
        l.inputColumn = 10;
    } else {
        const int most = std::min(l.offered, kMostMatchLetters);
        PUTANSI(k, brightMagenta);
        PUTSTR(k, std::string(kIndent) + (most == 1 ? "You may have" : "You may have up to"));
        PUTANSI(k, brightWhite);
        PUTSTR(k, " " + std::to_string(most));
        PUTANSI(k, brightMagenta);
        PUTSTR(k, most == 1 ? " response." : " responses.", 0, 1);
        ++r;
        PUTSTR(k, kIndent);
        PUTANSI(k, brightBlue);
        PUTSTR(k, "(");
        PUTANSI(k, yellow);
        PUTSTR(k, "Example: AB or ABC");
        PUTANSI(k, brightBlue);
        PUTSTR(k, ")  ");
        l.inputColumn = 32;
    }
    putHeartsPrompt(k);
    l.promptRow = kTopRow + r;
    return l;
}

bool validAnswer(const std::string& typed, const Layout& l)
{
    const char last = answerLetter(l.offered);
    // Only capitals up to the last offered letter pass: with five answers, A to E. An empty text
    // would pass too, so askQuestion deals with that first.
    return std::all_of(typed.begin(), typed.end(), [&](char c) { return c >= 'A' && c <= last; });
}

// Takes the typed text back off the prompt row.
void eraseTyped(DoorKit& k, const Layout& l, const std::string& typed)
{
    const int n = static_cast<int>(typed.size());
    // Backspacing starts behind the last typed letter: two letters typed from column 32 put the
    // cursor on 34.
    CURSORAT(k, l.promptRow, l.inputColumn + n);
    BACKSPACE(k, n);
}

void refuse(DoorKit& k, const Layout& l, const std::string& typed, AnswerKind kind)
{
    NEWLINES(k, 1);
    PUTANSI(k, brightRed);
    if (kind == AnswerKind::Profile) {
        PUTSTR(k, "Please Enter A Valid Response", 1, 0);
        WAIT(k, 2);
    } else {
        PUTSTR(k, typed + " is not a valid response.", 1, 0);
        WAIT(k, 3);
    }
    CLRLNS(k, l.promptRow + 2, l.promptRow + 2);
    eraseTyped(k, l, typed);
}

// "Is This Correct?" on its row; Enter counts as yes.
bool confirmed(DoorContext& d, int row)
{
    DoorKit& k = d.kit;
    PROMPTLINE(d, row, 5);
    for (;;) {
        const std::string a = GETLINE(k, 1);
        if (a.empty() || a == "Y") return true;
        if (a == "N") return false;
        // At most one letter was read, so the cursor goes right behind it and a single backspace
        // removes it before the next try.
        CURSORAT(k, row, 29);
        BACKSPACE(k, 1);
    }
}

void putMarks(DoorKit& k, const Layout& l, const std::string& letters, bool on)
{
    for (char c : letters) {
        // 'A' is 65 and gives answer 1. The letters must have passed validAnswer, or the row would
        // not belong to an answer.
        const int n = c - 64;
        CURSORAT(k, l.answerRow(n), l.markColumn(n));
        if (on) PUTANSI(k, kMarkColour);
        PUTSTR(k, on ? "*" : " ");
    }
}

}  // namespace

std::string askQuestion(DoorContext& d, int displayNumber, const Question& q, AnswerKind kind)
{
    DoorKit& k = d.kit;
    for (;;) {
        const Layout l = drawQuestion(d, displayNumber, q, kind);
        const int width = kind == AnswerKind::Profile ? 1 : std::min(l.offered, kMostMatchLetters);
        for (;;) {
            const std::string typed = GETLINE(k, width);
            if (typed.empty()) break;  // drawn again
            if (!validAnswer(typed, l)) {
                refuse(k, l, typed, kind);
                continue;
            }
            NEWLINES(k, 1);
            int confirmRow;
            if (kind == AnswerKind::Profile) {
                putHeartsPrompt(k);
                PUTANSI(k, brightCyan);
                PUTSTR(k, q.answers[static_cast<std::size_t>(typed[0] - 65)], 0, 1);
                // One row lower than for a match question, because the chosen answer is first
                // written out on a line of its own.
                confirmRow = l.promptRow + 3;
            } else {
                putMarks(k, l, typed, true);
                confirmRow = l.promptRow + 2;
            }
            if (confirmed(d, confirmRow)) {
                CLRLNS(k, kTopRow, confirmRow);
                return typed;
            }
            if (kind == AnswerKind::Match) putMarks(k, l, typed, false);
            // Only what was added under the prompt goes; the question stays, and the inner loop
            // reads again.
            CLRLNS(k, l.promptRow + 1, confirmRow);
            eraseTyped(k, l, typed);
        }
    }
}

}  // namespace hw
