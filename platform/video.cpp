#include "platform/video.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

#include "platform/video_tail.h"

namespace hw {

namespace {

constexpr bool onScreen(int row, int col)
{
    return row >= 1 && row <= kScreenRows && col >= 1 && col <= kScreenCols;
}

// ANSI colour numbers (black, red, green, yellow, blue, magenta, cyan, white) against
// the PC's (black, blue, green, cyan, red, magenta, brown, light grey).
constexpr int kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

VideoMemory::VideoMemory()
{
    cells_.fill(Cell{});
    for (int r = 0; r < kScreenRows; ++r) rowAt_[static_cast<std::size_t>(r)] = static_cast<std::uint8_t>(r);
}

Cell VideoMemory::cell(int row, int col) const
{
    catchUp();
    return onScreen(row, col) ? cells_[idx(row, col)] : Cell{};
}

void VideoMemory::setCell(int row, int col, Cell c)
{
    catchUp();
    if (!onScreen(row, col)) return;
    Cell& target = cells_[idx(row, col)];
    if (target != c) {
        target = c;
        ++generation_;
    }
}

void VideoMemory::fill(int top, int left, int bottom, int right, Cell c)
{
    catchUp();
    for (int r = std::max(top, 1); r <= std::min(bottom, kScreenRows); ++r)
        for (int col = std::max(left, 1); col <= std::min(right, kScreenCols); ++col)
            cells_[idx(r, col)] = c;
    ++generation_;
}

void VideoMemory::writeRun(int row, int col, std::string_view chars, std::uint8_t attr)
{
    catchUp();
    if (!onScreen(row, col)) return;
    const std::size_t n = std::min(chars.size(), static_cast<std::size_t>(kScreenCols - col + 1));
    Cell* at = &cells_[idx(row, col)];
    const auto* from = reinterpret_cast<const std::uint8_t*>(chars.data());
    std::size_t i = 0;
    // Four cells at a time: the characters spread to every other byte, the attribute
    // between them (in memory order, which the little-endian hosts have).
    const std::uint64_t attrs = 0x0100010001000100ull * attr;
    for (; std::endian::native == std::endian::little && i + 4 <= n; i += 4) {
        const std::uint64_t c = std::uint64_t{from[i]} | std::uint64_t{from[i + 1]} << 16 |
                                std::uint64_t{from[i + 2]} << 32 | std::uint64_t{from[i + 3]} << 48;
        const std::uint64_t four = c | attrs;
        static_assert(sizeof(Cell) == 2 && offsetof(Cell, ch) == 0);
        std::memcpy(static_cast<void*>(at + i), &four, 8);
    }
    for (; i < n; ++i) at[i] = Cell{from[i], attr};
    ++generation_;
}

void VideoMemory::scrollUp(int top, int bottom, Cell blank)
{
    catchUp();
    top = std::max(top, 1);
    bottom = std::min(bottom, kScreenRows);
    if (top > bottom) return;
    // The rows' order changes, not their cells: the top row's cells become the bottom's.
    std::rotate(rowAt_.begin() + (top - 1), rowAt_.begin() + top, rowAt_.begin() + bottom);
    std::fill_n(&cells_[idx(bottom, 1)], kScreenCols, blank);
    ++generation_;
}

void VideoMemory::setCursor(int row, int col)
{
    catchUp();
    row = std::clamp(row, 1, kScreenRows);
    col = std::clamp(col, 1, kScreenCols);
    if (row != row_ || col != col_) {
        row_ = row;
        col_ = col;
        ++generation_;
    }
}

std::string VideoMemory::rowText(int row) const
{
    std::string s;
    for (int c = 1; c <= kScreenCols; ++c) s.push_back(static_cast<char>(cell(row, c).ch));
    return s;
}

Teletype::~Teletype()
{
    // Nobody can draw this text later.
    video_.catchUp();
}

void Teletype::write(std::string_view bytes)
{
    if (tap_) tap_(bytes);
    if (unseen_) return;
    if (waiting_.capacity() < kMostWaiting) waiting_.reserve(kWaitingRoom);
    waiting_.append(bytes);
    if (busy_) return;  // a bell rung while drawing wrote more: the drawing takes it in
    video_.defer(this);
    if (std::memchr(bytes.data(), 7, bytes.size()) != nullptr) video_.catchUp();
    else if (waiting_.size() > kMostWaiting) dropSettled();
}

void Teletype::prepareRoom()
{
    if (unseen_ || waiting_.capacity() >= kMostWaiting) return;
    // Written once through, so that every page is in; what waits stays as it was.
    const std::size_t waiting = waiting_.size();
    waiting_.reserve(kWaitingRoom);
    waiting_.resize(waiting_.capacity());
    waiting_.resize(waiting);
}

// What waits has passed its bound and nobody has looked: the text whose effect its
// last lines settle is let go without being drawn, and only those lines wait on. They
// scroll every row of the window out before anything can look, so the rows the
// dropped text would have drawn are never seen. Text that does not end so is drawn.
void Teletype::dropSettled()
{
    // The looks at the cursor below must not draw what waits. What waits holds no BEL
    // (a write with one is drawn at once), so nothing rung here writes more meanwhile.
    video_.defer(nullptr);
    const std::size_t settled = settle(waiting_);
    waiting_.erase(0, settled);
    video_.defer(this);
    if (settled == 0) video_.catchUp();
}

void Teletype::put(std::uint8_t byte)
{
    video_.catchUp();
    if (!unseen_) step(byte);
}

void Teletype::setUnseen(bool on)
{
    if (on != unseen_) video_.catchUp();
    unseen_ = on;
}

void Teletype::setHoldToWindow(bool on)
{
    video_.catchUp();
    hold_ = on;
}

void Teletype::bringIn()
{
    if (busy_) return;
    busy_ = true;
    while (!waiting_.empty()) {
        drawing_.swap(waiting_);
        waiting_.clear();
        drawSkipping(drawing_);
        drawing_.clear();
    }
    waiting_.swap(drawing_);
    // As every write ends, even an empty one.
    holdToWindow();
    busy_ = false;
}

// The colour sequences of bytes [from, to), where every ESC begins one.
void Teletype::coloursBetween(std::string_view bytes, std::size_t from, std::size_t to)
{
    for (std::size_t at = from; at < to;) {
        const void* esc = std::memchr(bytes.data() + at, 27, to - at);
        if (esc == nullptr) break;
        at = static_cast<std::size_t>(static_cast<const char*>(esc) - bytes.data());
        const std::size_t end = colourSequenceEnd(bytes, at);
        colours(bytes.substr(at + 2, end - 1 - (at + 2)));
        at = end;
    }
}

// How much of the front of `bytes` is settled by what follows it (see video_tail.h):
// its cursor and colours are taken on, and the count of its bytes returned. A sequence
// a write left open is finished first; the scans start between sequences.
std::size_t Teletype::settle(std::string_view bytes)
{
    std::size_t stepped = 0;
    for (; stepped < bytes.size() && esc_ != Esc::None; ++stepped) step(static_cast<std::uint8_t>(bytes[stepped]));
    bytes.remove_prefix(stepped);
    if (bytes.empty()) return stepped;
    holdToWindow();
    const TailStart tail = findTailStart(bytes, video_.cursorRow(), TextWindow{top_, bottom_, hold_});
    if (tail.from == 0) return stepped;
    coloursBetween(bytes, tail.coloursFrom, tail.from);
    video_.setCursor(bottom_, 1);
    return stepped + tail.from;
}

// A long stretch that ends in whole screenfuls of lines is drawn from there (see
// video_tail.h); the rest, stretch by stretch: what the cursor scan can follow, drawn
// from its last point that can still show, then the first piece it could not follow,
// drawn in full.
void Teletype::drawSkipping(std::string_view bytes)
{
    bytes.remove_prefix(settle(bytes));
    while (!bytes.empty()) {
        while (!bytes.empty() && esc_ != Esc::None) {
            step(static_cast<std::uint8_t>(bytes.front()));
            bytes.remove_prefix(1);
        }
        if (bytes.empty()) break;
        holdToWindow();
        const TextSkip skip = findTextSkip(bytes, video_.cursorRow(), video_.cursorCol(), TextWindow{top_, bottom_, hold_});
        if (skip.from > 0) {
            // Every ESC in the stretch begins a colour sequence.
            coloursBetween(bytes, skip.coloursFrom, skip.from);
            video_.setCursor(skip.row, skip.col);
        }
        draw(bytes.substr(skip.from, skip.end - skip.from));
        bytes.remove_prefix(skip.end);
        if (bytes.empty()) break;
        // The piece the scan stopped at: a whole sequence, a run of glyphs, or one byte.
        std::size_t piece = 1;
        if (shownAsGlyph(bytes.front())) piece = glyphRunEnd(bytes.data(), 1, bytes.size());
        else if (bytes.front() == 27 && bytes.size() > 1 && bytes[1] == '[') {
            piece = 2;
            while (piece < bytes.size() && piece - 2 < kMaxParameterBytes && isParameterByte(static_cast<std::uint8_t>(bytes[piece]))) ++piece;
            piece = std::min(piece + 1, bytes.size());
        }
        draw(bytes.substr(0, piece));
        bytes.remove_prefix(piece);
    }
}

void Teletype::setWindow(int top, int bottom)
{
    video_.catchUp();
    top_ = std::clamp(top, 1, kScreenRows);
    bottom_ = std::clamp(bottom, top_, kScreenRows);
}

void Teletype::setAttribute(std::uint8_t a)
{
    video_.catchUp();
    fg_ = kPcToAnsi[a & 7];
    bold_ = (a & 8) != 0;
    bg_ = kPcToAnsi[(a >> 4) & 7];
    blink_ = (a & 0x80) != 0;
    reverse_ = concealed_ = false;
    attr_ = a;
}

void Teletype::recomputeAttribute()
{
    int fore = kAnsiToPc[fg_ & 7];
    int back = kAnsiToPc[bg_ & 7];
    if (reverse_) std::swap(fore, back);
    if (concealed_) fore = back;
    attr_ = static_cast<std::uint8_t>((blink_ ? 0x80 : 0) | (back << 4) | fore | (bold_ ? 8 : 0));
}

// Runs of glyphs go in a row's piece at a time, CR LF and a whole escape sequence in one
// step each, colours without the general sequence's parsing; the rest, and a sequence
// that the next write finishes, byte by byte through step(). The screen comes out
// exactly as step() alone makes it.
void Teletype::draw(std::string_view bytes)
{
    const char* const data = bytes.data();
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const char c = data[i];
        if (esc_ == Esc::None && shownAsGlyph(c)) {
            const std::size_t end = glyphRunEnd(data, i + 1, n);
            printableRun(bytes.substr(i, end - i));
            i = end;
            continue;
        }
        if (esc_ == Esc::None && c == 27 && i + 1 < n && data[i + 1] == '[') {
            std::size_t end = i + 2;
            bool numbersOnly = true;
            while (end < n && end - (i + 2) < kMaxParameterBytes && isParameterByte(static_cast<std::uint8_t>(data[end]))) {
                numbersOnly = numbersOnly && data[end] != '?' && data[end] != '=';
                ++end;
            }
            if (end < n && !isParameterByte(static_cast<std::uint8_t>(data[end]))) {
                holdToWindow();
                const std::string_view params = bytes.substr(i + 2, end - (i + 2));
                if (data[end] == 'm' && numbersOnly) colours(params);
                else runSequence(params, static_cast<std::uint8_t>(data[end]));
                i = end + 1;
                continue;
            }
        }
        if (esc_ == Esc::None && c == '\r' && i + 1 < n && data[i + 1] == '\n') {
            holdToWindow();
            video_.setCursor(video_.cursorRow(), 1);
            lineFeed();
            i += 2;
            continue;
        }
        step(static_cast<std::uint8_t>(c));
        ++i;
    }
    holdToWindow();
}

// SGR made only of numbers and semicolons, as screens send their colours: each number
// as it is read, at most the sixteen the general parsing keeps, then the attribute
// once.
void Teletype::colours(std::string_view params)
{
    int value = 0, count = 0;
    for (const char c : params) {
        if (c == ';') {
            if (count < 16) sgr(value);
            ++count;
            value = 0;
        } else {
            value = std::min(value * 10 + (c - '0'), 9999);
        }
    }
    if (count < 16) sgr(value);
    recomputeAttribute();
}

// What put() does with each of the characters, a row's piece at a time.
void Teletype::printableRun(std::string_view run)
{
    while (!run.empty()) {
        holdToWindow();
        const int row = video_.cursorRow(), col = video_.cursorCol();
        const std::size_t n = std::min(run.size(), static_cast<std::size_t>(kScreenCols - col + 1));
        video_.writeRun(row, col, run.substr(0, n), attr_);
        run.remove_prefix(n);
        const int last = col + static_cast<int>(n) - 1;
        if (last < kScreenCols) {
            video_.setCursor(row, last + 1);
        } else {
            video_.setCursor(row, 1);
            lineFeed();
        }
    }
}

void Teletype::scrollIntoWindow()
{
    video_.scrollUp(top_, bottom_, Cell{' ', 0x07});
    video_.setCursor(bottom_, 1);
}

void Teletype::step(std::uint8_t byte)
{
    holdToWindow();
    if (esc_ != Esc::None) {
        escape(byte);
        return;
    }
    switch (byte) {
    case 27: esc_ = Esc::Escape; return;
    case 13: video_.setCursor(video_.cursorRow(), 1); return;
    case 10: lineFeed(); return;
    case 8:
        if (video_.cursorCol() > 1) video_.setCursor(video_.cursorRow(), video_.cursorCol() - 1);
        return;
    case 7:
        if (bell_) bell_();
        return;
    case 9:
        do printable(' ');
        while ((video_.cursorCol() - 1) % 8 != 0);
        return;
    default: printable(byte); return;
    }
}

void Teletype::printable(std::uint8_t byte)
{
    const int row = video_.cursorRow(), col = video_.cursorCol();
    video_.setCell(row, col, Cell{byte, attr_});
    if (col < kScreenCols) {
        video_.setCursor(row, col + 1);
    } else {
        video_.setCursor(row, 1);
        lineFeed();
    }
}

void Teletype::lineFeed()
{
    // The BIOS moves down until the screen's last row and scrolls only there; a window
    // that ends above it (the door's rows 1-23) is scrolled by the writer before the
    // next character, so text never lands on the rows below the window.
    const int row = video_.cursorRow();
    if (row < kScreenRows)
        video_.setCursor(row + 1, video_.cursorCol());
    else
        video_.scrollUp(top_, bottom_, Cell{' ', 0x07});
}

void Teletype::escape(std::uint8_t byte)
{
    if (esc_ == Esc::Escape) {
        if (byte == '[') {
            esc_ = Esc::Bracket;
            params_.clear();
            return;
        }
        // A lone ESC is shown as its glyph, as the console does.
        esc_ = Esc::None;
        printable(27);
        step(byte);
        return;
    }
    if (isParameterByte(byte)) {
        if (params_.size() < kMaxParameterBytes) params_.push_back(static_cast<char>(byte));
        return;
    }
    esc_ = Esc::None;
    runSequence(params_, byte);
}

void Teletype::runSequence(std::string_view params, std::uint8_t final)
{
    // Split the parameters; an empty one is a default.
    int values[16];
    int count = 0;
    {
        int current = -1;
        for (char c : params) {
            if (c == ';') {
                if (count < 16) values[count++] = current;
                current = -1;
            } else if (c >= '0' && c <= '9') {
                current = (current < 0 ? 0 : current) * 10 + (c - '0');
                if (current > 9999) current = 9999;
            }
        }
        if (count < 16) values[count++] = current;
    }
    auto arg = [&](int i, int dflt) { return i < count && values[i] >= 0 ? values[i] : dflt; };
    const int row = video_.cursorRow(), col = video_.cursorCol();
    auto clampRow = [&](int r) { return std::clamp(r, top_, bottom_); };
    auto clampCol = [](int c) { return std::clamp(c, 1, kScreenCols); };

    switch (final) {
    case 'H':
    case 'f': video_.setCursor(clampRow(top_ - 1 + std::max(arg(0, 1), 1)), clampCol(arg(1, 1))); break;
    case 'A': video_.setCursor(clampRow(row - std::max(arg(0, 1), 1)), col); break;
    case 'B': video_.setCursor(clampRow(row + std::max(arg(0, 1), 1)), col); break;
    case 'C': video_.setCursor(row, clampCol(col + std::max(arg(0, 1), 1))); break;
    case 'D': video_.setCursor(row, clampCol(col - std::max(arg(0, 1), 1))); break;
    case 'J':
        video_.fill(top_, 1, bottom_, kScreenCols, Cell{' ', attr_});
        video_.setCursor(top_, 1);
        break;
    case 'K': video_.fill(row, col, row, kScreenCols, Cell{' ', attr_}); break;
    case 's': savedRow_ = row; savedCol_ = col; break;
    case 'u': video_.setCursor(clampRow(savedRow_), clampCol(savedCol_)); break;
    case 'm':
        for (int i = 0; i < count; ++i) sgr(values[i] < 0 ? 0 : values[i]);
        recomputeAttribute();
        break;
    default: break;  // anything else the console does not know is dropped
    }
}

void Teletype::sgr(int code)
{
    switch (code) {
    case 0: fg_ = 7; bg_ = 0; bold_ = blink_ = reverse_ = concealed_ = false; break;
    case 1: bold_ = true; break;
    case 5: blink_ = true; break;
    case 7: reverse_ = true; break;
    case 8: concealed_ = true; break;
    default:
        if (code >= 30 && code <= 37) fg_ = code - 30;
        else if (code >= 40 && code <= 47) bg_ = code - 40;
        break;
    }
}

}  // namespace hw
