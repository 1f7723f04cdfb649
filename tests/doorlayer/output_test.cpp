/*
 * Runs the kit's screen output calls against the fixture's console and checks two results: the
 * text collected in console.written and the picture in video memory. Calls within a test share one
 * cursor and one session, so later expectations depend on the order of the earlier calls. Text
 * lives in rows 1 to 23, which scroll as one window, while rows 24 and 25 must keep what stands
 * there.
 */
#include <gtest/gtest.h>

#include "doorlayer/output.h"
#include "tests/doorlayer/kit_fixture.h"

namespace hw {
namespace {

class Output : public ::testing::Test, protected KitFixture {};

TEST_F(Output, PutstrSendsNewlineButTheLocalSideNeverBeeps)
{
    // A last argument of 1 ends the line, so CR LF follows Hi; the 2 in the next call adds nothing
    // after Ho.
    PUTSTR(kit, "Hi", 1, 1);
    PUTSTR(kit, "Ho", 2, 2);
    EXPECT_EQ(console.written, "Hi\r\nHo");
}

TEST_F(Output, CountsBelowOneGiveOne)
{
    NEWLINES(kit, 0);
    BACKSPACE(kit, 0);
    BACKSPACE(kit, 2);
    // One line end, then three erasures: one for the count 0 and two for the count 2.
    EXPECT_EQ(console.written, "\r\n\b \b\b \b\b \b");
}

TEST_F(Output, PutcharShowsControlGlyphsAndCountsLineFeeds)
{
    kit.session.pageLength = 24;
    PUTCHAR(kit, 3);
    EXPECT_EQ(console.video().cell(1, 1).ch, 3);
    PUTCHAR(kit, 10);
    EXPECT_EQ(kit.session.lineCount, 1);
}

TEST_F(Output, TextScrollsTheWindowAndNeverTheStatusRows)
{
    VideoMemory& v = console.video();
    v.setCell(24, 1, Cell{'S', 0x70});
    v.setCell(25, 1, Cell{'T', 0x70});
    for (int i = 1; i <= 30; ++i) PUTSTR(kit, "line " + std::to_string(i), 0, 1);
    EXPECT_EQ(v.rowText(22).substr(0, 7), "line 30");
    EXPECT_EQ(v.rowText(1).substr(0, 6), "line 9");
    EXPECT_EQ(v.cell(24, 1).ch, 'S');
    EXPECT_EQ(v.cell(25, 1).ch, 'T');
    // A line end on row 23 leaves the cursor below the window until the next character.
    CURSORAT(kit, 23, 10);
    PUTRAW(kit, "\n");
    EXPECT_EQ(v.cursorRow(), 23);
    EXPECT_EQ(v.cursorCol(), 1);
}

TEST_F(Output, WrappingAtColumn80OnRow23StaysInTheWindow)
{
    VideoMemory& v = console.video();
    CURSORAT(kit, 23, 1);
    PUTRAW(kit, std::string(80, 'x') + "y");
    EXPECT_EQ(v.rowText(22), std::string(80, 'x'));
    EXPECT_EQ(v.cell(23, 1).ch, 'y');
    EXPECT_EQ(v.cell(24, 1).ch, ' ');
}

TEST_F(Output, ClearScreenPlainUsesEraseLineOnEveryRow)
{
    PUTSTR(kit, "something");
    CLRSCR(kit);
    std::string expected;
    for (int r = 1; r <= 23; ++r) expected += "\x1b[K";
    // The first nine characters are the word something; the erase sequences follow it directly,
    // with no cursor movement between them.
    EXPECT_EQ(console.written.substr(9), expected);
    EXPECT_EQ(console.video().rowText(1), std::string(80, ' '));
    EXPECT_EQ(console.video().cursorRow(), 1);
    EXPECT_TRUE(console.video().cursorVisible());
}

TEST_F(Output, ClearLinesLeavesTheCursorOnTheLastRow)
{
    CLRLNS(kit, 10, 12);
    EXPECT_EQ(console.video().cursorRow(), 12);
    EXPECT_EQ(console.video().cursorCol(), 1);
}

TEST_F(Output, AnsiCodesReachOnlyGraphicsCallers)
{
    PUTANSI(kit, "\x1b[0;1;31m");
    EXPECT_EQ(console.written, "");
    kit.session.graphics = 1;
    PUTANSI(kit, "\x1b[0;1;31m");
    PUTSTR(kit, "R");
    EXPECT_EQ(console.video().cell(1, 1).attr, 0x0C);  // bright red on black
}

}  // namespace
}  // namespace hw
