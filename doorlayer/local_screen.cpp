/*
 * Draws text, framed windows and shadows into the cells of video memory, and saves and restores
 * rectangles of them. Apart from BIOSWRITE, which works from the cursor, the functions turn a row
 * and column counted from 1 into one running index, so text past the right edge goes on in the
 * next row and cells off the screen are skipped. MAKEWIND saves nothing: a caller who wants the
 * old contents back calls SAVEAREA first, with bounds that take in the frame and shadow, and later
 * RESTAREA with the same bounds.
 */
#include "doorlayer/local_screen.h"

#include <algorithm>
#include <string>

#include "datafiles/text_number.h"
#include "platform/video.h"

namespace hw {

namespace {

constexpr int kCells = kScreenRows * kScreenCols;
constexpr std::uint8_t kShadowAttr = 0x07;

// The cell at a place of the one run of cells the screen is; nothing off the screen.
int cellIndex(int row, int col) { return (row - 1) * kScreenCols + (col - 1); }
bool onScreen(int index) { return index >= 0 && index < kCells; }
Cell cellAt(const VideoMemory& v, int index)
{
    return onScreen(index) ? v.cell(index / kScreenCols + 1, index % kScreenCols + 1) : Cell{};
}
void setCellAt(VideoMemory& v, int index, Cell c)
{
    if (onScreen(index)) v.setCell(index / kScreenCols + 1, index % kScreenCols + 1, c);
}

struct FrameStyle {
    char topLeft, horizontal, topRight, vertical, bottomLeft, bottomRight;
};
constexpr FrameStyle kFrames[] = {
    {' ', ' ', ' ', ' ', ' ', ' '},
    {'\xda', '\xc4', '\xbf', '\xb3', '\xc0', '\xd9'},
    {'\xc9', '\xcd', '\xbb', '\xba', '\xc8', '\xbc'},
    {'\xd6', '\xc4', '\xb7', '\xba', '\xd3', '\xbd'},
    {'\xd5', '\xcd', '\xb8', '\xb3', '\xd4', '\xbe'},
};

void drawFrame(VideoMemory& v, int top, int left, int bottom, int right, const FrameStyle& f, std::uint8_t attr,
               std::string_view title)
{
    // Clamped because a negative width, cast to an unsigned size, would ask for an enormous
    // string.
    const int w = std::max(0, right - left + 1);
    const auto inner = static_cast<std::size_t>(w);
    std::string topLine = f.topLeft + std::string(inner, f.horizontal) + f.topRight;
    const std::string middle = f.vertical + std::string(inner, ' ') + f.vertical;
    const std::string bottomLine = f.bottomLeft + std::string(inner, f.horizontal) + f.bottomRight;

    const int len = static_cast<int>(title.size());
    if (len > 0 && len <= w + 2 - 5) {
        // The position counts from 1. With w = 20 and a title of 4 characters, 11 - 2.5 = 8.5
        // rounds to the even 8, so the bracket goes at index 7 of the 22-character line.
        const int at = static_cast<int>(roundHalfEven((w + 2) / 2.0 - (len + 1) / 2.0));
        topLine.replace(static_cast<std::size_t>(at - 1), title.size() + 2, "[" + std::string(title) + "]");
    }

    VIDWRITE(v, topLine, top - 1, left - 1, attr);
    for (int row = top; row <= bottom; ++row) VIDWRITE(v, middle, row, left - 1, attr);
    VIDWRITE(v, bottomLine, bottom + 1, left - 1, attr);
}

// The cells keep their characters and take the shadow's colours.
void shade(VideoMemory& v, int row, int col, int count)
{
    const int start = cellIndex(row, col);
    for (int i = 0; i < count; ++i) {
        Cell c = cellAt(v, start + i);
        c.attr = kShadowAttr;
        setCellAt(v, start + i, c);
    }
}

}  // namespace

void VIDWRITE(VideoMemory& v, std::string_view text, int row, int col, std::uint8_t attr)
{
    int index = cellIndex(row, col);
    for (char c : text) setCellAt(v, index++, Cell{static_cast<std::uint8_t>(c), attr});
}

void BIOSWRITE(VideoMemory& v, std::string_view text)
{
    int row = v.cursorRow(), col = v.cursorCol();
    for (char c : text) {
        if (col > kScreenCols) break;
        // The cell is read first so that its colours stay and only the character changes.
        Cell cell = v.cell(row, col);
        cell.ch = static_cast<std::uint8_t>(c);
        v.setCell(row, col, cell);
        ++col;
        if (col <= kScreenCols) v.setCursor(row, col);
    }
}

int SAVEAREA(const VideoMemory& v, int top, int left, int bottom, int right, ScreenArea& buffer)
{
    buffer.clear();
    const int width = right - left + 1;
    if (width <= 0) return 0;
    for (int row = top; row <= bottom; ++row) {
        const int start = cellIndex(row, left);
        for (int i = 0; i < width; ++i) {
            // A place off the screen still adds two bytes, which keeps the buffer in step with
            // RESTAREA's walk.
            const Cell c = cellAt(v, start + i);
            buffer.push_back(c.ch);
            buffer.push_back(c.attr);
        }
    }
    return 0;
}

int RESTAREA(VideoMemory& v, int top, int left, int bottom, int right, const ScreenArea& buffer)
{
    const int width = right - left + 1;
    if (width <= 0) return 0;
    std::size_t next = 0;
    for (int row = top; row <= bottom; ++row) {
        const int start = cellIndex(row, left);
        for (int i = 0; i < width; ++i) {
            // A buffer shorter than the area ends the restore here, and the cells left over stay
            // as they are.
            if (next + 1 >= buffer.size()) return 0;
            setCellAt(v, start + i, Cell{buffer[next], buffer[next + 1]});
            next += 2;
        }
    }
    return 0;
}

int MAKEWIND(VideoMemory& v, int top, int left, int bottom, int right, int style, int foreground,
             int background, int& explode, int& shadow, std::string_view title)
{
    // Only the low three bits of the background count: foreground 14 on background 9 gives 1 * 16
    // + 14 = 30.
    const auto attr = static_cast<std::uint8_t>((background & 7) * 16 + foreground);
    const FrameStyle& frame = kFrames[(style >= 0 && style <= 4) ? style : 0];

    if (explode == 0) {
        drawFrame(v, top, left, bottom, right, frame, attr, title);
    } else {
        // The window grows from its middle: left 10 and right 31 start as 20 and 21, then 17 and
        // 24, and reach 10 and 31 in four steps.
        int l = left + (right - left) / 2, r = right - (right - left) / 2;
        int t = top + (bottom - top) / 2, b = bottom - (bottom - top) / 2;
        drawFrame(v, t, l, b, r, frame, attr, title);
        while (l != left || r != right || t != top || b != bottom) {
            // The clamps land each edge exactly on its final value, which the loop's end test
            // relies on.
            l = std::max(left, l - 3);
            r = std::min(right, r + 3);
            t = std::max(top, t - 1);
            b = std::min(bottom, b + 1);
            drawFrame(v, t, l, b, r, frame, attr, title);
        }
    }

    if (shadow != 0) {
        // The shadow takes the two columns left of the frame and the row below it, ending at
        // column right. With left under 4 there is no room, and the caller's shadow flag is
        // cleared to say so.
        const int col = left - 3;
        if (col < 1 || col > kScreenCols) {
            shadow = 0;
        } else {
            for (int row = top; row <= bottom + 1; ++row) shade(v, row, col, 2);
            shade(v, bottom + 2, col, right - left + 4);
        }
    }
    // Cleared in the caller's variable too, so it must be set again before each window that is to
    // explode.
    explode = 0;
    return 0;
}

}  // namespace hw
