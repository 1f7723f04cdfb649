/*
 * Checks the bytes a renderer sends to bring a terminal in line with an 80 by 25 picture of
 * characters and PC attributes. A test changes a VideoMemory, directly or through a Teletype, and
 * calls frame(), which works from what the renderer sent before: the first call draws the whole
 * picture, later ones the differences. The order of frame() calls therefore matters as much as the
 * picture. Small cases compare exact strings, while the random scrolling test feeds the output to
 * a VtScreen and compares the resulting screens.
 */
#include "platform/terminal_renderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <cstdio>
#include <string>
#include <tuple>

#include "tests/e2e/vt_screen.h"

namespace hw {
namespace {

// The glyphs of a frame with its escape sequences taken out, one string per glyph.
std::vector<std::string> glyphs(const std::string& frame)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < frame.size();) {
        const auto b = static_cast<unsigned char>(frame[i]);
        if (b == 0x1b) {
            // CSI: parameters up to a final byte 0x40..0x7E.
            i += 2;
            while (i < frame.size() && !(frame[i] >= 0x40 && frame[i] <= 0x7e)) ++i;
            // Steps over the final byte. A sequence cut short by the end of the frame leaves i
            // past the end, which simply stops the loop.
            ++i;
            continue;
        }
        // The lead byte gives the UTF-8 length: a heart starts with 0xE2, which is below 0xF0, so
        // its three bytes count as one glyph.
        const std::size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        out.push_back(frame.substr(i, len));
        i += len;
    }
    return out;
}

// Every cursor position (ESC [ row ; col H) the frame sends.
std::vector<std::pair<int, int>> positions(const std::string& frame)
{
    std::vector<std::pair<int, int>> out;
    for (std::size_t at = frame.find("\x1b["); at != std::string::npos; at = frame.find("\x1b[", at + 1)) {
        int row = 0, col = 0;
        char final = 0;
        // All three conversions must succeed and the letter must be H. A bare ESC [ H gives no
        // numbers, and a colour such as ESC [ 0;34;40m stops with a semicolon in final, so neither
        // is taken for a position.
        if (std::sscanf(frame.c_str() + at + 2, "%d;%d%c", &row, &col, &final) == 3 && final == 'H')
            out.emplace_back(row, col);
    }
    return out;
}

void write(VideoMemory& v, int row, int col, std::string_view text, std::uint8_t attr)
{
    for (char c : text) v.setCell(row, col++, Cell{static_cast<std::uint8_t>(c), attr});
}

TEST(TerminalRenderer, PcAttributesAsSgr)
{
    // The low four bits are the foreground, bits 4 to 6 the background and bit 7 blinking. PC
    // colours count blue as 1 and red as 4, SGR the other way round, so 0x01 gives 34 and 0x04
    // gives 31. 0x9A splits into blink, background 1 (44) and bright foreground 10 (92).
    const std::pair<std::uint8_t, const char*> cases[] = {
        {0x07, "\x1b[0;37;40m"},   {0x01, "\x1b[0;34;40m"}, {0x02, "\x1b[0;32;40m"},
        {0x03, "\x1b[0;36;40m"},   {0x04, "\x1b[0;31;40m"}, {0x05, "\x1b[0;35;40m"},
        {0x06, "\x1b[0;33;40m"},   {0x08, "\x1b[0;90;40m"}, {0x09, "\x1b[0;94;40m"},
        {0x0E, "\x1b[0;93;40m"},   {0x0F, "\x1b[0;97;40m"}, {0x70, "\x1b[0;30;47m"},
        {0x1E, "\x1b[0;93;44m"},   {0x4F, "\x1b[0;97;41m"}, {0x60, "\x1b[0;30;43m"},
        {0x9A, "\x1b[0;5;92;44m"}, {0xF0, "\x1b[0;5;30;47m"},
    };
    for (const auto& [attr, sgr] : cases) EXPECT_EQ(TerminalRenderer::sgrFor(attr), sgr) << int(attr);
}

TEST(TerminalRenderer, FirstFrameDrawsEveryCellWithItsColours)
{
    VideoMemory v;
    write(v, 1, 1, "\x03\x03> Hi", 0x1E);
    write(v, 25, 75, "21:07", 0x70);
    TerminalRenderer r;
    const std::string out = r.frame(v);

    // rfind with position 0 can match only at the start, so this tests a prefix.
    EXPECT_EQ(out.rfind("\x1b[?7l\x1b[0m\x1b[H\x1b[2J", 0), 0u) << "autowrap off, screen cleared first";
    EXPECT_NE(out.find("\x1b[0;93;44m♥♥> Hi\x1b[0;37;40m"), std::string::npos);
    EXPECT_NE(out.find("\x1b[0;30;47m21:07\x1b[0;37;40m"), std::string::npos);
    EXPECT_EQ(glyphs(out).size(), 80u * 25u);
    // The cursor (1,1, visible) goes back home and is shown at the end.
    EXPECT_TRUE(out.ends_with("\x1b[1;1H\x1b[?25h")) << out.substr(out.size() - 20);
}

TEST(TerminalRenderer, LaterFramesSendOnlyWhatChanged)
{
    struct Case {
        const char* name;
        std::function<void(VideoMemory&)> change;
        std::string expected;
    };
    // The first frame leaves the terminal in colour 0x07 with the cursor at 1,1. A cell in 0x07
    // thus needs no colour sequence, and output that moves the cursor ends by putting it back.
    // Cells that do not adjoin get a move each, and so does the row after column 80, because
    // autowrap is off.
    const Case cases[] = {
        {"nothing", [](VideoMemory&) {}, ""},
        {"one cell, new colour", [](VideoMemory& v) { write(v, 5, 10, "X", 0x09); },
         "\x1b[5;10H\x1b[0;94;40mX\x1b[1;1H"},
        {"one cell, same colour", [](VideoMemory& v) { write(v, 5, 10, "X", 0x07); }, "\x1b[5;10HX\x1b[1;1H"},
        {"a run is one move", [](VideoMemory& v) { write(v, 2, 1, "AB", 0x07); }, "\x1b[2;1HAB\x1b[1;1H"},
        {"two places", [](VideoMemory& v) { write(v, 2, 1, "A", 0x07); write(v, 2, 3, "C", 0x07); },
         "\x1b[2;1HA\x1b[2;3HC\x1b[1;1H"},
        {"cursor moved", [](VideoMemory& v) { v.setCursor(3, 4); }, "\x1b[3;4H"},
        {"cursor hidden", [](VideoMemory& v) { v.setCursorVisible(false); }, "\x1b[?25l"},
        {"last column then next row", [](VideoMemory& v) { write(v, 3, 80, "E", 0x07); write(v, 4, 1, "F", 0x07); },
         "\x1b[3;80HE\x1b[4;1HF\x1b[1;1H"},
    };
    for (const Case& c : cases) {
        VideoMemory v;
        TerminalRenderer r;
        // The output is dropped on purpose: this call only records the blank picture as already
        // sent, so the next one holds nothing but the change.
        r.frame(v);
        c.change(v);
        EXPECT_EQ(r.frame(v), c.expected) << c.name;
        EXPECT_EQ(r.frame(v), "") << c.name << ": a second look finds nothing new";
    }
}

TEST(TerminalRenderer, ColourStateCarriesAcrossFrames)
{
    VideoMemory v;
    TerminalRenderer r;
    r.frame(v);
    write(v, 1, 1, "A", 0x1E);
    r.frame(v);
    write(v, 1, 5, "B", 0x1E);
    // The frame before ended in 0x1E and did not reset the colour, so B needs only its position. A
    // reset at the end of a frame would break this.
    EXPECT_EQ(r.frame(v), "\x1b[1;5HB\x1b[1;1H") << "the terminal already has yellow on blue";
}

TEST(TerminalRenderer, SmallTerminalShowsTheTopLeftPartAndTheSizeNeeded)
{
    VideoMemory v;
    write(v, 9, 40, "X", 0x07);
    write(v, 10, 1, "V", 0x07);  // under the notice
    write(v, 11, 1, "Y", 0x07);
    write(v, 1, 41, "Z", 0x07);
    v.setCursor(20, 60);
    TerminalRenderer r;
    r.resize(10, 40);
    const std::string out = r.frame(v);

    const auto g = glyphs(out);
    // Nine rows of picture and one row of notice, 40 columns each, make 400.
    EXPECT_EQ(g.size(), 400u);
    // Row 9, column 40 is the last picture cell that shows. Finding it at the end means the notice
    // is sent before the cells.
    EXPECT_EQ(g.back(), "X");
    for (char hidden : {'V', 'Y', 'Z'}) EXPECT_EQ(out.find(hidden), std::string::npos) << hidden;
    EXPECT_NE(out.find("\x1b[10;1H\x1b[0;97;41m Needs 80 x 25, is 40 x 10              "), std::string::npos);
    for (auto [row, col] : positions(out)) {
        EXPECT_LE(row, 10);
        EXPECT_LE(col, 40);
    }
    EXPECT_TRUE(out.ends_with("\x1b[?25l")) << "a cursor outside the terminal is hidden";

    // Row 12 lies below the 10 rows, and row 10 is held by the notice, so neither change may reach
    // the terminal.
    write(v, 12, 1, "W", 0x07);
    write(v, 10, 2, "U", 0x07);
    EXPECT_EQ(r.frame(v), "") << "changes outside the terminal or under the notice send nothing";
}

TEST(TerminalRenderer, TheSizeNoticeSaysWhatIsNeeded)
{
    // The notice is empty when both sizes suffice, otherwise exactly as wide as the terminal. The
    // long text has 71 characters: at 80 columns it gets 9 spaces, at 60 it gives way to the short
    // one of 26 with 34 spaces, and at 10 the short one is cut. Arguments are rows then columns,
    // while the text names columns first.
    const struct {
        int rows, cols;
        std::string notice;
    } cases[] = {
        {25, 80, ""},
        {40, 132, ""},
        {24, 80, " The screen needs 80 x 25; this terminal is 80 x 24: please enlarge it." + std::string(9, ' ')},
        {20, 60, " Needs 80 x 25, is 60 x 20" + std::string(34, ' ')},
        {25, 10, " Needs 80 "},
    };
    for (const auto& c : cases) EXPECT_EQ(TerminalRenderer::sizeNotice(c.rows, c.cols), c.notice) << c.rows << "x" << c.cols;

    // A terminal taller than the picture but too narrow has the notice below it.
    VideoMemory v;
    write(v, 25, 1, "S", 0x70);
    TerminalRenderer r;
    r.resize(30, 75);
    const std::string out = r.frame(v);
    EXPECT_NE(out.find("\x1b[30;1H\x1b[0;97;41m The screen needs"), std::string::npos);
    EXPECT_NE(out.find("\x1b[25;1H\x1b[0;30;47mS"), std::string::npos) << "row 25 is shown";
}

TEST(TerminalRenderer, ResizeAndInvalidateRedrawEverything)
{
    VideoMemory v;
    TerminalRenderer r;
    r.frame(v);
    r.resize(25, 80);
    EXPECT_EQ(r.frame(v), "") << "the same size is no change";
    r.resize(30, 100);
    // The larger terminal still gets 80 x 25 glyphs; the area around the picture is not filled
    // with blanks.
    EXPECT_EQ(glyphs(r.frame(v)).size(), 2000u);
    r.invalidate();
    const std::string again = r.frame(v);
    EXPECT_EQ(glyphs(again).size(), 2000u);
    EXPECT_NE(again.find("\x1b[?25h"), std::string::npos) << "cursor state is sent again";
}

}  // namespace
}  // namespace hw

namespace hw {
namespace {

// The terminal after every frame of a changing picture, against a terminal that is
// drawn each picture whole: the same cells in the same colours, the same cursor.
void expectSameTerminal(const e2e::VtScreen& followed, const e2e::VtScreen& whole, const std::string& what)
{
    // A failed ASSERT leaves only this helper, so the calling loop goes on to its next frame.
    ASSERT_EQ(followed.text(), whole.text()) << what;
    for (int r = 1; r <= whole.rows(); ++r)
        for (int c = 1; c <= whole.cols(); ++c)
            ASSERT_EQ(followed.style(r, c), whole.style(r, c)) << what << " at " << r << "," << c;
    ASSERT_EQ(followed.cursorVisible(), whole.cursorVisible()) << what;
    // A hidden cursor may rest anywhere, so its position is compared only when it shows.
    if (whole.cursorVisible()) {
        ASSERT_EQ(std::pair(followed.cursorRow(), followed.cursorCol()), std::pair(whole.cursorRow(), whole.cursorCol()))
            << what;
    }
}

TEST(TerminalRenderer, AScrollingPictureEndsOnTheTerminalAsDrawnWhole)
{
    // Lines of text and colours written through the teletype, as a long screen is, in
    // the door's window above two status rows or over the whole screen, a few lines or
    // many between two frames, with now and then a clear, a cursor move or a change
    // of the status rows; on a terminal of the picture's size and on a larger one.
    const std::string colours[] = {"\x1b[0;1;31m", "\x1b[0;32m", "\x1b[1;33;44m", "\x1b[0m", "\x1b[5;35;46m"};
    for (const auto& [rows, cols, window] : {std::tuple{25, 80, 23}, std::tuple{25, 80, 25}, std::tuple{30, 100, 23}}) {
        unsigned seed = 7u * static_cast<unsigned>(rows + window);
        // A fixed seed for each setup makes a failure repeat exactly. The division drops the low
        // bits, which repeat quickly in such a generator, and the result lies in 0 to n - 1; n
        // must not be 0.
        auto next = [&seed](unsigned n) { return (seed = seed * 1103515245 + 12345) / 65536 % n; };
        VideoMemory v;
        Teletype t(v);
        t.setWindow(1, window);
        t.setHoldToWindow(true);
        TerminalRenderer followedBy;
        followedBy.resize(rows, cols);
        e2e::VtScreen followed(rows, cols);
        for (int frame = 0; frame < 300; ++frame) {
            // About one frame in four brings up to 40 lines, more than the window holds, so
            // nothing of the previous picture need remain to scroll.
            const unsigned lines = next(4) == 0 ? 1 + next(40) : 1 + next(3);
            for (unsigned l = 0; l < lines; ++l) {
                std::string text = colours[next(5)];
                // At most 79 characters, so a line that starts in column 1 fits the row.
                const unsigned length = next(3) == 0 ? next(8) : 60 + next(20);
                for (unsigned i = 0; i < length; ++i)
                    text += next(3) == 0 ? static_cast<char>(0xB0 + next(4)) : static_cast<char>('a' + next(26));
                t.write(text + "\r\n");
            }
            switch (next(20)) {
            case 0: t.write("\x1b[2J"); break;
            case 1: t.write("\x1b[" + std::to_string(1 + next(window)) + ";" + std::to_string(1 + next(80)) + "H"); break;
            case 2: v.fill(24, 1, 25, 80, Cell{static_cast<std::uint8_t>('0' + next(10)), 0x70}); break;
            case 3: v.setCursorVisible(!v.cursorVisible()); break;
            default: break;
            }
            followed.feed(followedBy.frame(v));
            // A new renderer has sent nothing yet and so draws the picture whole, which gives the
            // reference. followedBy lives through all 300 frames, so a mistake in what it
            // remembers would show up in a later comparison.
            TerminalRenderer drawsWhole;
            drawsWhole.resize(rows, cols);
            e2e::VtScreen whole(rows, cols);
            whole.feed(drawsWhole.frame(v));
            expectSameTerminal(followed, whole, std::to_string(rows) + "x" + std::to_string(cols) + ", window " +
                                                    std::to_string(window) + ", frame " + std::to_string(frame));
        }
    }
}

TEST(TerminalRenderer, AScrollOfTheWindowSendsTheLinesThatCameIn)
{
    VideoMemory v;
    Teletype t(v);
    t.setWindow(1, 23);
    t.setHoldToWindow(true);
    // Thirty lines overfill the 23 rows, so the next line must scroll. Their numbers differ, which
    // keeps a scrolled row from looking unchanged.
    for (int i = 0; i < 30; ++i) t.write("\x1b[1;3" + std::to_string(i % 8) + "mline " + std::to_string(i) + " of the screen\r\n");
    TerminalRenderer r;
    r.frame(v);
    t.write("\x1b[1;36mone more line\r\n");
    const std::string out = r.frame(v);
    int bottom = 0;
    ASSERT_EQ(std::sscanf(out.c_str(), "\x1b[0m\x1b[1;%dr", &bottom), 1) << "the window's rows scroll on the terminal";
    EXPECT_LE(bottom, 23) << "the status rows stay where they are";
    // The line end leaves the window's last row blank before and after the scroll, so a region
    // ending at row 22 or 23 gives the same picture.
    EXPECT_GE(bottom, 22);
    EXPECT_LE(glyphs(out).size(), 2u * 80u) << "the line that came in (and the cursor's row), not the window";
}

}  // namespace
}  // namespace hw
