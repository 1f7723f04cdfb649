// The utility's screen pieces: text in the PC colours at a place, the keyboard (single
// keys, a choice among keys, a typed line), beeps, the message box at the bottom of the
// screen with its conventions, and the command prompt.
#pragma once

#include <initializer_list>
#include <span>
#include <optional>
#include <string>
#include <string_view>

#include "platform/pc_keys.h"
#include "util/util_context.h"

namespace hw {

// Text in one colour; a message is a line of such runs.
struct Run {
    int foreground;
    std::string_view text;
    int background = pc::black;
};
using Runs = std::initializer_list<Run>;

void printRuns(PrintScreen& screen, std::span<const Run> runs);
void printRunsAt(PrintScreen& screen, int row, int col, std::span<const Run> runs);
inline void printRuns(UtilContext& u, std::span<const Run> runs) { printRuns(u.screen, runs); }
inline void printRunsAt(UtilContext& u, int row, int col, std::span<const Run> runs)
{
    printRunsAt(u.screen, row, col, runs);
}
inline void printRunsAt(PrintScreen& screen, int row, int col, Runs runs)
{
    printRunsAt(screen, row, col, std::span(runs.begin(), runs.size()));
}
inline void printRuns(UtilContext& u, Runs runs) { printRuns(u, std::span(runs.begin(), runs.size())); }
inline void printRunsAt(UtilContext& u, int row, int col, Runs runs)
{
    printRunsAt(u, row, col, std::span(runs.begin(), runs.size()));
}
void printAt(UtilContext& u, int row, int col, int foreground, std::string_view text, int background = pc::black);
// `count` blanks from (row, col), black.
void blankAt(UtilContext& u, int row, int col, int count);

void beep(UtilContext& u, int times = 1);

// Brings the terminal up to date now; showProgress does it at most every few hundredths of
// a second, for the listings a long operation writes, when progressDue says so.
void showNow(UtilContext& u);
void showProgress(UtilContext& u);
bool progressDue(const UtilContext& u);

// The key waiting, taken; nothing when none is (the run-time's INKEY$).
std::optional<PcKey> pollKey(UtilContext& u);
PcKey waitKey(UtilContext& u);
// A line typed at the cursor after `prompt` (both in the current colour), as the run-time's
// LINE INPUT reads it: Backspace takes back a character, Enter ends it, keys without a
// character are ignored. No more than fits on the row is taken.
std::string lineInput(UtilContext& u, std::string_view prompt = "");

// The message box: output limited to rows 20 to 25, those rows cleared and the box drawn
// on rows 21 to 24 in bright red. Messages stand inside it from row 22, column 5.
void WORKBOX(UtilContext& u);
// Mode 1: the main menu's command prompt on row 18; mode 2 the message base's (Q, not
// ENTER, to quit); both return the line typed. Mode 3: "( Press Any Key To Continue)" at
// row 23, column 5 and a wait for a key; returns nothing.
std::string CMDPROMPT(UtilContext& u, int mode);
// A short fixed delay.
void PAUSE(UtilContext& u);
// True when the file can be opened for reading.
bool FILEEXISTS(std::string_view fileName);
// Waits for a key among `allowed` (capitals; a to z count as A to Z) and returns it; keys
// without a character and every other key are ignored.
char CHOOSEKEY(UtilContext& u, std::string_view allowed);

// The message conventions inside the box. A step: a blinking white square at row 22,
// column 5, the step's text, and "Please Wait a Sec!" in white on row 23. Its end:
// "              Done!" in bright red at the column the step's length gives, a beep, and
// row 22 blanked.
void stepMessage(UtilContext& u, std::string_view text, int foreground = pc::brightGreen);
void pleaseWait(UtilContext& u);
void stepDone(UtilContext& u, std::string_view text);

// "Press <Any Key> To Continue" as the Parts of the utility draw it, in its variants.
inline constexpr Run kPressAnyKey[] = {{pc::brightCyan, "Press "},
                                      {pc::white, "<"},
                                      {pc::brightRed + pc::blink, "Any Key"},
                                      {pc::white, ">"},
                                      {pc::brightCyan, " To Continue"}};
// The empty-file messages put the blank inside the brackets.
inline constexpr Run kPressAnyKeyInside[] = {{pc::brightCyan, "Press "},
                                            {pc::white, "<"},
                                            {pc::brightRed + pc::blink, "Any Key "},
                                            {pc::white, ">"},
                                            {pc::brightCyan, "To Continue"}};
// The export's, which does not blink.
inline constexpr Run kPressAnyKeySteady[] = {{pc::brightCyan, "Press "},
                                            {pc::white, "<"},
                                            {pc::brightRed, "Any Key"},
                                            {pc::white, ">"},
                                            {pc::brightCyan, " To Continue"}};

}  // namespace hw
