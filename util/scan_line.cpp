/*
 * Stores positioned text in a grid of cells and copies it to video memory on demand. printAt keeps
 * a write or, when keepable refuses it, calls draw first and then prints directly, so writes reach
 * the screen in call order. draw copies the written cells of the touched rows, sets the cursor and
 * colour, and empties the store.
 */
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
    // The cursor must stay on the row. With 80 columns, ten characters from column 70 give 69 + 10
    // = 79 and are kept; eleven give 80 and are not.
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
    const auto r = static_cast<std::size_t>(row - 1);
    for (const Run& run : runs) {
        const auto at = static_cast<std::size_t>(col - 1);
        std::copy(run.text.begin(), run.text.end(), chars_[r].begin() + static_cast<std::ptrdiff_t>(at));
        std::fill_n(attrs_[r].begin() + static_cast<std::ptrdiff_t>(at), run.text.size(),
                    pc::attribute(run.foreground, run.background));
        std::fill_n(written_[r].begin() + static_cast<std::ptrdiff_t>(at), run.text.size(), true);
        col += static_cast<int>(run.text.size());
        foreground_ = run.foreground;
        background_ = run.background;
        colored_ = true;
    }
    row_ = row;
    col_ = col;
}

void ScanLine::draw()
{
    VideoMemory& v = screen_.video();
    for (int row = top_; row <= bottom_; ++row) {
        const auto r = static_cast<std::size_t>(row - 1);
        for (std::size_t c = 0; c < static_cast<std::size_t>(kScreenCols);) {
            if (!written_[r][c]) {
                ++c;
                continue;
            }
            // A run of one colour goes in at once.
            std::size_t end = c;
            while (end < static_cast<std::size_t>(kScreenCols) && written_[r][end] && attrs_[r][end] == attrs_[r][c]) {
                // Clearing each mark while the run is measured keeps the next draw from repeating
                // the cell.
                written_[r][end] = false;
                ++end;
            }
            v.writeRun(row, static_cast<int>(c) + 1, std::string_view(&chars_[r][c], end - c), attrs_[r][c]);
            c = end;
        }
    }
    // An empty range, from which the next min and max take the first row kept.
    top_ = kScreenRows + 1;
    bottom_ = 0;
    if (row_ == 0) return;
    screen_.locate(row_, col_);
    // A write with no runs moves the cursor but leaves the colour alone.
    if (colored_) screen_.color(foreground_, background_);
    row_ = col_ = 0;
    colored_ = false;
}

}  // namespace hw
