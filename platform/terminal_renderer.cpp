#include "platform/terminal_renderer.h"

#include <algorithm>
#include <iterator>

#include "platform/cp437.h"

namespace hw {

namespace {

// The PC's colour order (black, blue, green, cyan, red, magenta, brown, light grey)
// against ANSI's (black, red, green, yellow, blue, magenta, cyan, white).
constexpr int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Rows, columns and colour numbers, none negative, without a string of their own.
void appendNumber(std::string& out, int n)
{
    char digits[12];
    char* at = std::end(digits);
    do *--at = static_cast<char>('0' + n % 10);
    while ((n /= 10) > 0);
    out.append(at, std::end(digits));
}

// A frame sends a colour at every change of it, so the sequence goes straight into the
// frame rather than through a string of its own.
void appendSgr(std::string& out, std::uint8_t attr)
{
    // Bright foregrounds as 90-97 rather than bold, which some terminals draw as a
    // heavier font in the dim colour.
    const int fg = attr & 0x0F;
    const int bg = (attr >> 4) & 0x07;
    out += "\x1b[0;";
    if (attr & 0x80) out += "5;";
    appendNumber(out, (fg >= 8 ? 90 : 30) + kPcToAnsi[fg & 7]);
    out += ';';
    appendNumber(out, 40 + kPcToAnsi[bg]);
    out += 'm';
}

// The notice on a terminal too small for the picture: white on red, across the row.
constexpr std::uint8_t kNoticeAttr = 0x4F;

// Blank on black: what the end of a printed row and the rows below the picture may leave out.
bool emptyCell(Cell c) { return (c.ch == ' ' || c.ch == 0 || c.ch == 255) && (c.attr & 0x70) == 0; }

}  // namespace

std::string TerminalRenderer::sizeNotice(int rows, int cols)
{
    if ((rows >= kScreenRows && cols >= kScreenCols) || rows <= 0 || cols <= 0) return {};
    const std::string needed = std::to_string(kScreenCols) + " x " + std::to_string(kScreenRows);
    const std::string have = std::to_string(cols) + " x " + std::to_string(rows);
    std::string text = " The screen needs " + needed + "; this terminal is " + have + ": please enlarge it.";
    if (static_cast<int>(text.size()) > cols) text = " Needs " + needed + ", is " + have;
    text.resize(static_cast<std::size_t>(cols), ' ');
    return text;
}

std::string TerminalRenderer::printout(const VideoMemory& video)
{
    int lastRow = 0;
    for (int r = 1; r <= kScreenRows; ++r)
        for (int c = 1; c <= kScreenCols; ++c)
            if (!emptyCell(video.cell(r, c))) lastRow = r;
    std::string out;
    for (int r = 1; r <= lastRow; ++r) {
        int lastCol = 0;
        for (int c = 1; c <= kScreenCols; ++c)
            if (!emptyCell(video.cell(r, c))) lastCol = c;
        std::optional<std::uint8_t> attr;
        for (int c = 1; c <= lastCol; ++c) {
            const Cell cell = video.cell(r, c);
            if (attr != cell.attr) {
                appendSgr(out, cell.attr);
                attr = cell.attr;
            }
            appendCp437AsUtf8(out, cell.ch);
        }
        if (attr) out += "\x1b[0m";
        out += "\r\n";
    }
    return out;
}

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
    std::string s;
    appendSgr(s, attr);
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
        appendSgr(out, c.attr);
        termAttr_ = c.attr;
    }
    appendCp437AsUtf8(out, c.ch);
    // In the last column the cursor stays put (autowrap is off); elsewhere it moves on.
    termCol_ = col < cols_ ? col + 1 : 0;
}

void TerminalRenderer::drawNotice(std::string& out)
{
    const std::string text = sizeNotice(rows_, cols_);
    for (std::size_t i = 0; i < text.size(); ++i)
        put(out, rows_, static_cast<int>(i) + 1, Cell{static_cast<std::uint8_t>(text[i]), kNoticeAttr});
}

void TerminalRenderer::scrollTerminal(std::string& out, TerminalScroll scroll, std::array<bool, kScreenRows + 1>& redraw)
{
    // The rows scroll inside a scrolling region of the terminal's rows 1 to `bottom`,
    // one line feed at its bottom row for each line. The lines that come in are blank
    // in the terminal's own colours (as the parts of a larger terminal outside the
    // picture are, which the region spans too) and drawn whole. Setting and resetting
    // the region homes the cursor, so where it is is not known afterwards.
    out += "\x1b[0m\x1b[1;";
    appendNumber(out, scroll.bottom);
    out += "r\x1b[";
    appendNumber(out, scroll.bottom);
    out += ";1H";
    out.append(static_cast<std::size_t>(scroll.lines), '\n');
    out += "\x1b[r";
    termAttr_.reset();
    termRow_ = termCol_ = 0;
    const auto row = [this](int r) { return shadow_.begin() + (r - 1) * kScreenCols; };
    std::copy(row(1 + scroll.lines), row(scroll.bottom + 1), row(1));
    for (int r = scroll.bottom - scroll.lines + 1; r <= scroll.bottom; ++r) redraw[r] = true;
}

std::string TerminalRenderer::frame(const VideoMemory& video)
{
    std::string out;
    if (rows_ <= 0 || cols_ <= 0) return out;
    // A terminal too small for the picture gives its last row to the notice; one taller
    // than the picture but too narrow has that row below it.
    const bool small = rows_ < kScreenRows || cols_ < kScreenCols;
    const int shownRows = std::min(small && rows_ <= kScreenRows ? rows_ - 1 : rows_, kScreenRows);
    const int shownCols = std::min(cols_, kScreenCols);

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
    // The notice is drawn with every full frame (a resize makes one) and never
    // overwritten: the rows of the picture drawn stop above it.
    if (full && small) drawNotice(out);
    ScreenCells now;
    for (int r = 1; r <= shownRows; ++r)
        for (int c = 1; c <= shownCols; ++c) now[(r - 1) * kScreenCols + (c - 1)] = video.cell(r, c);
    std::array<bool, kScreenRows + 1> redraw{};
    if (!full && !small)
        if (const auto scroll = findScroll(shadow_, now, shownRows)) scrollTerminal(out, *scroll, redraw);
    for (int r = 1; r <= shownRows; ++r) {
        for (int c = 1; c <= shownCols; ++c) {
            const Cell cell = now[(r - 1) * kScreenCols + (c - 1)];
            Cell& shown = shadow_[(r - 1) * kScreenCols + (c - 1)];
            if (full || redraw[r] || cell != shown) {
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
