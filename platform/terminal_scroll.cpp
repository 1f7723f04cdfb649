#include "platform/terminal_scroll.h"

#include <algorithm>
#include <cstring>

namespace hw {

namespace {

// Below this many rows saved, the scroll's own sequences cost more than they save.
constexpr int kLeastRowsSaved = 2;

bool sameRow(const ScreenCells& a, int rowA, const ScreenCells& b, int rowB)
{
    return std::equal(a.begin() + (rowA - 1) * kScreenCols, a.begin() + rowA * kScreenCols,
                      b.begin() + (rowB - 1) * kScreenCols);
}

}  // namespace

std::optional<TerminalScroll> findScroll(const ScreenCells& shown, const ScreenCells& now, int rows)
{
    rows = std::clamp(rows, 0, kScreenRows);
    // Which row of `shown` each row of `now` equals, as a table of 25 x 25 answers, so
    // that every scroll tried is counted without comparing cells again.
    std::array<std::array<bool, kScreenRows + 1>, kScreenRows + 1> same{};
    int changedInPlace = 0;
    for (int r = 1; r <= rows; ++r) {
        for (int from = r; from <= rows; ++from) same[r][from] = sameRow(now, r, shown, from);
        if (!same[r][r]) ++changedInPlace;
    }
    if (changedInPlace < kLeastRowsSaved) return std::nullopt;

    std::optional<TerminalScroll> best;
    int bestSaved = kLeastRowsSaved - 1;
    for (int bottom = 2; bottom <= rows; ++bottom) {
        // Rows 1..bottom drawn in place, and the rows below that stay where they are.
        int inPlace = 0;
        for (int r = 1; r <= bottom; ++r)
            if (!same[r][r]) ++inPlace;
        for (int lines = 1; lines < bottom; ++lines) {
            int afterScroll = lines;  // the rows that come in are drawn whole
            for (int r = 1; r <= bottom - lines && afterScroll - inPlace < -bestSaved; ++r)
                if (!same[r][r + lines]) ++afterScroll;
            const int saved = inPlace - afterScroll;
            if (saved > bestSaved) {
                bestSaved = saved;
                best = TerminalScroll{bottom, lines};
            }
        }
    }
    return best;
}

}  // namespace hw
