#include "platform/key_decoder.h"

#include <array>
#include <string_view>

namespace hw {

namespace {

constexpr PcKey kEnter{13, scan::Enter};
constexpr PcKey kBackspace{8, scan::Backspace};
constexpr PcKey kTab{9, scan::Tab};
constexpr PcKey kShiftTab{0, scan::Tab};
constexpr std::size_t kMaxParams = 32;

// The PC keyboard's scan code of a letter key, which is what Alt with it reports.
std::uint8_t letterScan(char lower)
{
    constexpr std::string_view rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    constexpr std::uint8_t firstScan[] = {16, 30, 44};
    for (int r = 0; r < 3; ++r) {
        const auto at = rows[r].find(lower);
        if (at != std::string_view::npos) return static_cast<std::uint8_t>(firstScan[r] + at);
    }
    return 0;
}

struct Modifiers {
    bool shift = false, alt = false, ctrl = false;
};

// The xterm modifier parameter is 1 + a bit mask (1 Shift, 2 Alt, 4 Ctrl).
Modifiers modifiersFrom(int param)
{
    const int bits = param > 1 ? param - 1 : 0;
    return {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
}

// The PC's scan code of function key `n` (1..12) with the modifiers held.
std::uint8_t functionScan(int n, Modifiers m)
{
    if (n <= 10) {
        const int base = m.ctrl ? 94 : m.alt ? 104 : m.shift ? 84 : 59;
        return static_cast<std::uint8_t>(base + n - 1);
    }
    const int base = m.ctrl ? 137 : m.alt ? 139 : m.shift ? 135 : 133;
    return static_cast<std::uint8_t>(base + n - 11);
}

// The numbers of a parameter string "1;5": empty fields are -1. False when the string
// holds anything but digits and semicolons (private markers, intermediates), which no
// key sequence we know carries.
bool parseParams(std::string_view text, std::array<int, 4>& out, int& count)
{
    out.fill(-1);
    count = 0;
    int current = -1;
    for (char c : text) {
        if (c == ';') {
            if (count < 4) out[count] = current;
            ++count;
            current = -1;
        } else if (c >= '0' && c <= '9') {
            current = (current < 0 ? 0 : current) * 10 + (c - '0');
            if (current > 9999) current = 9999;
        } else {
            return false;
        }
    }
    if (count < 4) out[count] = current;
    ++count;
    return true;
}

// Cursor keys: the final byte names them in both CSI and SS3 form.
std::optional<std::uint8_t> cursorScan(char final)
{
    switch (final) {
    case 'A': return scan::Up;
    case 'B': return scan::Down;
    case 'C': return scan::Right;
    case 'D': return scan::Left;
    case 'H': return scan::Home;
    case 'F': return scan::End;
    default: return std::nullopt;
    }
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, std::int64_t nowMs)
{
    for (char c : bytes) byte(static_cast<std::uint8_t>(c), nowMs);
}

void KeyDecoder::tick(std::int64_t nowMs)
{
    if (state_ == State::Escape && nowMs - escAt_ >= kEscTimeoutMs) {
        emit(charKey(27));
        state_ = State::Ground;
    }
}

std::optional<std::int64_t> KeyDecoder::deadline() const
{
    if (state_ != State::Escape) return std::nullopt;
    return escAt_ + kEscTimeoutMs;
}

void KeyDecoder::flush()
{
    if (state_ == State::Escape) emit(charKey(27));
    state_ = State::Ground;
    utf8_.reset();
    dropNextChar_ = false;
}

std::optional<PcKey> KeyDecoder::peek() const
{
    if (keys_.empty()) return std::nullopt;
    return keys_.front();
}

std::optional<PcKey> KeyDecoder::next()
{
    if (keys_.empty()) return std::nullopt;
    const PcKey k = keys_.front();
    keys_.pop_front();
    return k;
}

void KeyDecoder::byte(std::uint8_t b, std::int64_t nowMs)
{
    // A byte that comes after the timeout is a key of its own, not the rest of an
    // Alt combination, even when nobody called tick() in between.
    tick(nowMs);
    switch (state_) {
    case State::Ground:
        if (b == 27) {
            utf8_.reset();
            dropNextChar_ = false;
            state_ = State::Escape;
            escAt_ = nowMs;
        } else {
            ground(b);
        }
        return;
    case State::Escape: afterEscape(b, nowMs); return;
    case State::Csi:
    case State::LinuxFn:
    case State::Ss3: sequenceByte(b, nowMs); return;
    }
}

void KeyDecoder::ground(std::uint8_t b)
{
    if (b >= 0x80 || utf8_.pending()) {
        const auto cp = utf8_.feed(b);
        if (!cp) return;
        if (*cp >= 0x80) {
            // Only bytes 128-255: a glyph of a control code (♥ is 3) would act as
            // that control key, which nobody typing it means.
            const auto pc = unicodeToCp437(*cp);
            if (pc && *pc >= 0x80 && !dropNextChar_) emit(charKey(*pc));
            dropNextChar_ = false;
            return;
        }
        b = static_cast<std::uint8_t>(*cp);  // a sequence cut short by an ASCII byte
    }
    dropNextChar_ = false;
    switch (b) {
    case 0: return;  // Ctrl-Space: the PC gives no character for it either
    case 13:
    case 10: emit(kEnter); return;
    case 8:
    case 127: emit(kBackspace); return;
    case 9: emit(kTab); return;
    default: emit(charKey(b)); return;
    }
}

void KeyDecoder::afterEscape(std::uint8_t b, std::int64_t nowMs)
{
    if (b == '[' || b == 'O') {
        state_ = b == '[' ? State::Csi : State::Ss3;
        params_.clear();
        overlong_ = false;
        return;
    }
    if (b == 27) {
        emit(charKey(27));
        escAt_ = nowMs;
        return;
    }
    state_ = State::Ground;
    if (b < 0x20) {
        // ESC then a control key, typed fast: two keys.
        emit(charKey(27));
        ground(b);
    } else if (b < 0x7F) {
        alt(b);
    } else if (b >= 0x80) {
        // Alt with a non-ASCII character: read the character and drop it.
        dropNextChar_ = true;
        ground(b);
    }
    // ESC DEL (Alt-Backspace) is dropped.
}

void KeyDecoder::sequenceByte(std::uint8_t b, std::int64_t nowMs)
{
    if (b == 27) {
        // A new key started before this sequence ended: forget the broken one.
        state_ = State::Escape;
        escAt_ = nowMs;
        return;
    }
    if (b < 0x20 || b >= 0x7F) {
        // Not part of any sequence: the sequence was broken off. The byte is a key.
        state_ = State::Ground;
        ground(b);
        return;
    }
    if (state_ == State::Csi && b == '[' && params_.empty()) {
        state_ = State::LinuxFn;
        return;
    }
    if (state_ != State::LinuxFn && b < 0x40) {
        if (params_.size() < kMaxParams) params_.push_back(static_cast<char>(b));
        else overlong_ = true;
        return;
    }
    const State was = state_;
    state_ = State::Ground;
    const char final = static_cast<char>(b);
    if (overlong_) return;
    if (was == State::LinuxFn) {
        if (final >= 'A' && final <= 'E') emitScan(functionScan(final - 'A' + 1, {}));
        return;
    }
    if (was == State::Csi) finishCsi(final);
    else finishSs3(final);
}

void KeyDecoder::finishCsi(char final)
{
    std::array<int, 4> p;
    int count = 0;
    if (!parseParams(params_, p, count)) return;
    const Modifiers mods = modifiersFrom(count > 1 ? p[1] : 1);

    if (const auto cursor = cursorScan(final)) {
        emitScan(*cursor);
        return;
    }
    switch (final) {
    case 'P':
    case 'Q':
    case 'R':
    case 'S': emitScan(functionScan(final - 'P' + 1, mods)); return;
    case 'Z': emit(kShiftTab); return;
    case '~': break;
    default: return;
    }
    switch (p[0]) {
    case 1:
    case 7: emitScan(scan::Home); return;
    case 2: emitScan(scan::Ins); return;
    case 3: emitScan(scan::Del); return;
    case 4:
    case 8: emitScan(scan::End); return;
    case 5: emitScan(scan::PgUp); return;
    case 6: emitScan(scan::PgDn); return;
    default: break;
    }
    // 11~..15~ are F1-F5, then the numbering skips 16 and 22: 17~..21~ are F6-F10,
    // 23~ and 24~ F11 and F12.
    const int n = p[0];
    if (n >= 11 && n <= 15) emitScan(functionScan(n - 10, mods));
    else if (n >= 17 && n <= 21) emitScan(functionScan(n - 11, mods));
    else if (n == 23 || n == 24) emitScan(functionScan(n - 12, mods));
}

void KeyDecoder::finishSs3(char final)
{
    std::array<int, 4> p;
    int count = 0;
    if (!parseParams(params_, p, count)) return;
    // Some terminals send the modifier alone ("ESC O 5 P"), others as "1;5".
    const Modifiers mods = modifiersFrom(count > 1 ? p[1] : p[0]);

    if (const auto cursor = cursorScan(final)) {
        emitScan(*cursor);
        return;
    }
    if (final >= 'P' && final <= 'S') {
        emitScan(functionScan(final - 'P' + 1, mods));
        return;
    }
    // The numeric keypad in application mode, which a program before us may have left on.
    if (final == 'M') {
        emit(kEnter);
        return;
    }
    constexpr std::string_view keypad = "*+,-./0123456789";  // SS3 j .. SS3 y
    if (final >= 'j' && final <= 'y') emit(charKey(static_cast<std::uint8_t>(keypad[final - 'j'])));
    else if (final == 'X') emit(charKey('='));
}

void KeyDecoder::alt(std::uint8_t b)
{
    const char lower = (b >= 'A' && b <= 'Z') ? static_cast<char>(b - 'A' + 'a') : static_cast<char>(b);
    switch (lower) {
    case 'd': emitScan(scan::F5); return;
    case 't': emitScan(scan::F8); return;
    case 'c': emitScan(scan::F10); return;
    case 'a': emitScan(scan::CtrlF10); return;
    case 'u': emitScan(scan::Home); return;
    case 'k': emitScan(scan::End); return;
    case 'i': emitScan(scan::PgDn); return;
    case '+':
    case '=': emitScan(scan::Up); return;
    case '-': emitScan(scan::Down); return;
    default: break;
    }
    if (const std::uint8_t s = letterScan(lower)) emitScan(s);
}

}  // namespace hw
