// A small terminal for end-to-end tests: it takes what a program writes to its
// terminal and keeps the grid of characters and colours a real terminal would show.
// It knows what the local console's renderer sends (cursor position, SGR, erase,
// cursor visibility, the alternate screen, autowrap, the scrolling region, UTF-8) and the plain controls
// (CR, LF, BS, TAB, BEL); other sequences are read and ignored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/cp437.h"

namespace hw::e2e {

// A cell's colours as SGR numbers.
struct VtStyle {
    int fg = 39;  // 30-37, 90-97, or 39 for the terminal's default
    int bg = 49;  // 40-47, 100-107, or 49
    bool bold = false, blink = false, reverse = false;
    bool operator==(const VtStyle&) const = default;
};

struct VtCell {
    char32_t ch = U' ';
    VtStyle style;
    bool operator==(const VtCell&) const = default;
};

class VtScreen {
public:
    explicit VtScreen(int rows = 25, int cols = 80);

    void feed(std::string_view bytes);
    // A new size, as a terminal window resized: what fits stays.
    void resize(int rows, int cols);

    int rows() const { return rows_; }
    int cols() const { return cols_; }

    // Rows and columns are 1-based. A row's text is its full width in UTF-8.
    std::string rowText(int row) const;
    // All rows, each followed by a newline: for failure messages.
    std::string text() const;
    // Where a UTF-8 text first appears within one row (row, column of its first
    // character), if it does.
    std::optional<std::pair<int, int>> find(std::string_view utf8) const;
    bool contains(std::string_view utf8) const { return find(utf8).has_value(); }

    const VtCell& cell(int row, int col) const;
    VtStyle style(int row, int col) const { return cell(row, col).style; }
    // The PC text attribute the cell's colours stand for; the default colours count as
    // light grey on black, bold as the bright half of the colours.
    std::uint8_t pcAttribute(int row, int col) const;

    int cursorRow() const { return row_; }
    int cursorCol() const { return col_; }
    bool cursorVisible() const { return cursorVisible_; }
    bool alternateScreen() const { return alternate_; }
    bool autowrap() const { return autowrap_; }
    int bells() const { return bells_; }

private:
    using Grid = std::vector<VtCell>;
    enum class State { Ground, Escape, Csi, String, StringEscape };

    VtCell& at(int row, int col) { return grid_[(row - 1) * cols_ + (col - 1)]; }
    void byte(std::uint8_t b);
    void control(std::uint8_t b);
    void print(char32_t ch);
    void lineFeed();
    void erase(int fromRow, int fromCol, int toRow, int toCol);
    void runCsi(char final);
    void sgr(const std::vector<int>& params);
    void setMode(int mode, bool on);

    int rows_, cols_;
    Grid grid_, other_;  // the screen shown and the one switched away from
    int row_ = 1, col_ = 1;
    bool pendingWrap_ = false;
    int savedRow_ = 1, savedCol_ = 1;
    // The scrolling region's rows; a bottom of 0 is the screen's last, whatever its size.
    int regionTop_ = 1, regionBottom_ = 0;
    bool cursorVisible_ = true, alternate_ = false, autowrap_ = true;
    int bells_ = 0;
    VtStyle pen_;
    State state_ = State::Ground;
    std::string params_;
    Utf8Decoder utf8_;
};

}  // namespace hw::e2e
