/*
 * Builds and prints the parts that screens have in common. HEADERBAR makes the bar's text in one
 * of two forms, chosen by whether graphics is 1, and showHeaderBar prints the text held in the
 * context instead of building it again. Titles are written over the bar, so the bar has to be
 * drawn first. PROMPTLINE picks a prompt by mode number and only writes; reading the answer is
 * left to its caller.
 */
#include "screenkit/screen_pieces.h"

#include <string>

#include "datafiles/fields.h"
#include "datafiles/text_number.h"
#include "screenkit/door_context.h"
#include "doorlayer/colours.h"
#include "doorlayer/output.h"
#include "doorlayer/time_limit.h"
#include "doorlayer/utilities.h"
#include "screenkit/ansi_text.h"

namespace hw {

namespace {

constexpr char kLine = '\xc4';       // ─
constexpr char kSquare = '\xfe';     // ■
constexpr char kUpperHalf = '\xdf';  // ▀
constexpr char kLowerHalf = '\xdc';  // ▄
constexpr char kLeftHalf = '\xdd';   // ▌
constexpr char kRightHalf = '\xde';  // ▐

// The first five rows carry no line break because each is exactly 80 characters (3 + 1 + 72 + 1 +
// 3 for the boxed ones) and the screen wraps by itself. The sixth is 77 long, so it needs its own
// CR LF. Changing a width shifts every row after it.
std::string plainHeaderBar()
{
    std::string s;
    s += rep(80, kLine);
    s += rep(3, kSquare) + '\xc9' + rep(72, '\xcd') + '\xbb' + rep(3, kSquare);
    s += rep(3, kSquare) + '\xba' + rep(72, ' ') + '\xba' + rep(3, kSquare);
    s += rep(3, kSquare) + '\xc8' + rep(72, '\xcd') + '\xbc' + rep(3, kSquare);
    s += rep(80, kLine);
    s += rep(3, ' ') + rep(74, kLine) + "\r\n";
    return s;
}

std::string ansiHeaderBar()
{
    const std::string red = colour::red;
    // The red is part of the piece because each right-hand end follows a colour reset and would
    // otherwise lose its colour.
    const std::string ends = red + rep(3, kUpperHalf);
    std::string s;
    s += at(1, 1) + red + rep(80, kLine);
    s += at(2, 1) + ends + colour::reset + " " + colour::panel + rep(72, kLowerHalf) + colour::reset + " " + ends;
    // Half blocks at both sides and 70 blanks make up the same 72 columns as the panel rows above
    // and below.
    s += at(3, 1) + ends + colour::reset + " " + colour::panel + kLeftHalf + rep(70, ' ') + kRightHalf + colour::reset + " " +
         ends;
    s += at(4, 1) + ends + colour::reset + " " + colour::panel + rep(72, kLowerHalf) + colour::reset + " " + ends;
    s += at(5, 1) + red + rep(80, kLine);
    s += at(6, 1) + rep(3, ' ') + red + rep(74, kLine);
    s += at(7, 1);
    s += colour::reset;
    return s;
}

}  // namespace

std::string HEADERBAR(const DoorKit& k) { return k.session.graphics == 1 ? ansiHeaderBar() : plainHeaderBar(); }

void showHeaderBar(DoorContext& d) { PUTSTR(d.kit, d.headerBar, 0, 0); }

void putHeartsPrompt(DoorKit& k)
{
    PUTANSI(k, colour::brightRed);
    PUTSTR(k, HEARTS);
    PUTANSI(k, colour::brightWhite);
    PUTSTR(k, "> ");
}

void showTitledHeader(DoorContext& d, std::string_view title, int column)
{
    DoorKit& k = d.kit;
    showHeaderBar(d);
    CURSORAT(k, 3, column == kCentred ? centredColumn(title.size()) : column);
    PUTANSI(k, colour::brightGreen);
    PUTSTR(k, title);
}

void putProductName(DoorKit& k, std::string_view name)
{
    // An empty name has to stop here, since substr(1) on it would throw; a one-letter name is fine
    // and gives an empty rest.
    if (name.empty()) return;
    PUTANSI(k, colour::brightRed);
    PUTSTR(k, name.substr(0, 1));
    PUTANSI(k, colour::brightMagenta);
    PUTSTR(k, name.substr(1));
}

// Dividing by 2.0 keeps the half for the rounding: length 11 gives 34.5 and length 13 gives 33.5,
// and both land on column 34. Length 78 is the longest that still gives column 1.
int centredColumn(std::size_t length) { return static_cast<int>(roundHalfEven(40.0 - length / 2.0)); }

namespace {

// "[12 used, 48 left]  " in the prompt colours; `commaBlank` is false only for the
// message editor's plain form, which has no blank after the comma.
void minutesPart(DoorKit& k, bool commaBlank)
{
    const DoorSession& s = k.session;
    PUTANSI(k, colour::brightYellow);
    PUTSTR(k, "[");
    PUTANSI(k, colour::brightRed);
    PUTSTR(k, std::to_string(s.minutesUsed()));
    PUTANSI(k, colour::brightYellow);
    PUTSTR(k, commaBlank ? " used, " : " used,");
    PUTANSI(k, colour::brightRed);
    PUTSTR(k, std::to_string(s.minutesLeft));
    PUTANSI(k, colour::brightYellow);
    PUTSTR(k, " left]  ");
}

struct EditorCommand {
    const char* letter;
    const char* rest;
};
constexpr EditorCommand kEditorCommands[] = {{"C", "ontinue"},     {"D", "elete a Line"}, {"E", "dit a Line"},
                                             {"L", "ist"},         {"Q", "uit"},          {"S", "ave"},
                                             {"H", "elp"}};

// With the words shown the list takes 74 columns, so it fits one row of 80; with expertMode 1 it
// shrinks to the bracketed letters, 33 columns. A longer word or another command has six columns
// to spare.
void editorCommandList(DoorContext& d)
{
    DoorKit& k = d.kit;
    bool first = true;
    for (const EditorCommand& c : kEditorCommands) {
        if (!first) {
            PUTANSI(k, colour::brightYellow);
            PUTSTR(k, "  ");
        }
        first = false;
        PUTANSI(k, colour::white);
        PUTSTR(k, "<");
        PUTANSI(k, colour::brightRed);
        PUTSTR(k, c.letter);
        PUTANSI(k, colour::white);
        PUTSTR(k, ">");
        if (d.expertMode != 1) {
            PUTANSI(k, colour::brightYellow);
            PUTSTR(k, c.rest);
        }
    }
    NEWLINES(k, 1);
}

}  // namespace

void PROMPTLINE(DoorContext& d, int row, int mode)
{
    DoorKit& k = d.kit;
    TIMELEFT(k);
    const bool ansi = k.session.graphics == 1;
    switch (mode) {
    case 2:
        CURSORAT(k, row, 1);
        if (!ansi) {
            PUTSTR(k, "MORE? (Y)es  (N)o ");
        } else {
            PUTANSI(k, "\x1b[0;1;31mMORE? \x1b[0;1;33m- (\x1b[0;1;31mY\x1b[0;1;33m)es  (\x1b[0;1;31mN\x1b[0;1;33m)o \x1b[0m");
        }
        return;
    case 3:
        CURSORAT(k, row, 1);
        if (!ansi) {
            PUTSTR(k, "Read Mail - [N]ext Message  [Q]uit  [K]ill  [B]rowse ");
        } else {
            PUTANSI(k, "\x1b[40m\x1b[0;1;32mRead Mail - \x1b[33m[\x1b[31mN\x1b[33m]ext Message  [\x1b[31mQ\x1b[33m]uit  "
                       "[\x1b[31mK\x1b[33m]ill  [\x1b[31mB\x1b[33m]rowse ");
        }
        return;
    case 4:
        // The command list has its fixed place on row 21 whatever `row` is. It ends with a new
        // line, so the cursor must be placed again before the prompt itself.
        CURSORAT(k, 21, 1);
        editorCommandList(d);
        CURSORAT(k, row, 1);
        minutesPart(k, ansi);
        PUTSTR(k, "Editor Command? ");
        return;
    case 5:
        CURSORAT(k, row, 1);
        if (!ansi) {
            PUTSTR(k, std::string("Is This Correct? (Y/n) ") + HEARTS + "> ");
        } else {
            // Each heart is written over a blank: the blank is printed, ESC[D steps back onto it,
            // and the heart replaces it. What stays on screen is two hearts and "> ", as in the
            // plain form.
            PUTANSI(k, "\x1b[0;1;33mIs This Correct? \x1b[37m(\x1b[31mY\x1b[33m/\x1b[31mn\x1b[37m) \x1b[31m"
                       " \x1b[D\x03 \x1b[D\x03\x1b[37m> ");
        }
        return;
    // Every mode other than 2 to 5 gets the main command prompt, so a mistyped mode shows this one
    // and not an error.
    default:
        CURSORAT(k, row, 9);
        minutesPart(k, true);
        putProductName(k);
        PUTANSI(k, colour::brightYellow);
        PUTSTR(k, " Command?  ");
        BACKSPACE(k, 1);
        return;
    }
}

// Returns after the pause without ending the call, so the caller decides how to go on without the
// file.
void NOTFOUND(DoorKit& k, std::string_view name)
{
    CLRWIN(k);
    NEWLINES(k, 2);
    PUTANSI(k, colour::brightRed);
    PUTSTR(k, name);
    PUTANSI(k, colour::white);
    PUTSTR(k, " not found.  Please Notify the SysOp.");
    WAIT(k, 3);
}

void TRIMBOTH(std::string& text) { text = trimBlanks(text); }

}  // namespace hw
