/*
 * Interprets terminal output byte by byte and keeps the picture as a grid of cells that tests can
 * search. feed() drives byte(), a state machine that decodes text for print(), passes control
 * characters to control() and collects sequences for runCsi(), which moves the cursor, erases, or
 * calls sgr() and setMode(). They share the cursor, the style in pen_ and pendingWrap_, the wrap
 * held back after a character in the last column. The state outlives a feed() call, so a sequence
 * may arrive in pieces. Rows and columns count from 1.
 */
#include "tests/e2e/vt_screen.h"

#include <algorithm>

namespace hw::e2e {

namespace {

// ANSI colour order (black, red, green, yellow, blue, magenta, cyan, white) to the PC's.
constexpr int kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Turns "5;;12" into {5, -1, 12}, where -1 marks an empty parameter for the caller to give a
// default. Even an empty text yields one element, so runCsi() may read p[0]. The cap at 99999
// keeps a long run of digits from overflowing.
std::vector<int> splitParams(std::string_view text)
{
    std::vector<int> out;
    int current = -1;
    for (char c : text) {
        if (c == ';' || c == ':') {
            out.push_back(current);
            current = -1;
        } else if (c >= '0' && c <= '9') {
            current = std::min((current < 0 ? 0 : current) * 10 + (c - '0'), 99999);
        }
    }
    out.push_back(current);
    return out;
}

}  // namespace

VtScreen::VtScreen(int rows, int cols)
    : rows_(std::max(rows, 1)), cols_(std::max(cols, 1)),
      grid_(static_cast<std::size_t>(rows_ * cols_)), other_(grid_)
{
}

void VtScreen::resize(int rows, int cols)
{
    rows = std::max(rows, 1);
    cols = std::max(cols, 1);
    // Keeps the top left part that both sizes share. It reads the old grid by cols_, so rows_ and
    // cols_ may change only after both grids are refitted.
    auto refit = [&](const Grid& old) {
        Grid g(static_cast<std::size_t>(rows * cols));
        for (int r = 0; r < std::min(rows, rows_); ++r)
            for (int c = 0; c < std::min(cols, cols_); ++c) g[r * cols + c] = old[r * cols_ + c];
        return g;
    };
    grid_ = refit(grid_);
    other_ = refit(other_);
    rows_ = rows;
    cols_ = cols;
    row_ = std::min(row_, rows_);
    col_ = std::min(col_, cols_);
    pendingWrap_ = false;
}

const VtCell& VtScreen::cell(int row, int col) const
{
    // Static, because the caller gets a reference that must outlive the call.
    static const VtCell outside;
    if (row < 1 || row > rows_ || col < 1 || col > cols_) return outside;
    return grid_[(row - 1) * cols_ + (col - 1)];
}

std::string VtScreen::rowText(int row) const
{
    std::string s;
    for (int c = 1; c <= cols_; ++c) appendUtf8(s, cell(row, c).ch);
    return s;
}

std::string VtScreen::text() const
{
    std::string s;
    for (int r = 1; r <= rows_; ++r) {
        s += rowText(r);
        s += '\n';
    }
    return s;
}

std::optional<std::pair<int, int>> VtScreen::find(std::string_view utf8) const
{
    // Search the code points so that the column is a cell, not a byte offset.
    std::vector<char32_t> needle;
    Utf8Decoder d;
    for (char c : utf8)
        if (auto cp = d.feed(static_cast<std::uint8_t>(c))) needle.push_back(*cp);
    // With no code point to look for, the top left cell counts as the match.
    if (needle.empty()) return std::pair{1, 1};
    for (int r = 1; r <= rows_; ++r) {
        // A match has to fit in one row: five code points on 80 columns start at column 76 at the
        // latest.
        for (int c = 1; c + static_cast<int>(needle.size()) - 1 <= cols_; ++c) {
            bool match = true;
            for (std::size_t i = 0; i < needle.size() && match; ++i)
                match = cell(r, c + static_cast<int>(i)).ch == needle[i];
            if (match) return std::pair{r, c};
        }
    }
    return std::nullopt;
}

// Builds blink in bit 7, background in bits 4 to 6 and foreground in bits 0 to 3. Bold red on blue
// (1;31;44) gives foreground 4|8 = 12 and background 1, so 0x1C. Reversed, the intensity bit stays
// with the foreground and the result is 0x49.
std::uint8_t VtScreen::pcAttribute(int row, int col) const
{
    const VtStyle s = style(row, col);
    int fg = 7, bg = 0;
    if (s.fg >= 30 && s.fg <= 37) fg = kAnsiToPc[s.fg - 30] | (s.bold ? 8 : 0);
    else if (s.fg >= 90 && s.fg <= 97) fg = kAnsiToPc[s.fg - 90] | 8;
    else if (s.bold) fg = 15;
    // The background has three bits, so the bright codes 100 to 107 give the same colours as 40 to
    // 47.
    if (s.bg >= 40 && s.bg <= 47) bg = kAnsiToPc[s.bg - 40];
    else if (s.bg >= 100 && s.bg <= 107) bg = kAnsiToPc[s.bg - 100];
    if (s.reverse) {
        const int f = fg;
        fg = bg | (fg & 8);
        bg = f & 7;
    }
    return static_cast<std::uint8_t>((s.blink ? 0x80 : 0) | (bg << 4) | fg);
}

void VtScreen::feed(std::string_view bytes)
{
    for (char c : bytes) byte(static_cast<std::uint8_t>(c));
}

void VtScreen::byte(std::uint8_t b)
{
    switch (state_) {
    case State::Ground:
        // ESC and control characters cut off an unfinished UTF-8 character; without the reset its
        // bytes would run into the text that follows.
        if (b == 0x1b) {
            utf8_.reset();
            state_ = State::Escape;
        } else if (b < 0x20 || b == 0x7f) {
            utf8_.reset();
            control(b);
        } else if (auto cp = utf8_.feed(b)) {
            print(*cp);
        }
        return;
    case State::Escape:
        if (b >= 0x20 && b <= 0x2f) return;  // intermediates, as in ESC ( B
        // Ground is the default outcome; the cases that open a longer sequence set their own state
        // over it.
        state_ = State::Ground;
        switch (b) {
        case '[': state_ = State::Csi; params_.clear(); return;
        case ']':
        case 'P':
        case '_':
        case '^': state_ = State::String; return;
        case '7': savedRow_ = row_; savedCol_ = col_; return;
        case '8': row_ = savedRow_; col_ = savedCol_; pendingWrap_ = false; return;
        case 'D': lineFeed(); return;
        case 'E': col_ = 1; lineFeed(); return;
        // A full reset keeps nothing but the size.
        case 'c': *this = VtScreen(rows_, cols_); return;
        default: return;
        }
    case State::Csi:
        if (b >= 0x40 && b <= 0x7e) {
            state_ = State::Ground;
            runCsi(static_cast<char>(b));
        } else if (b == 0x1b) {
            state_ = State::Escape;
        } else if (b < 0x20) {
            control(b);  // controls inside a sequence act, as on a VT100
        } else if (params_.size() < 64) {
            // Beyond 64 characters the rest is dropped, but the sequence still runs at its final
            // byte.
            params_.push_back(static_cast<char>(b));
        }
        return;
    case State::String:
        if (b == 0x07) state_ = State::Ground;
        else if (b == 0x1b) state_ = State::StringEscape;
        return;
    case State::StringEscape: state_ = b == '\\' ? State::Ground : State::String; return;
    }
}

void VtScreen::control(std::uint8_t b)
{
    switch (b) {
    case '\r': col_ = 1; pendingWrap_ = false; break;
    case '\n':
    case 0x0b:
    case 0x0c: lineFeed(); break;
    case '\b':
        if (col_ > 1) --col_;
        pendingWrap_ = false;
        break;
    case '\t':
        // Tab stops are at 9, 17, 25 and so on: columns 1 and 8 both go to 9, and column 9 goes to
        // 17. Past the last stop the cursor halts at the right edge.
        col_ = std::min(cols_, ((col_ - 1) / 8 + 1) * 8 + 1);
        pendingWrap_ = false;
        break;
    case 0x07: ++bells_; break;
    default: break;
    }
}

void VtScreen::lineFeed()
{
    pendingWrap_ = false;
    // A line feed at the scrolling region's bottom row scrolls the region alone; below
    // it, the cursor goes down to the screen's last row and stays there.
    const int bottom = regionBottom_ > 0 ? std::min(regionBottom_, rows_) : rows_;
    if (row_ != bottom) {
        if (row_ < rows_) ++row_;
        return;
    }
    const int top = std::min(regionTop_, bottom);
    const auto rowStart = [this](int r) { return grid_.begin() + (r - 1) * cols_; };
    // The two steps leave the grid's size unchanged. With a region of rows 2 to 5, erasing row 2
    // moves the rows below it up, and the blank row then goes in as row 5, which puts the rows
    // under the region back in place. rowStart() is called anew because the erase invalidates
    // earlier iterators.
    grid_.erase(rowStart(top), rowStart(top + 1));
    grid_.insert(rowStart(bottom), static_cast<std::size_t>(cols_), VtCell{U' ', pen_});
}

void VtScreen::print(char32_t ch)
{
    // The wrap waits for the next character, so filling the bottom row to its last column does not
    // scroll by itself.
    if (pendingWrap_) {
        col_ = 1;
        lineFeed();
    }
    at(row_, col_) = VtCell{ch, pen_};
    if (col_ < cols_) ++col_;
    else if (autowrap_) pendingWrap_ = true;
}

// Clears in reading order, both ends included: from 3,10 to 5,4 it takes row 3 from column 10, all
// of row 4, and row 5 up to column 4.
void VtScreen::erase(int fromRow, int fromCol, int toRow, int toCol)
{
    // Erased cells take the current background, as xterm does.
    for (int r = fromRow; r <= toRow; ++r)
        for (int c = (r == fromRow ? fromCol : 1); c <= (r == toRow ? toCol : cols_); ++c)
            at(r, c) = VtCell{U' ', VtStyle{39, pen_.bg, false, false, false}};
}

void VtScreen::runCsi(char final)
{
    // Without this, ESC[>4;1m would reach sgr() and turn on bold.
    if (!params_.empty() && (params_[0] == '<' || params_[0] == '=' || params_[0] == '>')) return;
    const bool priv = !params_.empty() && params_[0] == '?';
    const bool intermediate = params_.find_first_of(" !\"#$%&'()*+,-./") != std::string::npos;
    const std::vector<int> p = splitParams(priv ? std::string_view(params_).substr(1) : params_);
    // Zero counts as missing, so ESC[0;5H goes to row 1, column 5.
    auto arg = [&](std::size_t i, int dflt) { return i < p.size() && p[i] > 0 ? p[i] : dflt; };
    if (intermediate) return;  // DECSCUSR and friends: nothing a test looks at
    if (priv) {
        if (final == 'h' || final == 'l')
            for (int mode : p) setMode(mode, final == 'h');
        return;
    }
    const int n = arg(0, 1);
    switch (final) {
    case 'H':
    case 'f':
        row_ = std::clamp(arg(0, 1), 1, rows_);
        col_ = std::clamp(arg(1, 1), 1, cols_);
        break;
    case 'A': row_ = std::max(1, row_ - n); break;
    case 'B': row_ = std::min(rows_, row_ + n); break;
    case 'C': col_ = std::min(cols_, col_ + n); break;
    case 'D': col_ = std::max(1, col_ - n); break;
    case 'G': col_ = std::clamp(n, 1, cols_); break;
    case 'd': row_ = std::clamp(n, 1, rows_); break;
    case 'J':
        // Read directly and not through arg(), since 0 has a meaning of its own here: from the
        // cursor to the end.
        switch (p[0] < 0 ? 0 : p[0]) {
        case 0: erase(row_, col_, rows_, cols_); break;
        case 1: erase(1, 1, row_, col_); break;
        default: erase(1, 1, rows_, cols_); break;
        }
        break;
    case 'K':
        switch (p[0] < 0 ? 0 : p[0]) {
        case 0: erase(row_, col_, row_, cols_); break;
        case 1: erase(row_, 1, row_, col_); break;
        default: erase(row_, 1, row_, cols_); break;
        }
        break;
    case 'm': sgr(p); break;
    case 'r':
        // DECSTBM: a region of two rows at least, or the whole screen; the cursor goes home.
        if (arg(0, 1) < arg(1, rows_) && arg(1, rows_) <= rows_) {
            regionTop_ = arg(0, 1);
            // 0 stands for the screen's last row, whatever that is after a resize. On 25 rows,
            // 3;20 stores 3 and 20, while 3;25 stores 3 and 0.
            regionBottom_ = arg(1, rows_) == rows_ ? 0 : arg(1, rows_);
            row_ = col_ = 1;
        }
        break;
    case 's': savedRow_ = row_; savedCol_ = col_; break;
    case 'u': row_ = savedRow_; col_ = savedCol_; break;
    default: return;
    }
    pendingWrap_ = false;
}

void VtScreen::setMode(int mode, bool on)
{
    switch (mode) {
    case 7: autowrap_ = on; break;
    case 25: cursorVisible_ = on; break;
    case 47:
    case 1047:
    case 1049:
        // A repeated switch must do nothing; a second swap would bring the wrong grid back.
        if (on == alternate_) break;
        if (mode == 1049 && on) {
            savedRow_ = row_;
            savedCol_ = col_;
        }
        // grid_ is the one shown, so the main picture waits in other_ while the alternate screen
        // is on.
        std::swap(grid_, other_);
        alternate_ = on;
        if (on) std::fill(grid_.begin(), grid_.end(), VtCell{});
        if (mode == 1049 && !on) {
            row_ = savedRow_;
            col_ = savedCol_;
        }
        pendingWrap_ = false;
        break;
    default: break;
    }
}

void VtScreen::sgr(const std::vector<int>& params)
{
    // The index also moves inside the loop: for 38;5;196 it steps over 5 and 196, so that the 5 is
    // not taken for blink. The pen keeps its colour then.
    for (std::size_t i = 0; i < params.size(); ++i) {
        // An empty parameter is 0, so ESC[m resets the pen.
        const int code = params[i] < 0 ? 0 : params[i];
        if (code == 0) pen_ = VtStyle{};
        else if (code == 1) pen_.bold = true;
        else if (code == 22) pen_.bold = false;
        else if (code == 5 || code == 6) pen_.blink = true;
        else if (code == 25) pen_.blink = false;
        else if (code == 7) pen_.reverse = true;
        else if (code == 27) pen_.reverse = false;
        else if ((code >= 30 && code <= 37) || code == 39 || (code >= 90 && code <= 97)) pen_.fg = code;
        else if ((code >= 40 && code <= 47) || code == 49 || (code >= 100 && code <= 107)) pen_.bg = code;
        else if (code == 38 || code == 48) {
            // 256-colour and direct colour: skip their arguments.
            if (i + 1 < params.size()) i += params[i + 1] == 5 ? 2 : params[i + 1] == 2 ? 4 : 1;
        }
    }
}

}  // namespace hw::e2e
