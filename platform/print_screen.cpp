#include "platform/print_screen.h"

#include <algorithm>

namespace hw {

void PrintScreen::locate(int row, int col)
{
    video_.setCursor(std::clamp(row, 1, kScreenRows), std::clamp(col, 1, kScreenCols));
}

void PrintScreen::print(std::string_view text)
{
    if (tap_) tap_(video_.cursorRow(), video_.cursorCol(), text);
    // A run of glyphs goes into its row at once, up to the row's end or a BEL that rings:
    // the listings of a long operation print hundreds of thousands of characters.
    while (!text.empty()) {
        if (text.front() == '\a' && !bellGlyph_) {
            if (bell_) bell_();
            text.remove_prefix(1);
            continue;
        }
        const int r = video_.cursorRow(), col = video_.cursorCol();
        const std::size_t room = static_cast<std::size_t>(kScreenCols - col + 1);
        std::size_t n = std::min(text.size(), room);
        if (!bellGlyph_) n = std::min(n, text.substr(0, n).find('\a'));
        video_.writeRun(r, col, text.substr(0, n), attr_);
        text.remove_prefix(n);
        // A character written in column 80 takes the cursor to the next line.
        if (n == room) newLine();
        else video_.setCursor(r, col + static_cast<int>(n));
    }
}

void PrintScreen::newLine()
{
    const int r = video_.cursorRow();
    // The blank line a scroll brings in takes the colour the text is printed in.
    if (r == bottom_) video_.scrollUp(top_, bottom_, Cell{' ', attr_});
    video_.setCursor(r == bottom_ || r == kScreenRows ? r : r + 1, 1);
}

void PrintScreen::view(int top, int bottom)
{
    top_ = std::clamp(top, 1, kScreenRows);
    bottom_ = std::clamp(bottom, top_, kScreenRows);
    video_.setCursor(top_, 1);
}

void PrintScreen::cls()
{
    video_.fill(top_, 1, bottom_, kScreenCols, Cell{' ', attr_});
    video_.setCursor(top_, 1);
}

}  // namespace hw
