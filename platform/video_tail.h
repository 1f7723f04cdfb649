// Where a long stretch can be drawn from, found from its end instead of from its start.
//
// A stretch whose last lines scroll the whole window out shows only those lines; what
// comes before them matters only for what outlives the window: the cursor, the colours,
// the saved cursor position, the bell and cells outside the window. When the cursor
// starts inside the window and text cannot leave it (the window is held, or reaches the
// screen's last row), no byte writes a cell outside the window, and a stretch of plain
// lines (glyphs, CR, LF, BS, TAB and colours) as long as the window is high leaves the
// cursor on the window's last row, at its first column after a CR, wherever it was
// before. So the teletype need only look at the last few screenfuls of lines, and at
// the rest for a bell or a saved cursor position (a byte check that needs no parsing),
// instead of following the cursor through every byte.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/video_skip.h"

namespace hw {

// Stretches shorter than this are scanned from their start: they cost little either way.
inline constexpr std::size_t kTailWorthFinding = 4 * 1024;

struct TailStart {
    // Drawing may go on from `from` with the cursor at the window's last row, first
    // column (0: it may not; the stretch must be scanned from its start) ...
    std::size_t from = 0;
    // ... and the colours of the sequences in [coloursFrom, from), the first of which
    // resets all colours.
    std::size_t coloursFrom = 0;
};

// `bytes` as the teletype would write them from the cursor on `row` (its column does
// not matter), the teletype between sequences and its window as `window`.
TailStart findTailStart(std::string_view bytes, int row, TextWindow window);

}  // namespace hw
