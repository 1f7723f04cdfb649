#include "platform/terminal_renderer.h"

#include <algorithm>

#include "platform/cp437.h"

namespace hw {

namespace {

// The PC's colour order (black, blue, green, cyan, red, magenta, brown, light grey)
// against ANSI's (black, red, green, yellow, blue, magenta, cyan, white).
constexpr int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void appendNumber(std::string& out, int n) { out += std::to_string(n); }

}  // namespace

void TerminalRenderer::resize(int rows, int cols)
{
    rows = std::max(rows, 0);
    cols = std::max(cols, 0);
    if (rows != rows_ || cols != cols_) {
        rows_ = rows;
        cols_ = cols;
        full_ = true;
    }
}

std::string TerminalRenderer::sgrFor(std::uint8_t attr)
{
    // Bright foregrounds as 90-97 rather than bold, which some terminals draw as a
    // heavier font in the dim colour.
    const int fg = attr & 0x0F;
    const int bg = (attr >> 4) & 0x07;
    std::string s = "\x1b[0;";
    if (attr & 0x80) s += "5;";
    appendNumber(s, (fg >= 8 ? 90 : 30) + kPcToAnsi[fg & 7]);
    s += ';';
    appendNumber(s, 40 + kPcToAnsi[bg]);
    s += 'm';
    return s;
}

void TerminalRenderer::moveTo(std::string& out, int row, int col)
{
    if (row == termRow_ && col == termCol_) return;
    out += "\x1b[";
    appendNumber(out, row);
    out += ';';
    appendNumber(out, col);
    out += 'H';
    termRow_ = row;
    termCol_ = col;
}

void TerminalRenderer::put(std::string& out, int row, int col, Cell c)
{
    moveTo(out, row, col);
    if (termAttr_ != c.attr) {
        out += sgrFor(c.attr);
        termAttr_ = c.attr;
    }
    appendCp437AsUtf8(out, c.ch);
    // In the last column the cursor stays put (autowrap is off); elsewhere it moves on.
    termCol_ = col < cols_ ? col + 1 : 0;
}

std::string TerminalRenderer::frame(const VideoMemory& video)
{
    const int shownRows = std::min(rows_, kScreenRows);
    const int shownCols = std::min(cols_, kScreenCols);
    std::string out;
    if (shownRows <= 0 || shownCols <= 0) return out;

    const bool full = full_;
    if (full) {
        // Autowrap off, colours reset, and the parts of a larger terminal that the PC
        // screen does not cover cleared.
        out += "\x1b[?7l\x1b[0m\x1b[H\x1b[2J";
        termRow_ = 1;
        termCol_ = 1;
        termAttr_.reset();
        termCursorShown_.reset();
        full_ = false;
    }
    for (int r = 1; r <= shownRows; ++r) {
        for (int c = 1; c <= shownCols; ++c) {
            const Cell cell = video.cell(r, c);
            Cell& shown = shadow_[(r - 1) * kScreenCols + (c - 1)];
            if (full || cell != shown) {
                put(out, r, c, cell);
                shown = cell;
            }
        }
    }

    const int row = video.cursorRow(), col = video.cursorCol();
    const bool show = video.cursorVisible() && row <= shownRows && col <= shownCols;
    if (show) moveTo(out, row, col);
    if (termCursorShown_ != show) {
        out += show ? "\x1b[?25h" : "\x1b[?25l";
        termCursorShown_ = show;
    }
    return out;
}

}  // namespace hw
