/*
 * Builds and prints the door's help: a framed box for one command, or the list of the message
 * editor's commands. HELPSCREEN picks the content by its code, clears the screen, draws the header
 * and then sends the body as one finished string. Each kind of help has two builders, one plain
 * and one with ANSI colours and cursor moves. The two box builders share the same text, while the
 * editor table holds separate wording for each form. The tables are constant and the builders only
 * return strings, so nothing carries over from one call to the next.
 */
#include "screenkit/help_screens.h"

#include <string>
#include <string_view>
#include <vector>

#include "screenkit/door_context.h"
#include "screenkit/screen_pieces.h"
#include "doorlayer/colours.h"
#include "doorlayer/input.h"
#include "doorlayer/output.h"

namespace hw {

namespace {

// `inner` counts the columns between the side bars, so a box ends at column indent + inner + 2: 6
// + 67 + 2 = 75 for box A.
struct HelpBox {
    char letter;
    const char* title;
    int indent;
    int inner;
    std::vector<const char*> lines;  // "" stands for an empty row
};

// The letter is both what HELPSCREEN looks up and what the first row shows. A line may have at
// most inner - 7 characters, since the prefix, or the blanks under it, takes seven columns: 60 in
// a 67-column box. The J line has 46, so 53 of its 54 columns are used.
const HelpBox kBoxes[] = {
    {'A', "Redo Questionnaire Help", 6, 67,
     {"Redo Answers:  This  command  will allow you to  redo  YOUR",
      "questionnaire answers, those of your MATCH questionnaire or", "your BIO."}},
    {'B', "Browse Members' Profiles Help", 5, 67,
     {"Browse Questionnaires:  This  command allows you to  peruse",
      "the   answers  that others gave to the  questionnaire."}},
    {'C', "Read Your Mail Help", 5, 67,
     {"Read Private Mail:  This  command  allows you to read  mail",
      "that  other users have sent to you.    It is  automatically",
      "executed when you log on.    After you have read a message,",
      "you'll  have the option  of browsing the  questionnaire  of", "the  person  who sent  you the message.", ""}},
    {'D', "Send Mail Help", 5, 67,
     {"Send Private Mail:  This command allows you to send mail to",
      "other  users  you have matched with or noticed through  the",
      "user  log.  You'll be given the option to edit, list, send,",
      "abort or continue when you tap <CR> on a blank line.", "",
      "The Heartwynder will send a note, letting the receiver know", "that they have new mail in the door."}},
    {'E', "Read UserLog Help", 5, 67,
     {"User Log Display:  This command displays the last 200 users", "in reverse chronological sequence."}},
    {'F', "Heartwynder Help", 5, 67,
     {"Matching Subsystem:  This  command will allow you to  match",
      "with other callers based on their sexual preference, quest-",
      "ionnaire answers, the age range and percentage match that", "you choose."}},
    {'G', "Expert Mode Toggle Help", 5, 67,
     {"Expert Mode Toggle:  This  command lets you toggle  between",
      "Expert and Novice mode. When the Expert mode is active, the",
      "main menu is never displayed, and most command line prompts", "are considerably abbreviated."}},
    {'H', "Page SysOp Help", 5, 67,
     {"Page SysOp:    Using this command will have the Heartwynder",
      "ring the SysOp's system bell.  You will be prompted for the",
      "reason  you want  to chat.  If the  SysOp is not available,",
      "you will be notified and your request  will be entered into",
      "a log.  If the reason for your chat request is because of a",
      "problem, the SysOp can use this to attend to the error."}},
    {'I', "Help On Help", 5, 67,
     {"Help On Help:  Help is available for any of the Heartwynder",
      "commands by entering the command  letter that you need help",
      "with  at  the help  prompt.   If you need help on something",
      "other than a menu choice,  you can try paging the SysOp, or",
      "leaving the SysOp a message when you return to the BBS."}},
    {'J', "Return To BBS Help", 10, 54, {"Exit: This command will return you to the BBS."}},
};

// The double vertical bar of code page 437; the corner bytes in the box builders join it to single
// horizontal lines.
constexpr char kSide = '\xba';

// `n` must not be negative: the cast would turn it into a huge size and std::string would throw.
std::string rep(int n, char c) { return std::string(static_cast<std::size_t>(n), c); }

// The text of inner row n (0-based) of a box, unpadded.
std::string innerText(const HelpBox& b, std::size_t n)
{
    const std::string text = b.lines[n];
    // The leading std::string makes each + a concatenation; a bare literal plus a char would be
    // pointer arithmetic.
    if (n == 0) return std::string(" ") + b.letter + " " + HEARTS + "> " + text;
    return text.empty() ? std::string() : rep(7, ' ') + text;
}

// Text already at or over the width comes back uncut, so an overlong row would push the right bar
// out of line. The cast to int keeps the comparison signed.
std::string padTo(std::string s, int width)
{
    if (static_cast<int>(s.size()) < width) s.append(static_cast<std::size_t>(width - s.size()), ' ');
    return s;
}

std::string plainBox(const HelpBox& b)
{
    const std::string indent = rep(b.indent, ' ');
    std::string s = "\r\n" + indent + '\xd6' + rep(b.inner, '\xc4') + '\xb7' + "\r\n";
    for (std::size_t n = 0; n < b.lines.size(); ++n)
        s += indent + kSide + padTo(innerText(b, n), b.inner) + kSide + "\r\n";
    s += indent + '\xd3' + rep(b.inner, '\xc4') + '\xbd' + "\r\n";
    return s;
}

// The label is the text before the first two blanks (the colon's word when there are
// none, as in the J box).
std::size_t labelLength(std::string_view text)
{
    // "Redo Answers:  This" gives 13, which takes in the colon but leaves the blanks to the text
    // after it; "Exit: This" falls through to the colon and gives 5.
    auto twoBlanks = text.find("  ");
    if (twoBlanks != std::string_view::npos) return twoBlanks;
    auto colon = text.find(':');
    return colon == std::string_view::npos ? 0 : colon + 1;
}

// Bright cyan text with the A box's YOUR, MATCH and BIO in red.
std::string cyanWithKeywords(std::string_view text, bool keywords)
{
    std::string s = colour::brightCyan;
    std::size_t i = 0;
    while (i < text.size()) {
        bool done = false;
        if (keywords) {
            // The match is case-sensitive and ignores word ends: "your BIO." reddens only BIO, but
            // a word such as YOURS would have its first four letters reddened. Cyan is set again
            // after each hit because the text that follows carries no colour of its own.
            for (std::string_view w : {"YOUR", "MATCH", "BIO"}) {
                if (text.substr(i, w.size()) == w) {
                    s += std::string(colour::red) + std::string(w) + colour::brightCyan;
                    i += w.size();
                    done = true;
                    break;
                }
            }
        }
        if (!done) s += text[i++];
    }
    return s;
}

std::string ansiBox(const HelpBox& b)
{
    // Cursor-right moves over the margin instead of printing blanks. Keep the indent at 1 or more,
    // as terminals commonly take ESC[0C as one column.
    const std::string indent = "\x1b[" + std::to_string(b.indent) + "C";
    const std::string frame = colour::brightBlue;
    std::string s = "\r\n\r\n\r\n\r\n\r\n";
    s += indent + frame + '\xd6' + rep(b.inner, '\xc4') + '\xb7' + "\r\n";
    for (std::size_t n = 0; n < b.lines.size(); ++n) {
        const std::string text = b.lines[n];
        std::string body;
        // Columns the row really fills. The size of `body` can't serve for the padding, since it
        // also counts the colour sequences.
        std::size_t visible = 0;
        if (n == 0) {
            body = std::string(colour::brightWhite) + " " + b.letter + " " + colour::brightRed + HEARTS +
                   colour::brightWhite + "> ";
            const std::size_t label = labelLength(text);
            body += std::string(colour::brightGreen) + text.substr(0, label);
            body += cyanWithKeywords(std::string_view(text).substr(label), b.letter == 'A');
            // Seven is the blank, letter, blank and "> " (five columns) plus two for HEARTS; if
            // HEARTS changes width, this count and the seven blanks of later rows must follow.
            visible = 7 + text.size();
        } else if (!text.empty()) {
            body = rep(7, ' ') + cyanWithKeywords(text, b.letter == 'A');
            visible = 7 + text.size();
        }
        // The frame colour is set again before the right bar because the text leaves its own
        // colour on. An empty row has `visible` 0 and gets the full width in blanks.
        s += indent + frame + kSide + body + rep(b.inner - static_cast<int>(visible), ' ') + frame + kSide + "\r\n";
    }
    s += indent + frame + '\xd3' + rep(b.inner, '\xc4') + '\xbd' + "\r\n";
    return s;
}

// `plain` holds whole lines with letter and name already in them, while the ANSI form puts those
// together from `letter` and `name`; a change of wording has to be made in both.
struct EditorEntry {
    char letter;
    const char* name;
    std::vector<const char*> plain;  // full plain lines
    int ansiRow;
    const char* ansiText;
    const char* ansiRest;  // continuation on the next row, or nullptr
    int restCol;
};

// The ANSI rows are set by hand to leave one row free between entries: C fills 7 and 8, so D
// starts at 10. An entry added or lengthened in the middle means moving the later ones.
const EditorEntry kEditorEntries[] = {
    {'C', "Continue",
     {"C  --> Continue: This command will allow you to continue to enter", "       lines of messages."}, 7,
     "This command will allow you to continue to enter lines of", "messages.", 7},
    {'D', "Delete a Line",
     {"D  --> Delete a Line:  This  command  will allow you to delete  a", "       line of your message."}, 10,
     "This command will allow you to delete a line of your", "message.", 8},
    {'E', "Edit", {"E  --> Edit: This will you to edit lines of text of your message."}, 13,
     "This will you to edit lines of text of your message.", nullptr, 0},
    {'L', "List Message", {"L  --> List Message: This command will list the message."}, 15,
     "This command will list the message.", nullptr, 0},
    {'Q', "Quit/Abort",
     {"Q  --> Quit/Abort:  This  command will quit/abort the mail  entry", "       and will nor save the mail."}, 17,
     "This command will quit/abort the mail entry and will not", "save the mail.", 8},
    {'S', "Save Mail", {"S  --> Save Mail: This command will save your message."}, 20,
     "This command will save your message.", nullptr, 0},
};

std::string plainEditorHelp()
{
    std::string s;
    for (const EditorEntry& e : kEditorEntries) {
        for (const char* line : e.plain) s += std::string(line) + "\r\n";
        s += "\r\n";
    }
    return s;
}

std::string ansiEditorHelp()
{
    std::string s;
    for (const EditorEntry& e : kEditorEntries) {
        // Each entry is placed by absolute row, so this text has to be sent after the screen is
        // cleared and doesn't depend on where the header left the cursor.
        s += "\x1b[" + std::to_string(e.ansiRow) + ";1H";
        s += std::string(colour::brightYellow) + e.letter + "  " + colour::cyan + "--" + colour::white + "> " +
             colour::brightBlue + e.name + colour::green + ": " + colour::cyan + e.ansiText;
        if (e.ansiRest)
            s += "\x1b[" + std::to_string(e.ansiRow + 1) + ";" + std::to_string(e.restCol) + "H" + e.ansiRest;
    }
    return s;
}

}  // namespace

// A code that matches no box, lower-case letters included, shows the editor help. C, D and E stand
// in both tables and the boxes win, so the editor help needs a code outside 'A' to 'J'.
void HELPSCREEN(DoorContext& d, int code)
{
    DoorKit& k = d.kit;
    const bool ansi = k.session.graphics == 1;
    const HelpBox* box = nullptr;
    for (const HelpBox& b : kBoxes)
        if (b.letter == code) box = &b;
    const std::string title = box ? box->title : "Editor Command Help";

    // Clearing comes first, or it would wipe the header.
    CLRSCR(k);
    showTitledHeader(d, title);
    std::string text;
    if (box) {
        // Only the plain forms need placing: the ANSI box moves down by its own five line ends,
        // and the ANSI editor list carries its own rows.
        if (!ansi) CURSORAT(k, 8, 1);
        text = ansi ? ansiBox(*box) : plainBox(*box);
    } else {
        if (!ansi) CURSORAT(k, 8, 1);
        text = ansi ? ansiEditorHelp() : plainEditorHelp();
    }
    PUTSTR(k, text, 0, 1);
    NEWLINES(k, 1);
    PRESSKEY(k);
}

}  // namespace hw
