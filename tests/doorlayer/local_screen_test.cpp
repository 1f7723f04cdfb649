/*
 * Checks the routines that draw straight into video memory: windows with frame, title and shadow,
 * saving and restoring an area, and writing text at a position. Most tests fill the screen with a
 * known pattern, draw, and compare cells with the expected ones or with a second, untouched copy
 * of the pattern. Rows and columns count from 1, and an attribute holds the background in its high
 * four bits and the foreground in its low four.
 */
#include <gtest/gtest.h>

#include "doorlayer/local_screen.h"
#include "platform/video.h"
#include "tests/support/case_names.h"

namespace hw {
namespace {

// Both columns are included and count from 1: 79 to 80 becomes substr(78, 2).
std::string rowPart(const VideoMemory& v, int row, int from, int to)
{
    return v.rowText(row).substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from + 1));
}

// The letter changes from cell to cell and the attribute from row to row, so a cell that was
// overwritten or restored to the wrong place shows up.
void fillPattern(VideoMemory& v)
{
    for (int r = 1; r <= kScreenRows; ++r)
        for (int c = 1; c <= kScreenCols; ++c)
            v.setCell(r, c, Cell{static_cast<std::uint8_t>('a' + (r + c) % 26), static_cast<std::uint8_t>(0x10 + r)});
}

TEST(MakeWind, DosShellWindowCoversRows5To15AndHasNoShadowOffTheScreen)
{
    VideoMemory v;
    fillPattern(v);
    int explode = 0, shadow = 1;
    // The corners 6,2 and 14,79 are those of the inside; the frame lies one cell further out, on
    // rows 5 to 15 and columns 1 to 80. That leaves no column for a shadow, so MAKEWIND sets the
    // caller's shadow variable to 0.
    EXPECT_EQ(MAKEWIND(v, 6, 2, 14, 79, 2, 11, 1, explode, shadow, " DOS SHELL "), 0);
    EXPECT_EQ(shadow, 0);
    EXPECT_EQ(explode, 0);

    std::string top = "\xc9" + std::string(78, '\xcd') + "\xbb";
    // On a line of 80 a title of 11 starts at 40 - 6 = 34, which is index 33; with its brackets it
    // takes 13 characters.
    top.replace(33, 13, "[ DOS SHELL ]");
    EXPECT_EQ(v.rowText(5), top);
    for (int r = 6; r <= 14; ++r) ASSERT_EQ(v.rowText(r), "\xba" + std::string(78, ' ') + "\xba") << r;
    EXPECT_EQ(v.rowText(15), "\xc8" + std::string(78, '\xcd') + "\xbc");
    // Foreground 11 on background 1 gives 0x1b, for the frame and the inside alike.
    for (int r = 5; r <= 15; ++r)
        for (int c = 1; c <= 80; ++c) ASSERT_EQ(v.cell(r, c).attr, 0x1b) << r << "," << c;
    // Nothing outside the frame changed.
    VideoMemory before;
    fillPattern(before);
    EXPECT_EQ(v.rowText(4), before.rowText(4));
    EXPECT_EQ(v.rowText(16), before.rowText(16));
    EXPECT_EQ(v.cell(16, 1).attr, before.cell(16, 1).attr);
}

// A window whose inside runs from column 11 to right, and whether its title has room.
struct TitleCase {
    int right;
    std::string title;
    bool shown;
};
class MakeWindTitle : public ::testing::TestWithParam<TitleCase> {};

TEST_P(MakeWindTitle, FitsInTheFrameLessFiveOrIsLeftOut)
{
    const TitleCase& c = GetParam();
    VideoMemory v;
    int explode = 0, shadow = 0;
    MAKEWIND(v, 3, 11, 4, c.right, 1, 15, 0, explode, shadow, c.title);
    const std::string line = rowPart(v, 2, 10, c.right + 1);
    // For the empty title this looks for "[]", so not even the brackets may be drawn. The corners
    // checked below show that the frame itself is there in each case.
    EXPECT_EQ(line.find("[" + c.title + "]") != std::string::npos, c.shown) << line;
    EXPECT_EQ(line.front(), '\xda');
    EXPECT_EQ(line.back(), '\xbf');
}

// Width 10: the frame's line is 12 wide and a title of up to 7 fits.
INSTANTIATE_TEST_SUITE_P(Titles, MakeWindTitle,
                         ::testing::Values(TitleCase{20, "1234567", true}, TitleCase{20, "12345678", false},
                                           TitleCase{20, "", false}),
                         [](const auto& i) {
                             return "Of" + std::to_string(i.param.title.size()) + (i.param.shown ? "Shown" : "LeftOut");
                         });

TEST(MakeWind, TitleIsCentredRoundingHalvesToEven)
{
    VideoMemory v;
    int explode = 0, shadow = 0;
    // Line of 12, title of 4: position 6 - 2.5 = 3.5, which rounds to 4.
    MAKEWIND(v, 3, 11, 4, 20, 1, 15, 0, explode, shadow, "ABCD");
    // The bracket stands at the fourth place of the line, the position worked out above.
    EXPECT_EQ(rowPart(v, 2, 10, 21), "\xda\xc4\xc4[ABCD]\xc4\xc4\xbf");
}

struct StyleCase {
    int style;
    std::string corners;  // top left, horizontal, top right, vertical, bottom left, bottom right
};
class MakeWindStyle : public ::testing::TestWithParam<StyleCase> {};

TEST_P(MakeWindStyle, DrawsItsFrameCharacters)
{
    const StyleCase& c = GetParam();
    VideoMemory v;
    fillPattern(v);
    int explode = 0, shadow = 0;
    // An inside of two rows by three columns, so the frame covers rows 9 to 12 and columns 9 to
    // 13.
    MAKEWIND(v, 10, 10, 11, 12, c.style, 7, 0, explode, shadow, "");
    const std::string& f = c.corners;
    const std::string top = f[0] + std::string(3, f[1]) + f[2];
    const std::string middle = f[3] + std::string(3, ' ') + f[3];
    const std::string bottom = f[4] + std::string(3, f[1]) + f[5];
    EXPECT_EQ(rowPart(v, 9, 9, 13), top);
    EXPECT_EQ(rowPart(v, 10, 9, 13), middle);
    EXPECT_EQ(rowPart(v, 12, 9, 13), bottom);
}

// Styles 1 to 4 have line characters; 0 and 5 give a frame of blanks, which still covers the
// pattern beneath.
INSTANTIATE_TEST_SUITE_P(Styles, MakeWindStyle,
                         ::testing::Values(StyleCase{0, "      "}, StyleCase{1, "\xda\xc4\xbf\xb3\xc0\xd9"},
                                           StyleCase{2, "\xc9\xcd\xbb\xba\xc8\xbc"}, StyleCase{3, "\xd6\xc4\xb7\xba\xd3\xbd"},
                                           StyleCase{4, "\xd5\xcd\xb8\xb3\xd4\xbe"}, StyleCase{5, "      "}),
                         [](const auto& i) { return "Style" + std::to_string(i.param.style); });

TEST(MakeWind, ShadowFallsLeftOfAndBelowTheFrame)
{
    VideoMemory v;
    fillPattern(v);
    VideoMemory before;
    fillPattern(before);
    int explode = 0, shadow = 1;
    // The frame covers rows 4 to 9 and columns 9 to 21. The shadow is two columns wide on its
    // left, starts one row below its top, and runs along row 10 to one column short of its right
    // edge.
    MAKEWIND(v, 5, 10, 8, 20, 1, 14, 4, explode, shadow, "");
    EXPECT_EQ(shadow, 1);
    for (int r = 5; r <= 9; ++r)
        for (int c : {7, 8}) {
            ASSERT_EQ(v.cell(r, c).attr, 0x07) << r << "," << c;
            // A shadow changes the attribute only; the text under it stays readable.
            ASSERT_EQ(v.cell(r, c).ch, before.cell(r, c).ch);
        }
    for (int c = 7; c <= 20; ++c) ASSERT_EQ(v.cell(10, c).attr, 0x07) << c;
    // The cells just past the shadow's ends keep their colours.
    EXPECT_EQ(v.cell(10, 21).attr, before.cell(10, 21).attr);
    EXPECT_EQ(v.cell(4, 7).attr, before.cell(4, 7).attr);
    EXPECT_EQ(v.cell(5, 6).attr, before.cell(5, 6).attr);
    EXPECT_EQ(v.cell(5, 9).attr, 0x4e);  // the frame itself
}

TEST(MakeWind, ExplodingEndsAsTheFullWindow)
{
    VideoMemory a, b;
    int explode = 1, shadow = 0;
    MAKEWIND(a, 6, 2, 14, 79, 2, 11, 1, explode, shadow, " DOS SHELL ");
    EXPECT_EQ(explode, 0);
    // The first call has set explode back to 0, so the same variable now draws the window in one
    // go, for comparison.
    MAKEWIND(b, 6, 2, 14, 79, 2, 11, 1, explode, shadow, " DOS SHELL ");
    for (int r = 1; r <= kScreenRows; ++r) ASSERT_EQ(a.rowText(r), b.rowText(r)) << r;
}

TEST(ScreenArea, SavedRowAfterRowAsCharacterAndAttributeAndRestored)
{
    VideoMemory v;
    fillPattern(v);
    VideoMemory before;
    fillPattern(before);
    ScreenArea saved;
    EXPECT_EQ(SAVEAREA(v, 5, 1, 15, 80, saved), 0);
    // Eleven rows of 80 cells, two bytes a cell: character, then attribute. Row 6 therefore begins
    // at byte 160.
    ASSERT_EQ(saved.size(), 11u * 80u * 2u);
    EXPECT_EQ(saved[0], v.cell(5, 1).ch);
    EXPECT_EQ(saved[1], v.cell(5, 1).attr);
    EXPECT_EQ(saved[160], v.cell(6, 1).ch);

    int explode = 0, shadow = 0;
    MAKEWIND(v, 6, 2, 14, 79, 2, 11, 1, explode, shadow, " DOS SHELL ");
    EXPECT_EQ(RESTAREA(v, 5, 1, 15, 80, saved), 0);
    for (int r = 1; r <= kScreenRows; ++r)
        for (int c = 1; c <= kScreenCols; ++c) ASSERT_EQ(v.cell(r, c), before.cell(r, c)) << r << "," << c;
}

TEST(ScreenArea, AShortBufferRestoresOnlyWhatItHolds)
{
    VideoMemory v;
    // Two cells for an area of six. They fill the first two places of row 2, and the rest of the
    // area keeps its blanks.
    ScreenArea part{'A', 0x1f, 'B', 0x1f};
    RESTAREA(v, 2, 2, 3, 4, part);
    EXPECT_EQ(rowPart(v, 2, 1, 5), " AB  ");
    EXPECT_EQ(v.cell(3, 2).ch, ' ');
}

TEST(VidWrite, RunsOnIntoTheNextRowAndStopsAtTheScreenEnd)
{
    VideoMemory v;
    VIDWRITE(v, "abcd", 3, 79, 0x4f);
    EXPECT_EQ(rowPart(v, 3, 79, 80), "ab");
    EXPECT_EQ(rowPart(v, 4, 1, 2), "cd");
    EXPECT_EQ(v.cell(4, 2).attr, 0x4f);
    // Only two cells are left on the screen, so the z is dropped.
    VIDWRITE(v, "xyz", 25, 79, 0x07);
    EXPECT_EQ(rowPart(v, 25, 79, 80), "xy");
    // The p falls before the first cell and is dropped; the q still lands in its own place, column
    // 1.
    VIDWRITE(v, "pq", 1, 0, 0x07);  // column 0 is off the screen's start
    EXPECT_EQ(rowPart(v, 1, 1, 1), "q");
}

}  // namespace
}  // namespace hw
