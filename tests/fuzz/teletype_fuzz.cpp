// Arbitrary bytes written to the local screen's teletype: the cursor stays on the screen,
// the sysop's rows below the door's window are never written while the door keeps its
// text to the window, and the same bytes written in pieces leave the same screen as
// written at once. The input: the window's top and bottom rows, whether output is held
// to the window, the length of the pieces, then the bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/video.h"
#include "tests/fuzz/fuzz_door.h"

namespace {

using hw::fuzz::require;

// A cell the teletype never writes on its own: the sysop's rows are marked with it.
constexpr hw::Cell kMark{'#', 0x1E};

struct Screen {
    hw::VideoMemory video;
    hw::Teletype tty{video};
};

bool sameScreen(const hw::VideoMemory& a, const hw::VideoMemory& b)
{
    for (int r = 1; r <= hw::kScreenRows; ++r)
        for (int c = 1; c <= hw::kScreenCols; ++c)
            if (!(a.cell(r, c) == b.cell(r, c))) return false;
    return a.cursorRow() == b.cursorRow() && a.cursorCol() == b.cursorCol();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4) return 0;
    const int top = 1 + data[0] % hw::kScreenRows, bottom = 1 + data[1] % hw::kScreenRows;
    const bool hold = (data[2] & 1) != 0;
    const std::size_t piece = 1 + data[3] % 16;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 4), size - 4);

    Screen whole, pieces;
    for (Screen* s : {&whole, &pieces}) {
        s->tty.setWindow(top, bottom);
        s->tty.setHoldToWindow(hold);
        s->video.fill(s->tty.windowBottom() + 1, 1, hw::kScreenRows, hw::kScreenCols, kMark);
        s->video.setCursor(s->tty.windowTop(), 1);
    }
    whole.tty.write(bytes);
    for (std::size_t at = 0; at < bytes.size(); at += piece) pieces.tty.write(bytes.substr(at, piece));

    const hw::VideoMemory& v = whole.video;
    require(v.cursorRow() >= 1 && v.cursorRow() <= hw::kScreenRows);
    require(v.cursorCol() >= 1 && v.cursorCol() <= hw::kScreenCols);
    require(sameScreen(v, pieces.video));
    require(whole.tty.attribute() == pieces.tty.attribute());
    if (hold) {
        require(v.cursorRow() <= whole.tty.windowBottom());
        for (int r = whole.tty.windowBottom() + 1; r <= hw::kScreenRows; ++r)
            for (int c = 1; c <= hw::kScreenCols; ++c) require(v.cell(r, c) == kMark);
    }
    return 0;
}
