// Shows the PC's video memory on an ANSI terminal. It keeps a copy of what the
// terminal was last sent, so after the first frame it sends only the cells that
// changed, and nothing at all for an unchanged screen: a call that sits idle costs no
// output. Glyphs go out as UTF-8 (code page 437 as the PC draws it), attributes as SGR
// colours, and the cursor is put where the video memory has it.
//
// Autowrap is switched off at every full frame (the terminal console switches it back
// on when it gives the terminal up), so the cell in the terminal's bottom-right corner
// can be drawn without scrolling the screen. A terminal smaller than 80 x 25 shows the
// top-left part that fits, less its last row, which says what size the picture needs
// until the terminal is made large enough; the picture itself stays 80 x 25.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/terminal_scroll.h"
#include "platform/video.h"

namespace hw {

class TerminalRenderer {
public:
    // The terminal's size. A change makes the next frame a full one.
    void resize(int rows, int cols);
    int rows() const { return rows_; }
    int cols() const { return cols_; }
    // What the terminal shows is not known any more (first draw, after a program ran
    // on it, after a resize): the next frame redraws everything.
    void invalidate() { full_ = true; }

    // The bytes that bring the terminal up to date with `video`; empty when it is.
    std::string frame(const VideoMemory& video);

    // SGR for a PC attribute: "ESC[0;fg;bgm", with 5 for blink.
    static std::string sgrFor(std::uint8_t attr);

    // The picture as lines of text for the terminal's ordinary screen, where it stays
    // after the program ends: each row in its colours, with the blanks on black at the
    // end of a row and the blank rows at the bottom left out; CR LF after each row.
    static std::string printout(const VideoMemory& video);

    // The notice a terminal of this size shows on its last row; empty when the whole
    // picture fits.
    static std::string sizeNotice(int rows, int cols);

private:
    void moveTo(std::string& out, int row, int col);
    void put(std::string& out, int row, int col, Cell c);
    void drawNotice(std::string& out);
    // Scrolls the terminal as the picture scrolled; the rows that came in are to be drawn whole.
    void scrollTerminal(std::string& out, TerminalScroll scroll, std::array<bool, kScreenRows + 1>& redraw);

    int rows_ = kScreenRows, cols_ = kScreenCols;
    bool full_ = true;
    ScreenCells shadow_{};
    // What the terminal is known to have; 0 or nothing when it is not known.
    int termRow_ = 0, termCol_ = 0;
    std::optional<std::uint8_t> termAttr_;
    std::optional<bool> termCursorShown_;
};

}  // namespace hw
