/*
 * Composes the main menu as one string, without sending anything. A table of rows describes the
 * inner box, and two builders walk it: one for plain text with line breaks, one for ANSI with
 * cursor positions and colours. Both place the same frame at column 9, 64 columns wide, from the
 * second line to the fifteenth, so a change to the table or the widths has to suit both.
 */
#include "door/menu_screen.h"

#include <string>

#include "doorlayer/colours.h"
#include "doorlayer/door_kit.h"
#include "screenkit/ansi_text.h"

namespace hw {

namespace {

// The lattice beside the inner box: four characters each side, in two patterns.
constexpr const char* kRungs = "\xcc\xb9\xcc\xb9";      // ╠╣╠╣
constexpr const char* kPostLeft = "\xba\xcc\xb9\xcc";   // ║╠╣╠
constexpr const char* kPostRight = "\xb9\xcc\xb9\xba";  // ╣╠╣║

// Each text is exactly 54 columns, the inner width; nothing pads or cuts it, so a shorter one
// would pull the right frame inwards.
constexpr const char* kItems[5] = {
    " [A] Redo Questionnaires     [F] Call The Heartwynder ",
    " [B] Browse Questionnaires   [G] Expert Mode Toggle   ",
    " [C] Read Private Mail       [H] Yell For SysOp       ",
    " [D] Send Private Mail       [I] Help!                ",
    " [E] User Log Display        [J] Quit to BBS          ",
};

const std::string kTitle = std::string("\x03 \x03") + " The Heartwynder Main Menu " + "\x03 \x03";

// One row of the inner box: which lattice pattern stands beside it, its frame
// characters and what fills its 54 columns.
struct Row {
    bool posts;  // ║╠╣╠ / ╣╠╣║ instead of ╠╣╠╣ on both sides
    char left, right;
    enum Fill { Double, Blank, Title, Item } fill;
    int item;
};

// Top to bottom. The item number counts only for Item rows, where it indexes kItems. The left and
// right characters are used by the plain form alone; the ANSI form draws its own panel edges.
constexpr Row kRows[] = {
    {false, '\xc9', '\xbb', Row::Double, 0},  // ╔═╗
    {true, '\xba', '\xba', Row::Title, 0},
    {false, '\xcc', '\xb9', Row::Double, 0},  // ╠═╣
    {false, '\xba', '\xba', Row::Blank, 0},
    {true, '\xba', '\xba', Row::Item, 0},
    {false, '\xba', '\xba', Row::Item, 1},
    {false, '\xba', '\xba', Row::Item, 2},
    {true, '\xba', '\xba', Row::Item, 3},
    {false, '\xba', '\xba', Row::Item, 4},
    {false, '\xba', '\xba', Row::Blank, 0},
    {true, '\xc8', '\xbc', Row::Double, 0},  // ╚═╝
};

std::string innerPlain(const Row& r)
{
    switch (r.fill) {
    case Row::Double: return rep(54, '\xcd');
    case Row::Blank: return rep(54, ' ');
    // The title is 33 characters, so 11 + 33 + 10 fills the 54 columns; ansiTitle uses the same
    // margins.
    case Row::Title: return rep(11, ' ') + kTitle + rep(10, ' ');
    case Row::Item: return kItems[r.item];
    }
    return {};
}

std::string plainMenu()
{
    std::string s = " ";
    auto line = [&](const std::string& body) { s += "\r\n" + rep(8, ' ') + body; };
    line(std::string("\xc9") + rep(62, '\xcb') + "\xbb");
    // Four lattice characters, a frame character, 54 of filling, a frame character and four more
    // make 64, the same as 1 + 62 + 1 in the top line and 32 pairs in the line below the box.
    for (const Row& r : kRows)
        line(std::string(r.posts ? kPostLeft : kRungs) + r.left + innerPlain(r) + r.right +
             (r.posts ? kPostRight : kRungs));
    std::string bottom;
    for (int i = 0; i < 32; ++i) bottom += "\xcc\xb9";
    line(bottom);
    line(std::string("\xc8") + rep(62, '\xca') + "\xbc");
    return s;
}

// The title's capitals bright green, its other letters bright cyan, the hearts blinking
// red, all on blue.
std::string ansiTitle()
{
    std::string s = "\x1b[0;44m" + rep(11, ' ');
    for (char c : kTitle) {
        if (c == '\x03') s += std::string("\x1b[0;5;31;44m") + c;
        else if (c >= 'A' && c <= 'Z') s += std::string("\x1b[0;1;32;44m") + c;
        else s += std::string("\x1b[0;1;36;44m") + c;
    }
    return s + "\x1b[0;44m" + rep(10, ' ');
}

// "[" and "] " red, the letter bright yellow, the text bright cyan, and the product
// name's phrase with its capitals red and its other letters magenta.
std::string ansiItem(const std::string& item)
{
    std::string s;
    std::size_t i = 0;
    const std::string phrase = "Call The Heartwynder";
    while (i < item.size()) {
        // Takes four characters at once, "[F] " for example, and writes the closing bracket and
        // blank itself, so an item must have exactly that form. The size test keeps the letter and
        // the two characters after it inside the string.
        if (item[i] == '[' && i + 3 < item.size()) {
            s += std::string(colour::red) + "[" + colour::brightYellow + item[i + 1] + colour::red + "] ";
            i += 4;
        } else if (item.compare(i, phrase.size(), phrase) == 0) {
            for (char c : phrase)
                s += std::string(c >= 'A' && c <= 'Z' ? colour::red : colour::magenta) + c;
            i += phrase.size();
        } else {
            s += std::string(colour::brightCyan) + item[i++];
        }
    }
    return s;
}

std::string ansiMenu()
{
    const std::string red = colour::red;
    const std::string panel = "\x1b[0;1;30;47m";
    std::string s = "\x1b[s";
    // The top edge goes on row 2, the eleven table rows on 3 to 13, the rungs on 14 and the bottom
    // edge on 15; the cursor is then left at row 16.
    int row = 2;
    s += at(row++, 9) + red + "\xc9" + rep(62, '\xcb') + "\xbb";
    for (std::size_t n = 0; n < std::size(kRows); ++n) {
        const Row& r = kRows[n];
        std::string inner;
        // The first and last rows are one 56-column strip, which takes in the two frame columns;
        // the rows between reach 56 as edge, 54 of body, edge.
        if (n == 0) inner = panel + rep(56, '\xdc');
        else if (n + 1 == std::size(kRows)) inner = panel + rep(56, '\xdf');
        else {
            std::string body;
            switch (r.fill) {
            case Row::Title: body = ansiTitle(); break;
            case Row::Item: body = std::string(colour::reset) + ansiItem(kItems[r.item]); break;
            case Row::Double: body = panel + rep(54, '\xdf'); break;
            case Row::Blank: body = std::string(colour::reset) + rep(54, ' '); break;
            }
            inner = panel + "\xdd" + body + panel + "\xde";
        }
        s += at(row++, 9) + red + (r.posts ? kPostLeft : kRungs) + inner + red + (r.posts ? kPostRight : kRungs);
    }
    std::string rungs;
    for (int i = 0; i < 32; ++i) rungs += "\xcc\xb9";
    s += at(row++, 9) + red + rungs;
    s += at(row++, 9) + red + "\xc8" + rep(62, '\xca') + "\xbc";
    s += "\x1b[u" + at(16, 1) + colour::reset;
    return s;
}

}  // namespace

// Reads the graphics setting at the moment of the call, so it has to be settled before runDoor
// stores the result.
std::string MENUSCREEN(const DoorKit& k) { return k.session.graphics == 1 ? ansiMenu() : plainMenu(); }

}  // namespace hw
