// How the picture on a terminal moved since it was last drawn: a long screen scrolls
// the door's window a few lines between two frames, which moves every cell of it while
// only the lines that came in are new. Told that the rows scrolled, the renderer
// scrolls the terminal the same way and sends those lines alone.
#pragma once

#include <array>
#include <optional>

#include "platform/video.h"

namespace hw {

using ScreenCells = std::array<Cell, kScreenRows * kScreenCols>;

// Rows 1 to `bottom` moved up by `lines`: row r now holds what row r + lines held.
struct TerminalScroll {
    int bottom = 0;
    int lines = 0;
    bool operator==(const TerminalScroll&) const = default;
};

// The scroll of rows 1 to some bottom row (among the first `rows`) that leaves the
// fewest rows to draw from `shown` to `now`, counting each row that comes in as one to
// draw; nothing when no scroll leaves at least two rows fewer than drawing in place.
std::optional<TerminalScroll> findScroll(const ScreenCells& shown, const ScreenCells& now, int rows);

}  // namespace hw
