#include "platform/terminal_scroll.h"

#include <algorithm>
#include <cstdint>

namespace hw {

namespace {

// Below this many rows saved, the scroll's own sequences cost more than they save.
constexpr int kLeastRowsSaved = 2;

std::uint64_t rowHash(const ScreenCells& cells, int row)
{
    std::uint64_t h = 14695981039346656037u;
    for (int c = 0; c < kScreenCols; ++c) {
        const Cell cell = cells[static_cast<std::size_t>((row - 1) * kScreenCols + c)];
        h = (h ^ (static_cast<std::uint64_t>(cell.ch) << 8 | cell.attr)) * 1099511628211u;
    }
    return h;
}

bool sameRow(const ScreenCells& a, int rowA, const ScreenCells& b, int rowB)
{
    return std::equal(a.begin() + (rowA - 1) * kScreenCols, a.begin() + rowA * kScreenCols,
                      b.begin() + (rowB - 1) * kScreenCols);
}

// Each row of both pictures named by a number that equal rows share, so that every
// scroll tried is counted without comparing cells again. A picture of blank rows has
// many rows alike: each is compared in full with the first of its hash alone.
struct RowNames {
    std::array<int, kScreenRows + 1> shown{}, now{};
};

RowNames nameRows(const ScreenCells& shown, const ScreenCells& now, int rows)
{
    struct Seen {
        std::uint64_t hash;
        const ScreenCells* cells;
        int row;
    };
    std::array<Seen, 2 * kScreenRows> seen{};
    int kinds = 0;
    const auto name = [&](const ScreenCells& cells, int row) {
        const std::uint64_t h = rowHash(cells, row);
        for (int k = 0; k < kinds; ++k)
            if (seen[k].hash == h && sameRow(*seen[k].cells, seen[k].row, cells, row)) return k;
        seen[kinds] = Seen{h, &cells, row};
        return kinds++;
    };
    RowNames names;
    for (int r = 1; r <= rows; ++r) names.shown[r] = name(shown, r);
    for (int r = 1; r <= rows; ++r) names.now[r] = name(now, r);
    return names;
}

}  // namespace

std::optional<TerminalScroll> findScroll(const ScreenCells& shown, const ScreenCells& now, int rows)
{
    rows = std::clamp(rows, 0, kScreenRows);
    int changedInPlace = 0;
    for (int r = 1; r <= rows; ++r)
        if (!sameRow(now, r, shown, r)) ++changedInPlace;
    if (changedInPlace < kLeastRowsSaved) return std::nullopt;
    const RowNames names = nameRows(shown, now, rows);
    const auto same = [&names](int r, int from) { return names.now[r] == names.shown[from]; };

    std::optional<TerminalScroll> best;
    int bestSaved = kLeastRowsSaved - 1;
    for (int bottom = 2; bottom <= rows; ++bottom) {
        // Rows 1..bottom drawn in place, and the rows below that stay where they are.
        int inPlace = 0;
        for (int r = 1; r <= bottom; ++r)
            if (!same(r, r)) ++inPlace;
        for (int lines = 1; lines < bottom; ++lines) {
            int afterScroll = lines;  // the rows that come in are drawn whole
            for (int r = 1; r <= bottom - lines && afterScroll - inPlace < -bestSaved; ++r)
                if (!same(r, r + lines)) ++afterScroll;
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
