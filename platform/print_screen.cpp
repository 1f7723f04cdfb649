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
    for (char c : text) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte == 7) {
            if (bell_) bell_();
            continue;
        }
        const int r = video_.cursorRow(), col = video_.cursorCol();
        video_.setCell(r, col, Cell{byte, attr_});
        if (col < kScreenCols) video_.setCursor(r, col + 1);
        else newLine();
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
