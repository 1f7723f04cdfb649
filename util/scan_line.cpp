#include "util/scan_line.h"

#include <algorithm>

namespace hw {

// A bell is kept out whether it rings or shows as a glyph: either way it is printed as it comes.
bool ScanLine::keepable(int col, std::span<const Run> runs) const
{
    std::size_t length = 0;
    for (const Run& r : runs) {
        if (r.text.find('\a') != std::string_view::npos) return false;
        length += r.text.size();
    }
    return static_cast<std::size_t>(col - 1) + length < static_cast<std::size_t>(kScreenCols);
}

void ScanLine::printAt(int row, int col, std::span<const Run> runs)
{
    row = std::clamp(row, 1, kScreenRows);
    col = std::clamp(col, 1, kScreenCols);
    if (!keepable(col, runs)) {
        draw();
        printRunsAt(screen_, row, col, runs);
        return;
    }
    top_ = std::min(top_, row);
    bottom_ = std::max(bottom_, row);
    for (const Run& r : runs) {
        const std::uint8_t attr = pc::attribute(r.foreground, r.background);
        for (char c : r.text) {
            Kept& k = cells_[static_cast<std::size_t>((row - 1) * kScreenCols + (col - 1))];
            k.cell = Cell{static_cast<std::uint8_t>(c), attr};
            k.written = true;
            ++col;
        }
        foreground_ = r.foreground;
        background_ = r.background;
        colored_ = true;
    }
    row_ = row;
    col_ = col;
}

void ScanLine::draw()
{
    VideoMemory& v = screen_.video();
    for (int row = top_; row <= bottom_; ++row) {
        Kept* line = &cells_[static_cast<std::size_t>((row - 1) * kScreenCols)];
        for (int col = 1; col <= kScreenCols;) {
            if (!line[col - 1].written) {
                ++col;
                continue;
            }
            // A run of one colour goes in at once.
            const std::uint8_t attr = line[col - 1].cell.attr;
            std::array<char, kScreenCols> chars;
            int end = col;
            for (; end <= kScreenCols && line[end - 1].written && line[end - 1].cell.attr == attr; ++end) {
                chars[static_cast<std::size_t>(end - col)] = static_cast<char>(line[end - 1].cell.ch);
                line[end - 1].written = false;
            }
            v.writeRun(row, col, std::string_view(chars.data(), static_cast<std::size_t>(end - col)), attr);
            col = end;
        }
    }
    top_ = kScreenRows + 1;
    bottom_ = 0;
    if (row_ == 0) return;
    screen_.locate(row_, col_);
    if (colored_) screen_.color(foreground_, background_);
    row_ = col_ = 0;
    colored_ = false;
}

}  // namespace hw
