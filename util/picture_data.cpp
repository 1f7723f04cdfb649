// The pictures of the utility's start, its menus, the message base's screens and the
// member pack, as readable sources: the rows as they appear, then a colour letter per
// cell (a line goes on in its last letter), then what each letter stands for.
#include "platform/print_screen.h"
#include "util/pictures.h"

namespace hw {

// Gives the opening screen as 80 x 23 cells, so a drawing that starts at row 1 leaves rows 24 and
// 25 of the screen as they were. The empty rows are cells too: drawing them overwrites whatever
// stood there with blanks.
const Picture& titlePicture()
{
    // Built at the first call and shared by later ones, since a static local is made once even
    // when threads meet here. A mistake in the rows, colours or legend therefore comes out as
    // std::logic_error at that first call, not at program start, and the next call tries again.
    // The row numbers are comments only: a string's place in its list decides where it is drawn,
    // so an empty string taken out of one list moves everything below it up a row and must go from
    // the other list too.
    static const Picture p = buildPicture({
        80, 23,
        {
            /*  1 */ "",
            /*  2 */ "",
            /*  3 */ "        ╔══════════════════════════════════════════════════════════════╗",
            /*  4 */ "        ║                                                              ║",
            /*  5 */ "        ║            The Heartwynder - Utility Program v2.2            ║",
            /*  6 */ "        ║                                                              ║",
            /*  7 */ "        ║    ♥  Maintenance for the club's member and mail files  ♥    ║",
            /*  8 */ "        ║                                                              ║",
            /*  9 */ "        ╚══════════════════════════════════════════════════════════════╝",
            /* 10 */ "",
            /* 11 */ "",
            /* 12 */ "   Creates the door's data files, packs the member file and the message base,",
            /* 13 */ "   exports a member list, edits members and rebuilds MATCH.DAT and USERS.IDX.",
            /* 14 */ "",
            /* 15 */ "       Run it in the door's directory with the door's configuration file.",
            /* 16 */ "    Every pack writes its new files whole before they replace the old ones;",
            /* 17 */ "    doors that open a file meanwhile wait until the utility is done with it.",
            /* 18 */ "",
            /* 19 */ "",
            /* 20 */ "",
            /* 21 */ "",
            /* 22 */ "",
            /* 23 */ "                          Press <Any Key> To Continue",
        },
        {
            /*  1 */ "",
            /*  2 */ "",
            /*  3 */ "kkkkkkkkffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffk",
            /*  4 */ "kkkkkkkkfiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiifk",
            /*  5 */ "kkkkkkkkfiiiiiiiiiiiiNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNiiiiiiiiiiiifk",
            /*  6 */ "kkkkkkkkfiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiifk",
            /*  7 */ "kkkkkkkkfiiiihhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhiiiifk",
            /*  8 */ "kkkkkkkkfiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiifk",
            /*  9 */ "kkkkkkkkffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffk",
            /* 10 */ "",
            /* 11 */ "",
            /* 12 */ "kkknnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnk",
            /* 13 */ "kkknnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnk",
            /* 14 */ "",
            /* 15 */ "kkkkkkknnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnk",
            /* 16 */ "kkkknnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnk",
            /* 17 */ "kkkknnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnk",
            /* 18 */ "",
            /* 19 */ "",
            /* 20 */ "",
            /* 21 */ "",
            /* 22 */ "",
            /* 23 */ "kkkkkkkkkkkkkkkkkkkkkkkkkkccccccwKKKKKKKwcccccccccccck",
        },
        {{'k', pc::attribute(pc::lightGrey)}, {'f', pc::attribute(pc::brightMagenta)}, {'i', pc::attribute(pc::lightGrey, pc::blue)}, {'N', pc::attribute(pc::yellow, pc::blue)}, {'h', pc::attribute(pc::brightCyan, pc::blue)}, {'n', pc::attribute(pc::cyan)}, {'c', pc::attribute(pc::brightCyan)}, {'w', pc::attribute(pc::white)}, {'K', pc::attribute(pc::brightRed + pc::blink)}},
    });
    // The reference holds until the statics are destroyed at exit, so callers need no copy. The
    // picture owns its 3686 bytes: 6 of header and 80 * 23 * 2 = 3680 of cells.
    return p;
}

// Gives the main menu, with a second box set into its right side at columns 46 to 77 of rows 9 to
// 14. The two totals in it are labels only: the ten cells after each colon, columns 67 to 76, are
// blanks in blue on cyan, so a number printed there needs the same background to blend in.
const Picture& mainMenuPicture()
{
    // A choice's colour line runs f, kkk, wRw, k and then its words: the frame in column 1, the
    // bracketed key in columns 5 to 7 and the words from column 9, green (g) for 1 to 6 and brown
    // (b) for A to D. Longer words need as many more g or b as they take away k; otherwise the x
    // and y cells after them slide sideways and the inner box's colours no longer match its frame.
    static const Picture p = buildPicture({
        80, 16,
        {
            /*  1 */ "▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓ The Heartwynder Maintenance Utility v2.2 ▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓",
            /*  2 */ "",
            /*  3 */ "",
            /*  4 */ "",
            /*  5 */ "╔══════════════════════════════════════════════════════════════════════════════╗",
            /*  6 */ "║   [1] Create All Default Files                                               ║",
            /*  7 */ "║   [2] Re-Create Main User Files                                              ║",
            /*  8 */ "║   [3] Re-Create Message Files                                                ║",
            /*  9 */ "║   [4] Re-Create User Log                   ┌──────────────────────────────┐  ║",
            /* 10 */ "║   [5] Rebuild MATCH.DAT File               │                              │  ║",
            /* 11 */ "║   [6] Rebuild User Index File              │ Total No. of Calls:          │  ║",
            /* 12 */ "║   [A] Message Base Utilities               │ Total No. of Users:          │  ║",
            /* 13 */ "║   [B] Pack User File (Kill Inactive Users) │                              │  ║",
            /* 14 */ "║   [C] Convert User File to Text            └──────────────────────────────┘  ║",
            /* 15 */ "║   [D] Edit Users                                                             ║",
            /* 16 */ "╚══════════════════════════════════════════════════════════════════════════════╝",
        },
        {
            /*  1 */ "dddddddddddddddddddTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTd",
            /*  2 */ "",
            /*  3 */ "",
            /*  4 */ "",
            /*  5 */ "f",
            /*  6 */ "fkkkwRwkggggggggggggggggggggggggkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkf",
            /*  7 */ "fkkkwRwkgggggggggggggggggggggggggkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkf",
            /*  8 */ "fkkkwRwkgggggggggggggggggggggggkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkf",
            /*  9 */ "fkkkwRwkggggggggggggggggggkkkkkkkkkkkkkkkkkkkxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxkkf",
            /* 10 */ "fkkkwRwkggggggggggggggggggggggkkkkkkkkkkkkkkkxyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyxkkf",
            /* 11 */ "fkkkwRwkgggggggggggggggggggggggkkkkkkkkkkkkkkxyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyxkkf",
            /* 12 */ "fkkkwRwkbbbbbbbbbbbbbbbbbbbbbbkkkkkkkkkkkkkkkxyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyxkkf",
            /* 13 */ "fkkkwRwkbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbkxyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyxkkf",
            /* 14 */ "fkkkwRwkbbbbbbbbbbbbbbbbbbbbbbbbbkkkkkkkkkkkkxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxkkf",
            /* 15 */ "fkkkwRwkbbbbbbbbbbkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkf",
            /* 16 */ "f",
        },
        {{'k', pc::attribute(pc::lightGrey)}, {'d', pc::attribute(pc::brightRed)}, {'T', pc::attribute(pc::white, pc::blue)}, {'f', pc::attribute(pc::brightCyan)}, {'w', pc::attribute(pc::white)}, {'R', pc::attribute(pc::brightRed)}, {'g', pc::attribute(pc::brightGreen)}, {'b', pc::attribute(pc::brown)}, {'x', pc::attribute(pc::white, pc::cyan)}, {'y', pc::attribute(pc::blue, pc::cyan)}},
    });
    return p;
}

// Gives the message base menu. Rows 12 to 20 look unused but still make 9 * 80 = 720 blank cells,
// and the picture's 20 rows cover all 16 of the main menu when both are drawn from the same
// corner; a lower height would leave the end of that menu showing.
const Picture& messageBaseMenuPicture()
{
    // The box rows hold 78 characters, a blank and then the frame from column 2 to column 78;
    // buildPicture adds the blanks for columns 79 and 80, and the closing k of the colour line
    // makes them light grey. The three choices share row 10, with their brackets at columns 4, 33
    // and 55, so a longer text in one moves those after it and the colour letters have to move
    // along.
    static const Picture p = buildPicture({
        80, 20,
        {
            /*  1 */ "▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓ The Heartwynder Maintenance Utility v2.2 ▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓",
            /*  2 */ "",
            /*  3 */ "",
            /*  4 */ "",
            /*  5 */ "                             Message Base Utilities",
            /*  6 */ "",
            /*  7 */ "",
            /*  8 */ "",
            /*  9 */ " ╔═══════════════════════════════════════════════════════════════════════════╗",
            /* 10 */ " ║ [1] Show Message Headers     [2] Show Messages     [3] Pack Message Base  ║",
            /* 11 */ " ╚═══════════════════════════════════════════════════════════════════════════╝",
            /* 12 */ "",
            /* 13 */ "",
            /* 14 */ "",
            /* 15 */ "",
            /* 16 */ "",
            /* 17 */ "",
            /* 18 */ "",
            /* 19 */ "",
            /* 20 */ "",
        },
        {
            /*  1 */ "dddddddddddddddddddTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTd",
            /*  2 */ "",
            /*  3 */ "",
            /*  4 */ "",
            /*  5 */ "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkssssssssssssssssssssssk",
            /*  6 */ "",
            /*  7 */ "",
            /*  8 */ "",
            /*  9 */ "kfffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffk",
            /* 10 */ "kfkwRwkggggggggggggggggggggkkkkkwRwkgggggggggggggkkkkkwRwkgggggggggggggggggkkfk",
            /* 11 */ "kfffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffk",
            /* 12 */ "",
            /* 13 */ "",
            /* 14 */ "",
            /* 15 */ "",
            /* 16 */ "",
            /* 17 */ "",
            /* 18 */ "",
            /* 19 */ "",
            /* 20 */ "",
        },
        {{'k', pc::attribute(pc::lightGrey)}, {'d', pc::attribute(pc::brightRed)}, {'T', pc::attribute(pc::white, pc::blue)}, {'s', pc::attribute(pc::yellow)}, {'f', pc::attribute(pc::brightCyan)}, {'w', pc::attribute(pc::white)}, {'R', pc::attribute(pc::brightRed)}, {'g', pc::attribute(pc::brightGreen)}},
    });
    return p;
}

// Gives a heading five rows high, the last of them blank. Drawn from row 1 it touches nothing from
// row 6 down, so a listing there survives when the heading is drawn again.
const Picture& headersTemplatePicture()
{
    // The k entry must stay first in the legend although no colour line here uses the letter: rows
    // 2 and 5 have empty colour lines, and those take the first entry. Letters mean something only
    // within their own legend: f is cyan here, bright cyan in the two menus and bright magenta in
    // the title. In row 1 a single d after the T letters is enough, as it repeats over the 19
    // cells from column 62 to 80.
    static const Picture p = buildPicture({
        80, 5,
        {
            /*  1 */ "▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓ The Heartwynder Maintenance Utility v2.2 ▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓",
            /*  2 */ "",
            /*  3 */ " Listing of Message Headers",
            /*  4 */ "────────────────────────────────────────────────────────────────────────────────",
            /*  5 */ "",
        },
        {
            /*  1 */ "dddddddddddddddddddTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTd",
            /*  2 */ "",
            /*  3 */ "s",
            /*  4 */ "f",
            /*  5 */ "",
        },
        {{'k', pc::attribute(pc::lightGrey)}, {'d', pc::attribute(pc::brightRed)}, {'T', pc::attribute(pc::white, pc::blue)}, {'s', pc::attribute(pc::yellow)}, {'f', pc::attribute(pc::cyan)}},
    });
    return p;
}

// Gives the labels around one message, with no values. TO:, FROM: and SUBJECT: are padded on the
// left so that each colon falls in column 8, which lets their values start in one common column; a
// new label there should keep that column.
const Picture& messageTemplatePicture()
{
    // The l letters also cover the blanks before TO: and FROM:. That shows nothing while l sets
    // only a foreground, but a background added to l would appear as a bar over those blanks as
    // well. The k after each label ends its yellow, so the cells for the values start out light
    // grey.
    static const Picture p = buildPicture({
        80, 9,
        {
            /*  1 */ "▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓ The Heartwynder Maintenance Utility v2.2 ▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓",
            /*  2 */ "",
            /*  3 */ "────────────────────────────────────────────────────────────────────────────────",
            /*  4 */ "     TO:                                                DATE:",
            /*  5 */ "   FROM:                                                TIME:",
            /*  6 */ "SUBJECT:                                                READ:",
            /*  7 */ "",
            /*  8 */ "Msg. #",
            /*  9 */ "────────────────────────────────────────────────────────────────────────────────",
        },
        {
            /*  1 */ "dddddddddddddddddddTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTd",
            /*  2 */ "",
            /*  3 */ "f",
            /*  4 */ "llllllllkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkklllllk",
            /*  5 */ "llllllllkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkklllllk",
            /*  6 */ "llllllllkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkklllllk",
            /*  7 */ "",
            /*  8 */ "llllllk",
            /*  9 */ "f",
        },
        {{'k', pc::attribute(pc::lightGrey)}, {'d', pc::attribute(pc::brightRed)}, {'T', pc::attribute(pc::white, pc::blue)}, {'f', pc::attribute(pc::cyan)}, {'l', pc::attribute(pc::yellow)}},
    });
    return p;
}

// Gives the heading of the pack's search, which showSearch draws at the top-left corner before it
// prints the cut-off date over row 2. The picture ends at row 5, just above the row 6 used for the
// progress text and the question.
const Picture& packHeaderPicture()
{
    // The places of the texts are tied to showSearch. "Purge Date:" fills columns 4 to 14 of row
    // 2, so the date printed at column 16 follows after one blank, on the same blue. Names are
    // listed after three blanks, which puts them under "User Name" in column 4. A label moved here
    // needs the matching change there. F and T have equal attributes but separate entries, so the
    // frame can change colour without the title.
    static const Picture p = buildPicture({
        80, 5,
        {
            /*  1 */ "┌──────────────────────────────────────────────────────────────────────────────┐",
            /*  2 */ "│  Purge Date:                                              Pack User Utility  │",
            /*  3 */ "└──────────────────────────────────────────────────────────────────────────────┘",
            /*  4 */ "   User Name                       Last Date On",
            /*  5 */ "",
        },
        {
            /*  1 */ "F",
            /*  2 */ "FBBLLLLLLLLLLLBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBTTTTTTTTTTTTTTTTTBBF",
            /*  3 */ "F",
            /*  4 */ "kkklllllllllkkkkkkkkkkkkkkkkkkkkkkkllllllllllllk",
            /*  5 */ "",
        },
        {{'k', pc::attribute(pc::lightGrey)}, {'F', pc::attribute(pc::white, pc::blue)}, {'B', pc::attribute(pc::lightGrey, pc::blue)}, {'L', pc::attribute(pc::yellow, pc::blue)}, {'T', pc::attribute(pc::white, pc::blue)}, {'l', pc::attribute(pc::yellow)}},
    });
    return p;
}

}  // namespace hw
