#include "platform/video_skip.h"

#include <string.h>

#include <algorithm>

#include "platform/video.h"

namespace hw {

namespace {

// A colour sequence whose first number is 0 (or left out) resets all colours first, so
// that none before it matters.
bool resetsColours(std::string_view bytes, std::size_t at)
{
    for (std::size_t i = at + 2; bytes[i] != ';' && bytes[i] != 'm'; ++i)
        if (bytes[i] != '0') return false;
    return true;
}

class CursorScan {
public:
    CursorScan(int row, int col, TextWindow window) : row_(row), col_(col), w_(window) {}

    TextSkip run(std::string_view bytes);

private:
    struct Point {
        std::size_t at;
        int row, col;
    };

    // The teletype's own moves (Teletype::holdToWindow, lineFeed): `at` is where
    // drawing would go on after the scroll.
    void hold(std::size_t at)
    {
        if (w_.hold && row_ > w_.bottom) {
            row_ = w_.bottom;
            col_ = 1;
            scrolled(at);
        }
    }
    void lineFeed(std::size_t at)
    {
        if (row_ < kScreenRows) ++row_;
        else scrolled(at);
    }
    void scrolled(std::size_t at)
    {
        ring_[scrolls_ % ring_.size()] = Point{at, row_, col_};
        ++scrolls_;
    }
    // Glyphs written here stay inside the window.
    bool inWindow() const { return row_ >= w_.top && row_ <= w_.bottom; }
    // `count` cells written from the cursor, no more than the row holds; `at` is just
    // past the byte that wrote the last.
    void cells(int count, std::size_t at)
    {
        if (col_ + count - 1 < kScreenCols) {
            col_ += count;
        } else {
            col_ = 1;
            lineFeed(at);
        }
    }

    int row_, col_;
    TextWindow w_;
    // The last rows-of-the-window-plus-one scrolls, oldest first from scrolls_ on.
    std::array<Point, kScreenRows + 1> ring_;  // only the entries written are read
    std::size_t scrolls_ = 0;
};

TextSkip CursorScan::run(std::string_view bytes)
{
    const char* const data = bytes.data();
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const char c = data[i];
        if (shownAsGlyph(c)) {
            const std::size_t end = glyphRunEnd(data, i + 1, n);
            // Most runs stay inside the row the cursor is on, in the window.
            if (row_ >= w_.top && row_ <= w_.bottom && col_ + static_cast<int>(end - i) <= kScreenCols) {
                col_ += static_cast<int>(end - i);
                i = end;
                continue;
            }
            while (i < end) {
                hold(i);
                if (!inWindow()) break;
                const std::size_t take = std::min(end - i, static_cast<std::size_t>(kScreenCols - col_ + 1));
                i += take;
                cells(static_cast<int>(take), i);
            }
            if (i < end) break;
            continue;
        }
        if (c == 27) {
            const std::size_t end = colourSequenceEnd(bytes, i);
            if (end == 0) break;
            hold(i);
            i = end;
            continue;
        }
        if (c == '\r' || c == '\n' || c == '\b' || c == '\t') {
            hold(i);
            if (c == '\r') col_ = 1;
            else if (c == '\n') lineFeed(i + 1);
            else if (c == '\b') col_ = std::max(col_ - 1, 1);
            else if (!inWindow()) break;
            else cells(8 - (col_ - 1) % 8, i + 1);
            ++i;
            continue;
        }
        break;
    }
    TextSkip skip;
    skip.end = i;
    const std::size_t rows = static_cast<std::size_t>(w_.bottom - w_.top + 1);
    // The point after which the window still scrolls `rows` times, if there is one.
    if (scrolls_ > rows && rows + 1 <= ring_.size()) {
        const Point& p = ring_[(scrolls_ - rows - 1) % ring_.size()];
        skip.from = p.at;
        skip.row = p.row;
        skip.col = p.col;
        // Every ESC the scan passed begins a colour sequence: the last that resets them
        // all is found from `from` back.
        for (std::size_t before = p.at; const void* esc = ::memrchr(data, 27, before);) {
            const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(esc) - data);
            if (resetsColours(bytes, at)) {
                skip.coloursFrom = at;
                skip.coloursReset = true;
                break;
            }
            before = at;
        }
    }
    return skip;
}

}  // namespace

TextSkip findTextSkip(std::string_view bytes, int row, int col, TextWindow window)
{
    return CursorScan(row, col, window).run(bytes);
}

}  // namespace hw
