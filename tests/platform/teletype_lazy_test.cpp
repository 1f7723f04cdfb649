// The teletype draws written text only when the picture is looked at, and from a long
// stretch only what can still show. The picture must be the one drawing every byte at
// once (put()) makes: for random mixes of glyphs, CR, LF, BS, TAB, colours, cursor
// moves, erases, lone ESCs and long lines that wrap, written at once and in two writes
// cut at every point; and for direct reads and writes of the video memory between
// writes.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/video.h"
#include "platform/video_skip.h"

namespace hw {
namespace {

struct Window {
    const char* name;
    int top, bottom;
    bool hold;
};

// The door's window (rows 1-23, held, the sysop's rows marked), the whole screen, and
// a small one that scrolls often.
constexpr Window kWindows[] = {{"door", 1, 23, true}, {"whole screen", 1, 25, false}, {"rows 5-9", 5, 9, true}};

struct Picture {
    std::vector<Cell> cells;
    int row, col;
    std::uint8_t attr;
    bool operator==(const Picture&) const = default;
};

class Screen {
public:
    explicit Screen(const Window& w)
    {
        for (int r = 1; r <= kScreenRows; ++r)
            for (int c = 1; c <= kScreenCols; ++c)
                if (r < w.top || r > w.bottom) video.setCell(r, c, Cell{'#', 0x70});
        video.setCursor(w.top, 1);
        tty.setWindow(w.top, w.bottom);
        tty.setHoldToWindow(w.hold);
        tty.setAttribute(0x1E);
    }
    Picture picture() const
    {
        Picture p{{}, video.cursorRow(), video.cursorCol(), tty.attribute()};
        for (int r = 1; r <= kScreenRows; ++r)
            for (int c = 1; c <= kScreenCols; ++c) p.cells.push_back(video.cell(r, c));
        return p;
    }
    VideoMemory video;
    Teletype tty{video};
};

Picture drawnAtOnce(const Window& w, std::string_view bytes)
{
    Screen s(w);
    for (const char b : bytes) s.tty.put(static_cast<std::uint8_t>(b));
    s.tty.write("");
    return s.picture();
}

// Mostly text, as screens are, with every kind of thing the teletype acts on now and
// then; `scrolling` leaves out what stops a skip, so that long stretches are passed over.
std::string randomScreen(std::mt19937& rng, int pieces, bool scrolling)
{
    static const char* kColours[] = {"\x1b[0;1;31m", "\x1b[32m", "\x1b[1;33;44m", "\x1b[m", "\x1b[5;7m", "\x1b[;36m", "\x1b[0m"};
    static const char* kOthers[] = {"\x1b[5;10H", "\x1b[2J", "\x1b[K", "\x1b[3A", "\x1b[s", "\x1b[u", "\x1b[2C",
                                    "\x1bx", "\x1b[?7h", "\a"};
    std::string s;
    for (int i = 0; i < pieces; ++i) {
        const unsigned pick = rng() % 20;
        if (pick < 8) s += std::string(rng() % 30, static_cast<char>('a' + rng() % 26));
        else if (pick < 10) s += std::string(60 + rng() % 120, '\xdb');  // wraps
        else if (pick < 13) s += "\r\n";
        else if (pick == 13) s += "\n";
        else if (pick == 14) s += rng() % 2 ? "\t" : "\b";
        else if (pick < 18) s += kColours[rng() % std::size(kColours)];
        else if (!scrolling) s += kOthers[rng() % std::size(kOthers)];
        else s += "\r";
    }
    return s;
}

TEST(LazyTeletype, DrawsWhatDrawingEveryByteAtOnceDraws)
{
    std::mt19937 rng(20261221);
    for (const Window& w : kWindows) {
        for (int round = 0; round < 8; ++round) {
            const bool scrolling = round % 2 == 0;
            const std::string in = randomScreen(rng, scrolling ? 300 : 120, scrolling);
            if (scrolling) {
                ASSERT_GT(findTextSkip(in, w.top, 1, TextWindow{w.top, w.bottom, w.hold}).from, 0u)
                    << w.name << ", round " << round << ": the screen must be long enough to pass over some";
            }
            const Picture want = drawnAtOnce(w, in);
            for (std::size_t cut = 0; cut <= in.size(); ++cut) {
                Screen s(w);
                s.tty.write(std::string_view(in).substr(0, cut));
                s.tty.write(std::string_view(in).substr(cut));
                ASSERT_EQ(s.picture(), want) << w.name << ", round " << round << ", cut at " << cut;
            }
        }
    }
}

TEST(LazyTeletype, LooksBetweenWritesSeeEverythingWrittenBefore)
{
    Screen s(kWindows[0]);
    s.tty.write("one\r\ntwo");
    EXPECT_EQ(s.video.cursorCol(), 4) << "the cursor asked for";
    s.video.setCursor(10, 20);  // a direct move, then more text
    s.tty.write("X\x1b[0;1;33m");
    EXPECT_EQ(s.tty.attribute(), 0x0E);
    const VideoMemory copy = s.video;  // a saved screen
    s.tty.write("\x1b[2J");
    VideoMemory restored;
    restored = copy;
    EXPECT_EQ(restored.rowText(2).substr(0, 3), "two");
    EXPECT_EQ(restored.cell(10, 20).ch, 'X');
    EXPECT_EQ(s.video.rowText(2).substr(0, 3), "   ") << "the clear written after the copy";
}

TEST(LazyTeletype, BellRingsAsItIsWritten)
{
    Screen s(kWindows[0]);
    int bells = 0;
    s.tty.setBell([&] { ++bells; });
    s.tty.write("ring\a");
    EXPECT_EQ(bells, 1);
    s.tty.write("\x1b[\a");  // ends a sequence: no bell
    EXPECT_EQ(bells, 1);
}

// Where a long stretch may be drawn from, and where the scan must stop.
TEST(TextSkip, PassesOverOnlyWhatScrollsOutOfTheWindow)
{
    std::string lines;
    for (int i = 0; i < 60; ++i) lines += "\x1b[0;3" + std::to_string(i % 8) + "mline\r\n";
    const std::size_t line = lines.size() / 60;
    struct Case {
        const char* name;
        std::string in;
        TextWindow window;
        std::size_t end, from;
    };
    const std::vector<Case> cases = {
        // From row 1, held to rows 1-23: the window scrolls as lines 23 to 59 begin, 37
        // times; after the 14th (line 36 begins) it scrolls 23 times more.
        {"held window", lines, {1, 23, true}, lines.size(), 36 * line},
        // The whole screen scrolls at the ends of lines 24 to 59; after the 11th (the
        // end of line 34), 25 times more.
        {"whole screen", lines, {1, 25, false}, lines.size(), 35 * line},
        {"too few lines to pass over any", lines.substr(0, 40 * line), {1, 23, true}, 40 * line, 0},
        {"a cursor move stops the scan", lines + "\x1b[HX", {1, 23, true}, lines.size(), 36 * line},
        {"text below the window stops it", lines.substr(0, 23 * line) + "X", {1, 23, false}, 23 * line, 0},
    };
    for (const Case& c : cases) {
        const TextSkip skip = findTextSkip(c.in, 1, 1, c.window);
        EXPECT_EQ(skip.end, c.end) << c.name;
        EXPECT_EQ(skip.from, c.from) << c.name;
    }
}

}  // namespace
}  // namespace hw
