// The text statements' colours and BEL: COLOR with the foreground alone keeps the
// background, and a screen that shows file texts puts a BEL into its cell unrung. A text
// printed at once leaves the screen a character at a time would: past column 80, at the
// view's last row, around a BEL.
#include <gtest/gtest.h>

#include <string>

#include "platform/print_screen.h"

namespace hw {
namespace {

TEST(PrintScreen, ForegroundAloneKeepsTheBackgroundWhileColorResetsIt)
{
    VideoMemory v;
    PrintScreen s(v);
    s.color(pc::white, pc::blue);
    s.foreground(pc::yellow);
    EXPECT_EQ(s.attribute(), pc::attribute(pc::yellow, pc::blue));
    s.foreground(pc::red + pc::blink);
    EXPECT_EQ(s.attribute(), pc::attribute(pc::red + pc::blink, pc::blue));
    s.foreground(pc::cyan);  // the blink goes with the foreground that had it
    EXPECT_EQ(s.attribute(), pc::attribute(pc::cyan, pc::blue));
    s.color(pc::yellow);
    EXPECT_EQ(s.attribute(), pc::attribute(pc::yellow, pc::black));
}

TEST(PrintScreen, ABellRingsOrIsShownAsItsGlyph)
{
    struct Case {
        bool shownAsGlyph;
        std::string cells;
        int bells;
    };
    const Case cases[] = {{false, "ab  ", 1}, {true, "a\x07" "b ", 0}};
    for (const Case& c : cases) {
        VideoMemory v;
        PrintScreen s(v);
        int bells = 0;
        s.setBell([&] { ++bells; });
        s.setBellShownAsGlyph(c.shownAsGlyph);
        s.print("a\x07" "b");
        EXPECT_EQ(v.rowText(1).substr(0, 4), c.cells) << c.shownAsGlyph;
        EXPECT_EQ(bells, c.bells) << c.shownAsGlyph;
        EXPECT_EQ(s.col(), static_cast<int>(c.cells.find(' ')) + 1) << c.shownAsGlyph;
    }
}

TEST(PrintScreen, ATextAtOnceLeavesTheScreenOfOneCharacterAtATime)
{
    struct Case {
        const char* name;
        int row, col;
        bool shownAsGlyph;
        std::string text;
    };
    const std::string longLine = std::string(70, 'x') + "\a" + std::string(100, 'y');
    const Case cases[] = {
        {"ends in column 80", 3, 71, false, std::string(10, 'a')},
        {"runs past the last column", 3, 75, false, "abcdefghij"},
        {"scrolls the view from its last row", 12, 60, false, longLine},
        {"rings a BEL in the middle", 5, 1, false, "ab\a\acd"},
        {"shows a BEL on the row's last cell", 12, 80, true, "\azz"},
        {"wraps on the screen's last row", 25, 79, false, "pqrs"},
    };
    for (const Case& c : cases) {
        VideoMemory whole, bytes;
        PrintScreen a(whole), b(bytes);
        int bellsA = 0, bellsB = 0;
        a.setBell([&] { ++bellsA; });
        b.setBell([&] { ++bellsB; });
        for (PrintScreen* s : {&a, &b}) {
            s->setBellShownAsGlyph(c.shownAsGlyph);
            s->view(2, 12);
            s->color(pc::yellow, pc::blue);
            s->locate(c.row, c.col);
        }
        a.print(c.text);
        for (char ch : c.text) b.print(std::string_view(&ch, 1));
        for (int r = 1; r <= kScreenRows; ++r)
            for (int col = 1; col <= kScreenCols; ++col)
                ASSERT_EQ(whole.cell(r, col), bytes.cell(r, col)) << c.name << " at " << r << "," << col;
        EXPECT_EQ(a.row(), b.row()) << c.name;
        EXPECT_EQ(a.col(), b.col()) << c.name;
        EXPECT_EQ(bellsA, bellsB) << c.name;
    }
}

}  // namespace
}  // namespace hw
