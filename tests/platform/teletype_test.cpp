// The teletype's runs of glyphs and whole sequences in one step come out as the same
// screen as the byte-at-a-time interpreter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/video.h"

namespace hw {
namespace {

struct Screen {
    std::vector<Cell> cells;
    int row, col;
    std::uint8_t attr;
    bool operator==(const Screen&) const = default;
};

Screen snapshot(const VideoMemory& v, const Teletype& t)
{
    Screen s{{}, v.cursorRow(), v.cursorCol(), t.attribute()};
    for (int r = 1; r <= kScreenRows; ++r)
        for (int c = 1; c <= kScreenCols; ++c) s.cells.push_back(v.cell(r, c));
    return s;
}

// `bytes` written in pieces of `piece` bytes (0: in one write), on a teletype held to
// rows 1-23 as the door's is, or byte by byte through put().
Screen shown(const std::string& bytes, std::size_t piece, bool byteByByte)
{
    VideoMemory v;
    Teletype t(v);
    t.setWindow(1, 23);
    t.setHoldToWindow(true);
    if (byteByByte) {
        for (const char c : bytes) t.put(static_cast<std::uint8_t>(c));
        t.write("");
    } else {
        const std::size_t step = piece == 0 ? bytes.size() + 1 : piece;
        for (std::size_t at = 0; at < bytes.size(); at += step) t.write(std::string_view(bytes).substr(at, step));
    }
    return snapshot(v, t);
}

TEST(Teletype, RunsAndWholeSequencesShowWhatByteByByteShows)
{
    std::string art;
    for (int i = 0; i < 60; ++i)
        art += "\x1b[0;1;3" + std::to_string(i % 8) + ";4" + std::to_string((i / 8) % 8) + "m\xdb\xb2\xb1 row " +
               std::to_string(i) + std::string(static_cast<std::size_t>(i % 90), '\xc4') + "\r\n";
    const std::vector<std::pair<const char*, std::string>> screens = {
        {"plain lines", "Hello, members!\r\nSecond line\r\n"},
        {"a line past the last column", std::string(200, 'w') + "\r\n"},
        {"ANSI art scrolling the window", art},
        {"cursor moves, erase, save and restore",
         "\x1b[2J\x1b[5;10Hfive\x1b[s\x1b[20;1Hlow\x1b[u back\x1b[K\x1b[3A\x1b[2Cup\x1b[1;1H\x1b[0J"},
        {"controls among glyphs", "tab\there\bX\a\r\n\0\x7f\xff\x03\x03 end"},
        {"a sequence with too many parameters", "\x1b[" + std::string(100, '1') + "mX\x1b[=7hY"},
        {"an escape not followed by a bracket", "\x1bxy\x1b\x1b[1mz"},
        {"writing on the bottom row", "\x1b[25;75Hbottom row runs on\r\n\x1b[24;1Hstatus"},
    };
    for (const auto& [what, bytes] : screens) {
        const Screen expected = shown(bytes, 0, true);
        for (std::size_t piece : {std::size_t(0), std::size_t(1), std::size_t(3), std::size_t(7), std::size_t(64)})
            EXPECT_TRUE(shown(bytes, piece, false) == expected) << what << ", in writes of " << piece;
    }
}

}  // namespace
}  // namespace hw
