// What the local screen's teletype makes of each byte and sequence it knows, as tables:
// bytes in, and the cursor, the cells and the attribute out. Each case starts from a
// screen of its own (the door's by default: rows 1-23 the window, output held to it, the
// sysop's rows 24 and 25 marked) and the whole screen must come out as the start with the
// listed cells painted on it, so a stray write anywhere fails too. Every case is written
// at once, byte by byte through put(), and in two writes split at every point.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "platform/video.h"
#include "tests/support/case_name.h"

namespace hw {
namespace {

using namespace std::string_literals;

// Runs the Teletype against video memory and compares the whole screen, cursor, attribute and bell
// count with what a table row expects. A Case holds the start, the input bytes and the outcome.
// expected() builds the wanted screen by painting on the start, shown() plays the bytes into a new
// Teletype, and difference() puts any mismatch into words. Rows and columns count from 1
// throughout.
struct At {
    int row, col;
    bool operator==(const At&) const = default;
};

// Characters from (row, col) to the right, all in one attribute.
struct Run {
    int row, col;
    std::string text;
    std::uint8_t attr = 0x07;
};

// A rectangle of blanks in one attribute.
struct Area {
    int top, left, bottom, right;
    std::uint8_t attr = 0x07;
};

// Each member has a default, so a case names only what differs from the usual door screen. The
// cursor may be put outside the window, as the case starting on row 24 does.
struct Start {
    At at{1, 1};
    int top = 1, bottom = 23;
    bool hold = true;
    std::uint8_t attr = 0x07;
    std::vector<Run> cells{};
};

// The cursor and attribute expected afterwards do not follow from the start: left out, they are
// 1,1 and 0x07. A case that starts with attribute 0x1E and keeps it has to say so twice.
struct Case {
    std::string name;
    std::string in;
    Start from{};
    At cursor{1, 1};
    std::vector<Area> areas{};  // painted first
    std::vector<Run> cells{};   // then these
    std::uint8_t attr = 0x07;   // the attribute after
    int bells = 0;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case. It
// makes a failing parameter print as its title.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The rows below the window, where a held teletype must never write.
constexpr Cell kSysopRow{'#', 0x70};

using Cells = std::array<Cell, kScreenRows * kScreenCols>;

// Turns a 1-based place into an index, row by row: row 2, column 3 is 80 + 2 = 82. The range is
// not checked, so callers must keep to the screen.
Cell& at(Cells& cells, int row, int col) { return cells[(row - 1) * kScreenCols + (col - 1)]; }

// The cells are consecutive, so a text longer than its row would go on in column 1 of the next
// one. A run in a table should therefore end by column 80.
void paint(Cells& cells, const Run& r)
{
    for (std::size_t i = 0; i < r.text.size(); ++i)
        at(cells, r.row, r.col + static_cast<int>(i)) = Cell{static_cast<std::uint8_t>(r.text[i]), r.attr};
}

// With the window's bottom at 25 the loop marks nothing and the whole screen is plain. The case's
// own texts go on last, over the blanks and the marks.
Cells startCells(const Start& s)
{
    Cells cells;
    cells.fill(Cell{});
    for (int r = s.bottom + 1; r <= kScreenRows; ++r)
        for (int c = 1; c <= kScreenCols; ++c) at(cells, r, c) = kSysopRow;
    for (const Run& r : s.cells) paint(cells, r);
    return cells;
}

// Wanted and actual results share this form, which lets difference() compare them member by
// member.
struct Shown {
    Cells cells;
    At cursor;
    std::uint8_t attr;
    int bells;
};

// Nothing is scrolled or erased here; the table must list each cell that changes. When "last"
// moves from row 23 to row 22, the case lists it on row 22 and also lists the blanks or new text
// that replace it on row 23.
Shown expected(const Case& c)
{
    Shown s{startCells(c.from), c.cursor, c.attr, c.bells};
    for (const Area& a : c.areas)
        for (int r = a.top; r <= a.bottom; ++r)
            for (int col = a.left; col <= a.right; ++col) at(s.cells, r, col) = Cell{' ', a.attr};
    for (const Run& r : c.cells) paint(s.cells, r);
    return s;
}

// split 0: at once; split 1..n-1: two writes, the first of `split` bytes; -1: put() a
// byte at a time, then an empty write to end it as a write ends.
Shown shown(const Case& c, int split)
{
    // Screen and teletype are new for each run, so a half-read sequence or a saved cursor cannot
    // carry over from one way of writing to another.
    VideoMemory video;
    const Cells start = startCells(c.from);
    for (int r = 1; r <= kScreenRows; ++r)
        for (int col = 1; col <= kScreenCols; ++col) video.setCell(r, col, start[(r - 1) * kScreenCols + (col - 1)]);
    // The cursor is placed directly in video memory, not by a sequence, which would be limited to
    // the window.
    video.setCursor(c.from.at.row, c.from.at.col);
    Teletype tty(video);
    tty.setWindow(c.from.top, c.from.bottom);
    tty.setHoldToWindow(c.from.hold);
    tty.setAttribute(c.from.attr);
    int bells = 0;
    tty.setBell([&bells] { ++bells; });

    const std::string_view in = c.in;
    if (split < 0) {
        // The cast keeps bytes such as 0xFF at 255 where char is signed.
        for (const char b : in) tty.put(static_cast<std::uint8_t>(b));
        // A line end on the window's last row leaves the cursor below it, and the scroll it owes
        // is done when a write ends. put() alone does not end a write, so without this the "\r\n"
        // case would stop with the cursor on row 24.
        tty.write("");
    } else if (split == 0) {
        tty.write(in);
    } else {
        // The split may fall inside a sequence, as between "ESC[5" and ";10H", so the teletype has
        // to keep what it has parsed from one write to the next.
        tty.write(in.substr(0, static_cast<std::size_t>(split)));
        tty.write(in.substr(static_cast<std::size_t>(split)));
    }
    Shown s{{}, {video.cursorRow(), video.cursorCol()}, tty.attribute(), bells};
    for (int r = 1; r <= kScreenRows; ++r)
        for (int col = 1; col <= kScreenCols; ++col) at(s.cells, r, col) = video.cell(r, col);
    return s;
}

// Glyphs outside printable ASCII are given as hex codes, so that control bytes do not end up raw
// in the test's output.
std::string describe(Cell cell)
{
    std::ostringstream os;
    if (cell.ch >= 0x20 && cell.ch < 0x7F) os << '\'' << static_cast<char>(cell.ch) << '\'';
    else os << "\\x" << std::hex << static_cast<int>(cell.ch);
    os << " attr " << std::hex << static_cast<int>(cell.attr);
    return os.str();
}

// Empty when the screens agree, else what differs (the first few cells).
std::string difference(const Shown& want, const Shown& got)
{
    std::ostringstream os;
    if (!(got.cursor == want.cursor))
        os << "cursor at " << got.cursor.row << "," << got.cursor.col << ", expected " << want.cursor.row << ","
           << want.cursor.col << "; ";
    // std::hex stays in force on a stream, so std::dec has to follow, or the bell counts and cell
    // positions after it would print in hex.
    if (got.attr != want.attr)
        os << "attribute " << std::hex << static_cast<int>(got.attr) << ", expected " << static_cast<int>(want.attr)
           << std::dec << "; ";
    if (got.bells != want.bells) os << got.bells << " bells, expected " << want.bells << "; ";
    int shownCells = 0;
    for (int r = 1; r <= kScreenRows; ++r)
        for (int col = 1; col <= kScreenCols; ++col) {
            const Cell w = want.cells[(r - 1) * kScreenCols + (col - 1)];
            const Cell g = got.cells[(r - 1) * kScreenCols + (col - 1)];
            // Equal cells are skipped before the counter moves. Differing ones are still counted
            // after the sixth but no longer listed, so 10 wrong cells give six descriptions and
            // "and 4 more cells".
            if (w == g || ++shownCells > 6) continue;
            os << "cell " << r << "," << col << " is " << describe(g) << ", expected " << describe(w) << "; ";
        }
    if (shownCells > 6) os << "and " << shownCells - 6 << " more cells";
    return os.str();
}

class TeletypeCase : public ::testing::TestWithParam<Case> {};

TEST_P(TeletypeCase, Shows)
{
    const Case& c = GetParam();
    const Shown want = expected(c);
    EXPECT_EQ(difference(want, shown(c, 0)), "") << "written at once";
    EXPECT_EQ(difference(want, shown(c, -1)), "") << "put() byte by byte";
    // The splits run from 1 to one less than the length, so both writes have at least one byte and
    // a one-byte input has no split at all.
    for (int split = 1; split < static_cast<int>(c.in.size()); ++split) {
        const std::string d = difference(want, shown(c, split));
        EXPECT_EQ(d, "") << "written as " << split << " bytes, then the rest";
        // One bad split usually means many, so the first is reported and the others are left out.
        if (!d.empty()) break;
    }
}

// The titles contain spaces, brackets and semicolons, which GoogleTest does not take in a test
// name.
std::string nameOf(const ::testing::TestParamInfo<Case>& info) { return testing::caseName(info.param.name); }

// Objects at namespace scope in one source file are initialised in the order they are defined, so
// this has to stay above the tables that copy it.
const std::string kRowOfX(80, 'x');

// clang-format off
const std::vector<Case> kControls = {
    {.name = "glyphs take the current attribute", .in = "Hi", .from = {.attr = 0x1E},
     .cursor = {1, 3}, .cells = {{1, 1, "Hi", 0x1E}}, .attr = 0x1E},
    {.name = "bytes it does not act on show as their glyphs", .in = "\x03\0\x0c\x1a\x7f\xff"s,
     .cursor = {1, 7}, .cells = {{1, 1, "\x03\0\x0c\x1a\x7f\xff"s}}},
    {.name = "CR returns to column 1", .in = "\r", .from = {.at = {3, 10}}, .cursor = {3, 1}},
    {.name = "LF moves down a row and keeps the column", .in = "\n", .from = {.at = {3, 10}}, .cursor = {4, 10}},
    {.name = "BS moves left without erasing", .in = "\b", .from = {.at = {2, 4}, .cells = {{2, 1, "abc"}}},
     .cursor = {2, 3}},
    {.name = "BS in column 1 stays", .in = "\b", .from = {.at = {2, 1}}, .cursor = {2, 1}},
    {.name = "BEL rings and moves nothing", .in = "\a", .from = {.at = {2, 5}}, .cursor = {2, 5}, .bells = 1},
    {.name = "TAB writes blanks in the attribute up to the next multiple of 8", .in = "\t",
     .from = {.at = {1, 3}, .attr = 0x1E, .cells = {{1, 1, "abcdefghij"}}},
     .cursor = {1, 9}, .cells = {{1, 3, "      ", 0x1E}}, .attr = 0x1E},
    {.name = "TAB on a tab stop goes to the next one", .in = "\t", .from = {.at = {1, 9}}, .cursor = {1, 17}},
    {.name = "TAB past column 72 blanks the row's end and wraps", .in = "\t",
     .from = {.at = {1, 77}, .cells = {{1, 75, "xxxxxx"}}}, .cursor = {2, 1}, .cells = {{1, 77, "    "}}},
    {.name = "the 80th character wraps the cursor to the next row", .in = "ab", .from = {.at = {1, 80}},
     .cursor = {2, 2}, .cells = {{1, 80, "a"}, {2, 1, "b"}}},
    {.name = "a full row leaves the cursor at the start of the next", .in = kRowOfX,
     .cursor = {2, 1}, .cells = {{1, 1, kRowOfX}}},
};

// In a held window the scroll waits: LF on row 23 puts the cursor on row 24, and the next glyph,
// sequence or end of write scrolls and carries on from column 1 of row 23. That is why "\nX" from
// column 5 ends at 23,2. With hold off and the full screen as window, LF on row 25 scrolls at once
// and keeps its column.
const std::vector<Case> kScrolling = {
    {.name = "LF on the window's last row steps below it and the next glyph scrolls the window", .in = "\nX",
     .from = {.at = {23, 5}, .cells = {{1, 1, "one"}, {2, 1, "two"}, {23, 1, "last"}}},
     .cursor = {23, 2}, .cells = {{1, 1, "two"}, {2, 1, "   "}, {22, 1, "last"}, {23, 1, "X   "}}},
    {.name = "a line end left below the window scrolls it when the write ends", .in = "\r\n",
     .from = {.at = {23, 5}, .cells = {{23, 1, "last"}}},
     .cursor = {23, 1}, .cells = {{22, 1, "last"}, {23, 1, "    "}}},
    {.name = "text running past the window's last row scrolls it and goes on in column 1", .in = "0123456789",
     .from = {.at = {23, 75}}, .cursor = {23, 5}, .cells = {{22, 75, "012345"}, {23, 1, "6789"}}},
    {.name = "the row scrolled in is blank light grey whatever the attribute", .in = "\nX",
     .from = {.at = {23, 1}, .attr = 0x1F, .cells = {{23, 1, "last", 0x1F}}},
     .cursor = {23, 2}, .cells = {{22, 1, "last", 0x1F}, {23, 1, "X", 0x1F}, {23, 2, "   "}}, .attr = 0x1F},
    {.name = "a sequence written below the window scrolls it first", .in = "\x1b[A",
     .from = {.at = {24, 5}, .cells = {{23, 1, "last"}}},
     .cursor = {22, 1}, .cells = {{22, 1, "last"}, {23, 1, "    "}}},
    {.name = "without hold a line end leaves the window", .in = "\n", .from = {.at = {23, 5}, .hold = false},
     .cursor = {24, 5}},
    {.name = "a window below row 1 scrolls only its own rows", .in = "\nX",
     .from = {.at = {20, 1}, .top = 5, .bottom = 20, .cells = {{4, 1, "above"}, {5, 1, "first"}, {20, 1, "last"}}},
     .cursor = {20, 2}, .cells = {{5, 1, "     "}, {19, 1, "last"}, {20, 1, "X   "}}},
    {.name = "on the full screen LF on row 25 scrolls the whole screen", .in = "\n",
     .from = {.at = {25, 3}, .bottom = 25, .hold = false, .cells = {{1, 1, "one"}, {25, 1, "end"}}},
     .cursor = {25, 3}, .cells = {{1, 1, "   "}, {24, 1, "end"}, {25, 1, "   "}}},
    {.name = "on the full screen the last cell scrolls at once", .in = "ab",
     .from = {.at = {25, 80}, .bottom = 25, .hold = false},
     .cursor = {25, 2}, .cells = {{24, 80, "a"}, {25, 1, "b"}}},
};

// Missing and zero numbers count as 1, and a target outside the window stops at its edge. Rows are
// relative to the window: in one from 5 to 20, row 17 would be 5 + 17 - 1 = 21 and so stops on 20.
const std::vector<Case> kCursorMoves = {
    {.name = "ESC[H homes the cursor", .in = "\x1b[H", .from = {.at = {10, 10}}, .cursor = {1, 1}},
    {.name = "ESC[row;colH", .in = "\x1b[5;10H", .cursor = {5, 10}},
    {.name = "ESC[row;colf is ESC[row;colH", .in = "\x1b[5;10f", .cursor = {5, 10}},
    {.name = "a missing column is column 1", .in = "\x1b[5H", .from = {.at = {10, 10}}, .cursor = {5, 1}},
    {.name = "a missing row is row 1", .in = "\x1b[;10H", .from = {.at = {10, 10}}, .cursor = {1, 10}},
    {.name = "a row and column of 0 are 1", .in = "\x1b[0;0H", .from = {.at = {10, 10}}, .cursor = {1, 1}},
    {.name = "a row below the window stops on its last row", .in = "\x1b[24;5H", .cursor = {23, 5}},
    {.name = "a column past the screen stops in column 80", .in = "\x1b[5;81H", .cursor = {5, 80}},
    {.name = "numbers too big for a count stop in the corner", .in = "\x1b[99999;99999H", .cursor = {23, 80}},
    {.name = "in a window rows count from its top", .in = "\x1b[1;1H",
     .from = {.at = {10, 10}, .top = 5, .bottom = 20}, .cursor = {5, 1}},
    {.name = "in a window a row past it stops on its last row", .in = "\x1b[17;1H",
     .from = {.at = {10, 10}, .top = 5, .bottom = 20}, .cursor = {20, 1}},
    {.name = "ESC[A moves up a row", .in = "\x1b[A", .from = {.at = {10, 10}}, .cursor = {9, 10}},
    {.name = "ESC[3A moves up three rows", .in = "\x1b[3A", .from = {.at = {10, 10}}, .cursor = {7, 10}},
    {.name = "ESC[0A moves up a row", .in = "\x1b[0A", .from = {.at = {10, 10}}, .cursor = {9, 10}},
    {.name = "ESC[A stops on row 1", .in = "\x1b[99A", .from = {.at = {10, 10}}, .cursor = {1, 10}},
    {.name = "ESC[A stops on the top row of a window below row 1", .in = "\x1b[9A",
     .from = {.at = {7, 10}, .top = 5, .bottom = 20}, .cursor = {5, 10}},
    {.name = "ESC[B moves down a row", .in = "\x1b[B", .from = {.at = {10, 10}}, .cursor = {11, 10}},
    {.name = "ESC[3B moves down three rows", .in = "\x1b[3B", .from = {.at = {10, 10}}, .cursor = {13, 10}},
    {.name = "ESC[B stops on the window's last row", .in = "\x1b[99B", .from = {.at = {10, 10}}, .cursor = {23, 10}},
    {.name = "ESC[C moves right a column", .in = "\x1b[C", .from = {.at = {10, 10}}, .cursor = {10, 11}},
    {.name = "ESC[3C moves right three columns", .in = "\x1b[3C", .from = {.at = {10, 10}}, .cursor = {10, 13}},
    {.name = "ESC[C stops in column 80", .in = "\x1b[99C", .from = {.at = {10, 10}}, .cursor = {10, 80}},
    {.name = "ESC[D moves left a column", .in = "\x1b[D", .from = {.at = {10, 10}}, .cursor = {10, 9}},
    {.name = "ESC[3D moves left three columns", .in = "\x1b[3D", .from = {.at = {10, 10}}, .cursor = {10, 7}},
    {.name = "ESC[0D moves left a column", .in = "\x1b[0D", .from = {.at = {10, 10}}, .cursor = {10, 9}},
    {.name = "ESC[D stops in column 1", .in = "\x1b[99D", .from = {.at = {10, 10}}, .cursor = {10, 1}},
};

// Only the place is saved. After "1;31" the attribute stays 0x0C, bright 8 plus red 4, when the
// cursor goes back. In the column 80 case the cursor must return to column 80 itself, not to the
// start of the next row.
const std::vector<Case> kSaveAndRestore = {
    {.name = "ESC[u returns to where ESC[s saved", .in = "\x1b[s\x1b[20;1Hx\x1b[u", .from = {.at = {5, 10}},
     .cursor = {5, 10}, .cells = {{20, 1, "x"}}},
    {.name = "text after ESC[u lands in the saved column", .in = "\x1b[5;10H\x1b[s\x1b[20;1H\x1b[uY",
     .cursor = {5, 11}, .cells = {{5, 10, "Y"}}},
    {.name = "a place saved in column 80 comes back in column 80", .in = "\x1b[5;80H\x1b[s\x1b[H\x1b[u",
     .cursor = {5, 80}},
    {.name = "ESC[u without a save goes to the top left", .in = "\x1b[u", .from = {.at = {10, 10}}, .cursor = {1, 1}},
    {.name = "a second ESC[s replaces the first", .in = "\x1b[2;2H\x1b[s\x1b[3;3H\x1b[s\x1b[9;9H\x1b[u",
     .cursor = {3, 3}},
    {.name = "ESC[u restores the place, not the colour", .in = "\x1b[s\x1b[1;31m\x1b[u", .from = {.at = {5, 10}},
     .cursor = {5, 10}, .attr = 0x0C},
};

// In these cases the number before J or K makes no difference: J clears the whole window and homes
// the cursor, K clears from the cursor to the row's end. Erased cells take the current attribute,
// unlike a row scrolled in, which is always 0x07.
const std::vector<Case> kErase = {
    {.name = "ESC[2J clears the window in the current attribute and homes the cursor", .in = "\x1b[2J",
     .from = {.at = {10, 10}, .attr = 0x1F, .cells = {{1, 1, "top"}, {23, 1, "bottom"}}},
     .cursor = {1, 1}, .areas = {{1, 1, 23, 80, 0x1F}}, .attr = 0x1F},
    {.name = "ESC[J clears as ESC[2J does", .in = "\x1b[J", .from = {.at = {10, 10}, .cells = {{12, 1, "below"}}},
     .cursor = {1, 1}, .areas = {{1, 1, 23, 80}}},
    {.name = "ESC[1J clears as ESC[2J does", .in = "\x1b[1J", .from = {.at = {10, 10}, .cells = {{12, 1, "below"}}},
     .cursor = {1, 1}, .areas = {{1, 1, 23, 80}}},
    {.name = "ESC[2J in a window clears only its rows", .in = "\x1b[2J",
     .from = {.at = {10, 10}, .top = 5, .bottom = 20, .cells = {{4, 1, "above"}, {5, 1, "first"}}},
     .cursor = {5, 1}, .areas = {{5, 1, 20, 80}}},
    {.name = "ESC[K erases to the row's end in the current attribute", .in = "\x1b[K",
     .from = {.at = {5, 10}, .attr = 0x1E, .cells = {{5, 1, kRowOfX}, {6, 1, kRowOfX}}},
     .cursor = {5, 10}, .areas = {{5, 10, 5, 80, 0x1E}}, .attr = 0x1E},
    {.name = "ESC[K in column 80 erases that cell alone", .in = "\x1b[K",
     .from = {.at = {5, 80}, .cells = {{5, 79, "xy"}}}, .cursor = {5, 80}, .cells = {{5, 80, " "}}},
    {.name = "ESC[2K erases from the cursor on as ESC[K does", .in = "\x1b[2K",
     .from = {.at = {5, 10}, .cells = {{5, 1, kRowOfX}}}, .cursor = {5, 10}, .areas = {{5, 10, 5, 80}}},
};

// In the attribute byte bits 0 to 2 are the foreground, bit 3 bright, bits 4 to 6 the background
// and bit 7 blink. Red and blue trade places between the two numberings: 31 gives 4 and 34 gives
// 1. For "1;31;44;7" the byte is 0x1C before the swap; exchanging 4 and 1 while bright stays gives
// 0x49. In the case of 64 zeros the ";1" is lost, and what remains is a plain reset to 0x07.
const std::vector<Case> kAttributes = {
    {.name = "ESC[m resets to light grey on black", .in = "\x1b[m", .from = {.attr = 0x9F}, .attr = 0x07},
    {.name = "ESC[0m resets to light grey on black", .in = "\x1b[0m", .from = {.attr = 0x9F}, .attr = 0x07},
    {.name = "1 makes the foreground bright", .in = "\x1b[1m", .attr = 0x0F},
    {.name = "5 sets blink", .in = "\x1b[5m", .attr = 0x87},
    {.name = "7 swaps foreground and background", .in = "\x1b[7m", .attr = 0x70},
    {.name = "8 writes in the background colour", .in = "\x1b[44;8m", .attr = 0x11},
    {.name = "30 to 37 are the PC's foreground colours",
     .in = "\x1b[30m" "0\x1b[31m" "1\x1b[32m" "2\x1b[33m" "3\x1b[34m" "4\x1b[35m" "5\x1b[36m" "6\x1b[37m" "7",
     .cursor = {1, 9},
     .cells = {{1, 1, "0", 0x00}, {1, 2, "1", 0x04}, {1, 3, "2", 0x02}, {1, 4, "3", 0x06},
               {1, 5, "4", 0x01}, {1, 6, "5", 0x05}, {1, 7, "6", 0x03}, {1, 8, "7", 0x07}}},
    {.name = "40 to 47 are the PC's background colours",
     .in = "\x1b[40m" "0\x1b[41m" "1\x1b[42m" "2\x1b[43m" "3\x1b[44m" "4\x1b[45m" "5\x1b[46m" "6\x1b[47m" "7",
     .cursor = {1, 9},
     .cells = {{1, 1, "0", 0x07}, {1, 2, "1", 0x47}, {1, 3, "2", 0x27}, {1, 4, "3", 0x67},
               {1, 5, "4", 0x17}, {1, 6, "5", 0x57}, {1, 7, "6", 0x37}, {1, 8, "7", 0x77}},
     .attr = 0x77},
    {.name = "bright black is dark grey and bright brown yellow", .in = "\x1b[1;30mg\x1b[1;33my",
     .cursor = {1, 3}, .cells = {{1, 1, "g", 0x08}, {1, 2, "y", 0x0E}}, .attr = 0x0E},
    {.name = "bright stays when the colour changes", .in = "\x1b[1;31;40m\x1b[33m", .attr = 0x0E},
    {.name = "the colour stays when bright is added", .in = "\x1b[31m\x1b[1m", .attr = 0x0C},
    {.name = "0 in a list resets what came before it", .in = "\x1b[1;5;7;8;44;0;32m", .attr = 0x02},
    {.name = "blink with a background and a bright foreground", .in = "\x1b[0;1;5;37;44m", .attr = 0x9F},
    {.name = "reverse swaps the colours set and bright stays on the foreground", .in = "\x1b[1;31;44;7m",
     .attr = 0x49},
    {.name = "parameters it does not know change nothing", .in = "\x1b[31m\x1b[2;3;4;22;27;39;49;90;100m",
     .attr = 0x04},
    {.name = "a parameter past the sixteenth is dropped", .in = "\x1b[0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;1;31m",
     .attr = 0x0F},
    {.name = "parameter bytes past the 64th are dropped", .in = "\x1b[" + std::string(64, '0') + ";1m",
     .from = {.attr = 0x1E}, .attr = 0x07},
};

// A sequence that breaks off takes the byte that ended it along. The LF in "ESC[5 LF X" moves
// nothing, so X lands on row 3, and the second ESC in "ESC[1 ESC[2J" is used up, which leaves
// "[2J" to print as text. An ESC with no bracket after it is shown instead, together with the byte
// that follows.
const std::vector<Case> kUnknown = {
    {.name = "an unknown final byte is dropped with its parameters", .in = "\x1b[5;5zX",
     .cursor = {1, 2}, .cells = {{1, 1, "X"}}},
    {.name = "modes and reports are dropped", .in = "\x1b[?25l\x1b[=7h\x1b[6nX", .cursor = {1, 2}, .cells = {{1, 1, "X"}}},
    {.name = "ESC not followed by a bracket shows as its glyph", .in = "\x1bx", .cursor = {1, 3},
     .cells = {{1, 1, "\x1bx"}}},
    {.name = "ESC ESC bracket shows one ESC and starts a sequence", .in = "\x1b\x1b[1mz", .cursor = {1, 3},
     .cells = {{1, 1, "\x1b"}, {1, 2, "z", 0x0F}}, .attr = 0x0F},
    {.name = "a control byte ends a sequence unknown and is lost with it", .in = "\x1b[5\nX",
     .from = {.at = {3, 10}}, .cursor = {3, 11}, .cells = {{3, 10, "X"}}},
    {.name = "ESC ends a sequence unknown and what follows it shows", .in = "\x1b[1\x1b[2J",
     .cursor = {1, 4}, .cells = {{1, 1, "[2J"}}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Controls, TeletypeCase, ::testing::ValuesIn(kControls), nameOf);
INSTANTIATE_TEST_SUITE_P(Scrolling, TeletypeCase, ::testing::ValuesIn(kScrolling), nameOf);
INSTANTIATE_TEST_SUITE_P(CursorMoves, TeletypeCase, ::testing::ValuesIn(kCursorMoves), nameOf);
INSTANTIATE_TEST_SUITE_P(SaveAndRestore, TeletypeCase, ::testing::ValuesIn(kSaveAndRestore), nameOf);
INSTANTIATE_TEST_SUITE_P(Erase, TeletypeCase, ::testing::ValuesIn(kErase), nameOf);
INSTANTIATE_TEST_SUITE_P(Attributes, TeletypeCase, ::testing::ValuesIn(kAttributes), nameOf);
// A further table runs only once it has a line like these; defining the vector alone adds no
// tests.
INSTANTIATE_TEST_SUITE_P(Unknown, TeletypeCase, ::testing::ValuesIn(kUnknown), nameOf);

}  // namespace
}  // namespace hw
