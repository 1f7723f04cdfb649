/*
 * Checks VtScreen in two ways. First a VideoMemory is filled, a TerminalRenderer turns it into
 * bytes, and the screen fed with them must match the video memory cell by cell, which tests
 * renderer and screen against each other. Then hand-written byte strings test the screen alone.
 * The renderer sends later frames as differences from earlier ones, so each frame has to be fed,
 * in order, to the same screen.
 */
#include "tests/e2e/vt_screen.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "platform/terminal_renderer.h"
#include "platform/video.h"

namespace hw::e2e {
namespace {

// Every cell of the video memory that fits on the screen (in its first `rows` rows, when
// given) shows as the PC would show it.
void expectShows(const VtScreen& screen, const VideoMemory& video, int rows = kScreenRows)
{
    for (int r = 1; r <= std::min(screen.rows(), rows); ++r)
        for (int c = 1; c <= std::min(screen.cols(), kScreenCols); ++c) {
            const Cell want = video.cell(r, c);
            // A failed ASSERT returns from this helper only: the cursor checks are skipped and the
            // calling test goes on.
            ASSERT_EQ(screen.cell(r, c).ch, cp437ToUnicode(want.ch)) << "at " << r << "," << c;
            ASSERT_EQ(screen.pcAttribute(r, c), want.attr) << "at " << r << "," << c;
        }
    EXPECT_EQ(screen.cursorVisible(), video.cursorVisible());
    if (video.cursorVisible()) {
        EXPECT_EQ(screen.cursorRow(), video.cursorRow());
        EXPECT_EQ(screen.cursorCol(), video.cursorCol());
    }
}

// A screen with every byte and every attribute somewhere, the corners included.
void fillBusy(VideoMemory& v, unsigned seed)
{
    for (int r = 1; r <= kScreenRows; ++r)
        for (int c = 1; c <= kScreenCols; ++c) {
            // The casts keep the low 8 bits. With seed 0, row 1, column 1, n is 138: character
            // 0x8A, and 138 * 13 >> 2 = 448 leaves attribute 0xC0.
            const unsigned n = seed + static_cast<unsigned>(r * 131 + c * 7);
            v.setCell(r, c, Cell{static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n * 13 >> 2)});
        }
}

TEST(VtScreenWithRenderer, ShowsWhatTheVideoMemoryHolds)
{
    VideoMemory video;
    TerminalRenderer renderer;
    VtScreen screen;
    fillBusy(video, 0);
    video.setCursor(12, 40);
    screen.feed(renderer.frame(video));
    expectShows(screen, video);

    // Changes here and there, the bottom-right corner among them, through diffs only.
    for (unsigned round = 1; round <= 3; ++round) {
        for (int i = 0; i < 40; ++i) {
            const int r = 1 + static_cast<int>((round * 7 + i * 11) % kScreenRows);
            // 29 and 80 share no factor, so a round's 40 steps hit 40 different columns and no
            // cell twice. Round 1 with i = 1 gives row 19, column 43.
            const int c = 1 + static_cast<int>((round * 13 + i * 29) % kScreenCols);
            video.setCell(r, c, Cell{static_cast<std::uint8_t>(i + round), static_cast<std::uint8_t>(i * 5)});
        }
        // The digit differs each round, so the corner changes every time; a screen that scrolled
        // after it would fail the comparison.
        video.setCell(kScreenRows, kScreenCols, Cell{static_cast<std::uint8_t>('0' + round), 0x70});
        video.setCursor(static_cast<int>(round), static_cast<int>(round * 20));
        video.setCursorVisible(round != 2);
        const std::string diff = renderer.frame(video);
        // A redraw would need at least a byte for each of the 25 x 80 = 2000 cells; at most 41
        // cells changed here.
        EXPECT_LT(diff.size(), 2000u) << "a diff, not a redraw";
        screen.feed(diff);
        expectShows(screen, video);
    }
}

// The top-left part above the terminal's last row, which asks for the size needed.
TEST(VtScreenWithRenderer, SmallTerminalShowsTheTopLeftAndTheSizeNeeded)
{
    VideoMemory video;
    fillBusy(video, 5);
    TerminalRenderer renderer;
    renderer.resize(10, 40);
    VtScreen screen(10, 40);
    screen.feed(renderer.frame(video));
    expectShows(screen, video, 9);
    EXPECT_EQ(screen.rowText(10), " Needs 80 x 25, is 40 x 10              ");
    // Column 40 lies well past the notice's 26 characters, so its white on red must fill the row.
    EXPECT_EQ(screen.pcAttribute(10, 40), 0x4F);

    video.setCursor(20, 60);
    screen.feed(renderer.frame(video));
    EXPECT_FALSE(screen.cursorVisible()) << "a cursor outside the terminal is hidden";
    video.setCursor(10, 5);
    screen.feed(renderer.frame(video));
    EXPECT_FALSE(screen.cursorVisible()) << "nor is it shown on the notice";

    // The new seed raises n by 4, which changes the character in every cell, those under the
    // notice included.
    fillBusy(video, 9);
    video.setCursor(5, 5);
    screen.feed(renderer.frame(video));
    expectShows(screen, video, 9);
    EXPECT_TRUE(screen.rowText(10).starts_with(" Needs 80 x 25")) << "changes never draw over the notice";

    // Made large enough: the whole picture, and no notice.
    renderer.resize(25, 80);
    // The screen keeps the notice on row 10 through its resize, so only the next frame can remove
    // it.
    screen.resize(25, 80);
    screen.feed(renderer.frame(video));
    expectShows(screen, video);
    EXPECT_FALSE(screen.contains("Needs"));
}

// What the console leaves on the terminal's ordinary screen at the end: the picture in
// its colours, blank on black at the row ends and the blank rows at the bottom left out.
TEST(VtScreenWithRenderer, ThePrintoutShowsTheLastPictureOnTheOrdinaryScreen)
{
    VideoMemory video;
    Teletype tty(video);
    tty.write("\x1b[1;31m\x03\x03 \x1b[0mReturning to Testing BBS.\r\n\r\n\x1b[44m  \x1b[0m\r\nLost Carrier!");
    // Row 25 stays blank and is left out. The command line takes terminal row 1, so video row 24
    // lands on row 25 and the cursor ends on 26.
    video.fill(24, 1, 24, 80, Cell{' ', 0x70});
    VtScreen screen(30, 80);
    screen.feed("$ heartwynder HEARTWYN.CFG\r\n");
    screen.feed(TerminalRenderer::printout(video));
    // substr counts bytes: two hearts of 3 each, a space and 25 more characters make 32.
    EXPECT_EQ(screen.rowText(2).substr(0, 32), "♥♥ Returning to Testing BBS.");
    EXPECT_EQ(screen.pcAttribute(2, 1), 0x0C);
    EXPECT_EQ(screen.pcAttribute(4, 2), 0x17) << "a coloured blank is kept";
    EXPECT_EQ(screen.rowText(5).substr(0, 13), "Lost Carrier!");
    EXPECT_EQ(screen.pcAttribute(25, 80), 0x70) << "the status line whole";
    EXPECT_EQ(screen.cursorRow(), 26);
    EXPECT_EQ(screen.cursorCol(), 1);
    const std::string printed = TerminalRenderer::printout(video);
    EXPECT_EQ(printed.find("Carrier!    "), std::string::npos) << "no blanks at the end of a row";
    EXPECT_TRUE(printed.ends_with("\x1b[0m\r\n")) << "colours reset at the end";
    EXPECT_EQ(TerminalRenderer::printout(VideoMemory()), "") << "a blank screen leaves nothing";
}

struct Case {
    const char* name;
    std::string_view bytes;
    int row;
    std::string text;  // the row's start
};

TEST(VtScreen, InterpretsControlsAndSequences)
{
    // In the ED case the erase leaves the cursor at column 4, where the x lands. In the autowrap
    // case A fills column 80 and B opens row 2.
    const Case cases[] = {
        {"CR LF", "ab\r\ncd", 2, "cd"},
        {"BS overwrites", "abc\b\bX", 1, "aXc"},
        {"CUP", "\x1b[3;5Hhi", 3, "    hi"},
        {"EL from the cursor", "abcdef\x1b[1;3H\x1b[K", 1, "ab    "},
        {"ED whole screen", "abc\x1b[2Jx", 1, "   x"},
        {"UTF-8", "\xe2\x99\xa5\xe2\x95\x94", 1, "♥╔"},
        {"unknown sequences ignored", "a\x1b[5 q\x1b]0;title\x07\x1b(Bb", 1, "ab"},
        {"autowrap", "\x1b[1;80HAB", 2, "B"},
        {"no autowrap", "\x1b[?7l\x1b[1;80HAB", 1, ""},
    };
    for (const Case& c : cases) {
        // A fresh screen for each case, or modes such as autowrap off would carry over to the
        // next.
        VtScreen s;
        s.feed(c.bytes);
        EXPECT_EQ(s.rowText(c.row).substr(0, c.text.size()), c.text) << c.name;
    }
}

TEST(VtScreen, TopRowScrollsAwayAtTheBottom)
{
    VtScreen s;
    // The line feed on row 25 moves everything up one row: "top" is lost and "last" goes to row
    // 24.
    s.feed("top\x1b[25;1Hlast\n");
    EXPECT_FALSE(s.contains("top"));
    EXPECT_EQ(s.find("last"), (std::pair{24, 1}));
}

TEST(VtScreen, ColoursCursorAndAlternateScreen)
{
    VtScreen s;
    s.feed("main\x1b[?1049h\x1b[H\x1b[?25l\x1b[0;1;33;44mY\x1b[0;5;91;40mR");
    EXPECT_TRUE(s.alternateScreen());
    EXPECT_FALSE(s.contains("main"));
    EXPECT_EQ(s.style(1, 1), (VtStyle{33, 44, true, false, false}));
    // SGR and PC colours number red and blue the other way round: 33 is PC colour 6, bold makes it
    // 0xE, and 44 is background 1.
    EXPECT_EQ(s.pcAttribute(1, 1), 0x1E);
    // Bright red is 0xC and blink sets the top bit, 0x80; the leading 0 in the sequence drops the
    // bold of the Y.
    EXPECT_EQ(s.pcAttribute(1, 2), 0x8C);
    EXPECT_FALSE(s.cursorVisible());

    s.feed("\x1b[?1049l\x1b[?25h\a");
    EXPECT_FALSE(s.alternateScreen());
    EXPECT_EQ(s.rowText(1).substr(0, 4), "main");
    EXPECT_EQ(s.cursorCol(), 5) << "the cursor comes back with the main screen";
    EXPECT_EQ(s.bells(), 1);
}

TEST(VtScreen, Utf8SplitAcrossFeeds)
{
    VtScreen s;
    // Two of the heart's three bytes: nothing may be printed, nor the cursor moved, until the
    // third comes, or the text would not start at column 1.
    s.feed("\xe2\x99");
    s.feed("\xa5!");
    EXPECT_EQ(s.find("♥!"), (std::pair{1, 1}));
}

}  // namespace
}  // namespace hw::e2e
