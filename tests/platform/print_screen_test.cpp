// The text statements' colours and BEL: COLOR with the foreground alone keeps the
// background, and a screen that shows file texts puts a BEL into its cell unrung.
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

}  // namespace
}  // namespace hw
