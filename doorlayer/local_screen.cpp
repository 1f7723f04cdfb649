#include "doorlayer/local_screen.h"

#include "platform/video.h"

namespace hw {

void VIDWRITE(VideoMemory& v, std::string_view text, int row, int col, std::uint8_t attr)
{
    for (char c : text) {
        if (col > kScreenCols) {
            col = 1;
            ++row;
        }
        v.setCell(row, col++, Cell{static_cast<std::uint8_t>(c), attr});
    }
}

void BIOSWRITE(VideoMemory& v, std::string_view text)
{
    int row = v.cursorRow(), col = v.cursorCol();
    for (char c : text) {
        if (col > kScreenCols) break;
        Cell cell = v.cell(row, col);
        cell.ch = static_cast<std::uint8_t>(c);
        v.setCell(row, col, cell);
        ++col;
        if (col <= kScreenCols) v.setCursor(row, col);
    }
}

}  // namespace hw
