// The member editor's pictures: the editor's screen and the boxes that show a member's
// answers, as readable sources (rows, a colour letter per cell, the letters' colours).
#include "platform/print_screen.h"
#include "util/pictures.h"

namespace hw {

// Gives the editor's fixed background: a box in rows 1 to 19 with the labels and blank room for a
// member's values, and a box of key hints in rows 20 to 23. Text and colours are two parallel
// tables of 23 rows, matched cell by cell, so a label that is moved or lengthened needs its
// letters moved in the same row. In row 21, for example, the hint <+/-> stands in cells 3 to 7 and
// its letters there are WGGGW: white brackets round three bright green characters.
const Picture& memberEditorPicture()
{
    // Built at the first call and kept until the program ends. A colour row may be shorter than
    // the 80 cells it colours, and its last letter then has to serve for the rest: the single f of
    // row 1 stands for the whole top border. Rows of several colours are written out in full, with
    // the closing f or o for the right border. A letter used in a row must be in the list after
    // the tables, where it gets its foreground and, for the title of the bio bar and the hints, a
    // background as well.
    static const Picture p = buildPicture({
        80, 23,
        {
            /*  1 */ "╔══════════════════════════════════════════════════════════════════════════════╗",
            /*  2 */ "║ Record                                         The Heartwynder - User Editor ║",
            /*  3 */ "╠══════════════════════════════════════════════════════════════════════════════╣",
            /*  4 */ "║ User Name:                                     Last Date On:                 ║",
            /*  5 */ "║ City/Province:                                                               ║",
            /*  6 */ "║                                                Last Time On:                 ║",
            /*  7 */ "║ Password:                                                                    ║",
            /*  8 */ "╠══════════════════════════════════════════════════════════════════════════════╣",
            /*  9 */ "║▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒ User Bio ▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒║",
            /* 10 */ "║                                                                              ║",
            /* 11 */ "║                                                                              ║",
            /* 12 */ "║                                                                              ║",
            /* 13 */ "║                                                                              ║",
            /* 14 */ "║                                                                              ║",
            /* 15 */ "║                                                                              ║",
            /* 16 */ "║                                                                              ║",
            /* 17 */ "║                                                                              ║",
            /* 18 */ "║                                                                              ║",
            /* 19 */ "╚══════════════════════════════════════════════════════════════════════════════╝",
            /* 20 */ "┌──────────────────────────────────────────────────────────────────────────────┐",
            /* 21 */ "│ <+/-> Move Through Data Base  <D>elete User  <E>dit User  <ESC> Save Changes │",
            /* 22 */ "│ <TAB> Next Field - Lose Changes  <PGDN> Misc. Info  <PGUP> Misc. Info <Q>uit │",
            /* 23 */ "└──────────────────────────────────────────────────────────────────────────────┘",
        },
        {
            /*  1 */ "f",
            /*  2 */ "fkllllllkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkktttttttttttttttttttttttttttttkf",
            /*  3 */ "f",
            /*  4 */ "fkllllllllllkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkklllllllllllllkkkkkkkkkkkkkkkkkf",
            /*  5 */ "fkllllllllllllllkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkf",
            /*  6 */ "fkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkklllllllllllllkkkkkkkkkkkkkkkkkf",
            /*  7 */ "fklllllllllkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkf",
            /*  8 */ "f",
            /*  9 */ "fssssssssssssssssssssssssssssssssssuuuuuuuuuussssssssssssssssssssssssssssssssssf",
            /* 10 */ "fkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkf",
            /* 11 */ "fkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkf",
            /* 12 */ "fkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkf",
            /* 13 */ "fkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkf",
            /* 14 */ "fkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkf",
            /* 15 */ "fkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkf",
            /* 16 */ "fkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkf",
            /* 17 */ "fkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkf",
            /* 18 */ "fkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkf",
            /* 19 */ "f",
            /* 20 */ "o",
            /* 21 */ "oYWGGGWYRRRRYRRRRRRRYRRRRYRRRRYYWGWRRRRRYRRRRYYWGWRRRYRRRRYYWGGGWYRRRRYRRRRRRRYo",
            /* 22 */ "oYWGGGWYRRRRYRRRRRYRYRRRRYRRRRRRRYYWGGGGWYRRRRRYRRRRYYWGGGGWYRRRRRYRRRRYWGWRRRYo",
            /* 23 */ "o",
        },
        {{'k', pc::attribute(pc::lightGrey)}, {'f', pc::attribute(pc::brightCyan)}, {'l', pc::attribute(pc::yellow)}, {'t', pc::attribute(pc::white)}, {'s', pc::attribute(pc::blue)}, {'u', pc::attribute(pc::white, pc::blue)}, {'o', pc::attribute(pc::yellow, pc::brown)}, {'Y', pc::attribute(pc::lightGrey, pc::brown)}, {'W', pc::attribute(pc::white, pc::brown)}, {'G', pc::attribute(pc::brightGreen, pc::brown)}, {'R', pc::attribute(pc::brightRed, pc::brown)}},
    });
    // Callers share this one object and cannot change it through the reference, so a member's
    // values have to be written on the screen over the picture, not into it.
    return p;
}
namespace {

// The two answers boxes differ only in the title of their bar.
PictureSource answersBoxSource(std::string_view titleBar)
{
    // The labels run down the columns, ten to a column, with 71 to 75 alone in the last. Label n
    // stands in row 3 + (n - 1) % 10 and starts in cell 2 + 8 * ((n - 1) / 10), in whole numbers.
    // For 34 that is row 3 + 3 = 6 and cell 2 + 24 = 26. A label takes three cells, with a blank
    // before a single digit, and leaves five for the answer, here cells 29 to 33. Code that places
    // answers by such a sum depends on this spacing, so change both together.
    return {
        66, 16,
        {
            /*  1 */ titleBar,
            /*  2 */ "┌────────────────────────────────────────────────────────────────┐",
            /*  3 */ "│ 1>     11>     21>     31>     41>     51>     61>     71>     │",
            /*  4 */ "│ 2>     12>     22>     32>     42>     52>     62>     72>     │",
            /*  5 */ "│ 3>     13>     23>     33>     43>     53>     63>     73>     │",
            /*  6 */ "│ 4>     14>     24>     34>     44>     54>     64>     74>     │",
            /*  7 */ "│ 5>     15>     25>     35>     45>     55>     65>     75>     │",
            /*  8 */ "│ 6>     16>     26>     36>     46>     56>     66>             │",
            /*  9 */ "│ 7>     17>     27>     37>     47>     57>     67>             │",
            /* 10 */ "│ 8>     18>     28>     38>     48>     58>     68>             │",
            /* 11 */ "│ 9>     19>     29>     39>     49>     59>     69>             │",
            /* 12 */ "│10>     20>     30>     40>     50>     60>     70>             │",
            /* 13 */ "└────────────────────────────────────────────────────────────────┘",
            /* 14 */ "┌────────────────────────────────────────────────────────────────┐",
            /* 15 */ "│                  Press <Any Key> To Continue                   │",
            /* 16 */ "└────────────────────────────────────────────────────────────────┘",
        },
        {
            /*  1 */ "sssssssssssssssssssssssttttttttttttttttttts",
            /*  2 */ "f",
            /*  3 */ "fllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllf",
            /*  4 */ "fllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllf",
            /*  5 */ "fllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllf",
            /*  6 */ "fllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllf",
            /*  7 */ "fllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllf",
            /*  8 */ "fllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllf",
            /*  9 */ "fllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllf",
            /* 10 */ "fllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllf",
            /* 11 */ "fllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllf",
            /* 12 */ "fllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllf",
            /* 13 */ "f",
            /* 14 */ "f",
            /* 15 */ "fkkkkkkkkkkkkkkkkkkccccccwKKKKKKKwcccccccccccckkkkkkkkkkkkkkkkkkkf",
            /* 16 */ "f",
        },
        {{'k', pc::attribute(pc::lightGrey)}, {'s', pc::attribute(pc::blue)}, {'t', pc::attribute(pc::white, pc::blue)}, {'f', pc::attribute(pc::brightCyan)}, {'l', pc::attribute(pc::white)}, {'c', pc::attribute(pc::brightCyan)}, {'w', pc::attribute(pc::white)}, {'K', pc::attribute(pc::brightRed + pc::blink)}},
    };
}

}  // namespace

// Both pictures are built during the first call, whichever is asked for, and later calls just
// choose between them. As the numbered cells are in the same places in both, a caller can write
// the answers at the same positions without looking at the flag again.
const Picture& answersBoxPicture(bool matchAnswers)
{
    // The bar must fill the box's 66 cells: 23 shades, 19 for the title with a blank at either
    // side, and 24 shades. The colour row in answersBoxSource has the same split, 23 times s and
    // 19 times t, then one s that has to carry on to the end. Count characters here, not bytes,
    // since the shades are not plain ASCII.
    static const Picture own = buildPicture(
        answersBoxSource("▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒ QUEST.DAT Answers ▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒"));
    // MATCH.DAT has nine characters, as QUEST.DAT has, so the one colour row fits both bars. A
    // title of another length would need its shades adjusted to keep the 66 cells, and a colour
    // row of its own to keep the blue background under the words.
    static const Picture match = buildPicture(
        answersBoxSource("▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒ MATCH.DAT Answers ▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒"));
    return matchAnswers ? match : own;
}

}  // namespace hw
