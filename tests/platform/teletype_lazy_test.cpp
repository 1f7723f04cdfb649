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
#include "platform/video_tail.h"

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

// A long screen that ends in lines, drawn from where its last lines begin: before them
// anything at all (cursor moves, erases, saves, lone ESCs, long lines that wrap); the
// last reset of the colours near to or long before them; among them, now and then,
// something a plain line does not hold (a save, a cursor move, a clear), so that the
// tail is sometimes not as plain or as long as it looks; and after them perhaps a clear,
// a cursor move or a restore of the cursor. The screen is written whole, and in two
// parts with a look at the picture between them, so that the second part starts
// anywhere, inside a sequence too.
std::string withoutAny(std::string s, std::string_view what)
{
    for (std::size_t at; (at = s.find(what)) != std::string::npos;) s.erase(at, what.size());
    return s;
}

// `bellOrSave`: what comes before the lines may ring the bell or save the cursor.
std::string screenEndingInLines(std::mt19937& rng, bool resetsLongBefore, bool bellOrSave)
{
    static const char* kColours[] = {"\x1b[1;31m", "\x1b[32m", "\x1b[1;33;44m", "\x1b[5;7m", "\x1b[36;40m"};
    static const char* kResets[] = {"\x1b[0;1;35m", "\x1b[m", "\x1b[;36m", "\x1b[00;32m"};
    static const char* kNotPlain[] = {"\x1b[s", "\x1b[1s", "\x1b[H", "\x1b[3A", "\x1b[2J", "\x1b[K", "\x1bx", "\x1b[?7h"};
    static const char* kAtTheEnd[] = {"\x1b[2J", "\x1b[3;5H", "\x1b[u", "\x1b[u", "\x1b[K", "\x1b[4A", "\x1bx"};
    std::string s = randomScreen(rng, 400, false);
    if (!bellOrSave) s = withoutAny(withoutAny(s, "\a"), "\x1b[s");
    s += kResets[rng() % std::size(kResets)];
    const int lines = rng() % 2 ? 8 + static_cast<int>(rng() % 60) : 80 + static_cast<int>(rng() % 80);
    // Half the screens have one such thing among their last 60 lines, where it matters.
    const int odd = rng() % 2 ? lines - 1 - static_cast<int>(rng() % 60) : -1;
    for (int line = 0; line < lines; ++line) {
        const unsigned shape = rng() % 12;
        if (!resetsLongBefore && shape < 3) s += kResets[rng() % std::size(kResets)];
        if (shape < 8) s += kColours[rng() % std::size(kColours)];
        if (line == odd || rng() % 150 == 0) s += kNotPlain[rng() % std::size(kNotPlain)];
        s += std::string(shape == 8 ? 90 + rng() % 100 : rng() % 79, static_cast<char>('a' + line % 26));  // some wrap
        if (shape == 9) s += rng() % 2 ? "\t\tx" : "ab\bc";
        s += shape == 10 ? "\n" : shape == 11 ? "\r\n\n" : "\r\n";
    }
    if (rng() % 2 == 0) {
        s += kAtTheEnd[rng() % std::size(kAtTheEnd)];
        s += "after it\r\n";
    }
    return s;
}

TEST(LazyTeletype, LongScreenDrawnFromItsEndDrawsWhatDrawingEveryByteDraws)
{
    std::mt19937 rng(20261222);
    for (const Window& w : kWindows) {
        int fromTheEnd = 0;
        for (int round = 0; round < 40; ++round) {
            const std::string in = screenEndingInLines(rng, round % 4 == 3, round % 6 == 5);
            fromTheEnd += findTailStart(in, w.top, TextWindow{w.top, w.bottom, w.hold}).from > 0;
            const Picture want = drawnAtOnce(w, in);
            {
                Screen s(w);
                s.tty.write(in);
                ASSERT_EQ(s.picture(), want) << w.name << ", round " << round << ", whole";
            }
            for (std::size_t cut = 1; cut < in.size(); cut += 1 + rng() % 197) {
                Screen s(w);
                s.tty.write(std::string_view(in).substr(0, cut));
                (void)s.video.cursorRow();
                s.tty.write(std::string_view(in).substr(cut));
                ASSERT_EQ(s.picture(), want) << w.name << ", round " << round << ", looked at after " << cut;
            }
        }
        // Many of the screens are drawn from their end, not all: the rest are scanned.
        EXPECT_GE(fromTheEnd, 5) << w.name;
    }
}

// One thing a plain line does not hold, at every line of the last three windows of a
// long screen of lines: the screen drawn from its end must not start before it unless
// the lines after it settle everything it changed.
TEST(LazyTeletype, LongScreenDrawnFromItsEndKeepsWhatItsLastLinesDoNotSettle)
{
    struct Odd {
        const char* name;
        std::string before, atTheEnd;
    };
    const Odd odds[] = {{"cursor home", "\x1b[H", ""},      {"clear", "\x1b[2J", ""},
                        {"cursor up", "\x1b[3A", ""},       {"erase to the line's end", "\x1b[K", ""},
                        {"a save", "\x1b[s", "\x1b[uX"},    {"a save with a number", "\x1b[1s", "\x1b[uX"},
                        {"a mode, not a colour", "\x1b[?7h", ""}};
    auto line = [](int i, bool reset) {
        return std::string(reset ? "\x1b[0;3" : "\x1b[4") + std::to_string(i % 8) + "m" +
               std::string(static_cast<std::size_t>(20 + i % 50), static_cast<char>('a' + i % 26)) + "\r\n";
    };
    for (const Window& w : kWindows) {
        const int rows = w.bottom - w.top + 1;
        for (const Odd& odd : odds) {
            for (const bool resetsLongBefore : {false, true}) {
                for (int at = 1; at <= 3 * rows + 4; ++at) {
                    std::string in = "\x1b[0;1;36m";
                    for (int i = 0; i < 200; ++i) in += line(i, !resetsLongBefore);
                    for (int i = 3 * rows + 4; i > 0; --i) in += (i == at ? odd.before : "") + line(i, !resetsLongBefore);
                    in += odd.atTheEnd;
                    Screen s(w);
                    s.tty.write(in);
                    ASSERT_EQ(s.picture(), drawnAtOnce(w, in)) << w.name << ", " << odd.name << " " << at
                                                               << " lines from the end"
                                                               << (resetsLongBefore ? ", colours set long before" : "");
                }
            }
        }
    }
}

TEST(LazyTeletype, BellBeforeALongScreenRingsAndSavedCursorOutlivesIt)
{
    std::string lines;
    for (int i = 0; i < 400; ++i) lines += "\x1b[0;32mline " + std::to_string(i) + "\r\n";
    Screen s(kWindows[0]);
    int bells = 0;
    s.tty.setBell([&] { ++bells; });
    s.tty.write("\a\x1b[5;7H\x1b[s" + lines + "\x1b[uX");
    EXPECT_EQ(bells, 1);
    EXPECT_EQ(s.video.cell(5, 7).ch, 'X') << "the cursor saved before the screen, restored after it";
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

// Room made while text waits undrawn keeps that text, and a long screen after it is
// drawn as it would have been.
TEST(LazyTeletype, RoomMadeWhileTextWaitsKeepsIt)
{
    Screen s(kWindows[0]);
    const std::string before = "one\r\ntwo\x1b[0;1;33m", after = std::string(300, 'x') + "\r\nend";
    s.tty.write(before);
    s.tty.prepareRoom();
    s.tty.write(after);
    EXPECT_EQ(s.picture(), drawnAtOnce(kWindows[0], before + after));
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

// More than the teletype keeps waiting, written in pieces of every size with nobody
// looking: what the last lines settle is dropped undrawn at the bound. Before the lines
// that cross it comes something from the table; after them, more lines and perhaps an
// odd end. The picture, the colours and the bells must be those of drawing every byte,
// looked at right after the bound was crossed, a while after, or only at the end.
TEST(LazyTeletype, TextDroppedAtTheBoundLeavesThePictureOfDrawingEveryByte)
{
    struct Before {
        const char* name;
        std::string text;
        bool dropped;  // whether the text before the bound's lines may be dropped at all
    };
    const Before befores[] = {
        {"plain lines", "", true},
        {"a clear screen and cursor moves", "\x1b[2J\x1b[5;9Hxy\x1b[3A\x1b[K\x1b[12;70Hwrap around the row end", true},
        {"colours set, reset later", "\x1b[1;5;33;44mbright\x1b[7m", true},
        {"a saved cursor, restored at the end", "\x1b[7;11H\x1b[s", false},
        {"a bell", "ring\a\r\n", true},
    };
    // Lines whose colours reset now and then (`resets`), or never after the first; in
    // between, each line changes only some of them, so that what the last reset and the
    // changes after it set (bold, blink) lasts from the dropped text to the end.
    auto lines = [](std::mt19937& rng, std::size_t bytes, bool resets) {
        static const char* kColours[] = {"\x1b[31m", "\x1b[32;44m", "\x1b[36;40m", "", "", ""};
        std::string s = "\x1b[0;1;36m";
        while (s.size() < bytes) {
            if (resets && rng() % 300 == 0) s += rng() % 2 ? "\x1b[0;35m\x1b[1m" : "\x1b[m\x1b[5;43m";
            s += kColours[rng() % std::size(kColours)];
            s += std::string(rng() % 90, static_cast<char>('a' + rng() % 26));  // some wrap
            s += rng() % 9 == 0 ? "\n" : "\r\n";
        }
        return s;
    };
    static const char* kEnds[] = {"", "\x1b[uX", "\x1b[2J\x1b[HX", "\x1b[4Ay\x1b[1;33"};
    std::mt19937 rng(20261223);
    for (const Window& w : kWindows) {
        for (const Before& before : befores) {
            for (const bool resets : {true, false}) {
                const std::string in = withoutAny(withoutAny(randomScreen(rng, 60, false), "\a"), "\x1b[s") + before.text +
                                       lines(rng, 3 * Teletype::kMostWaiting + rng() % 9000, resets) +
                                       kEnds[rng() % std::size(kEnds)];
                const std::string what = std::string(w.name) + ", " + before.name + (resets ? "" : ", colours set long before");
                int bellsWanted = 0;
                Picture want;
                {
                    Screen s(w);
                    s.tty.setBell([&] { ++bellsWanted; });
                    for (const char b : in) s.tty.put(static_cast<std::uint8_t>(b));
                    s.tty.write("");
                    want = s.picture();
                }
                for (const int look : {0, 1, 2}) {  // never, at the first drop, some pieces after it
                    Screen s(w);
                    int bells = 0;
                    s.tty.setBell([&] { ++bells; });
                    bool droppedAny = false;
                    int piecesSinceDrop = -1;
                    for (std::size_t at = 0; at < in.size();) {
                        const std::size_t n = std::min(in.size() - at, std::size_t{1} + rng() % 6000);
                        const std::size_t waited = s.tty.waitingBytes();
                        s.tty.write(std::string_view(in).substr(at, n));
                        at += n;
                        // The bound was crossed, and something is still waiting: it was dropped, not drawn.
                        const bool dropped = waited + n > Teletype::kMostWaiting && s.tty.waitingBytes() > 0 &&
                                             s.tty.waitingBytes() < waited + n;
                        if (dropped && piecesSinceDrop < 0) piecesSinceDrop = 0;
                        droppedAny = droppedAny || dropped;
                        if (look != 0 && piecesSinceDrop >= 0 && piecesSinceDrop++ == (look == 1 ? 0 : 3)) {
                            (void)s.video.cursorRow();  // a look draws what waits
                        }
                    }
                    ASSERT_EQ(s.picture(), want) << what << ", look " << look;
                    EXPECT_EQ(bells, bellsWanted) << what;
                    if (before.dropped && resets) {
                        EXPECT_TRUE(droppedAny) << what << ": the text must be dropped at the bound";
                    }
                }
            }
        }
    }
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
