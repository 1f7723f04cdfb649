#include "platform/key_decoder.h"

#include <array>
#include <string>
#include <string_view>

#include "platform/key_sequences.h"

namespace hw {

namespace {

constexpr std::size_t kMaxParams = 32;

struct Modifiers {
    bool shift = false, alt = false, ctrl = false;
};

// The xterm modifier parameter is 1 + a bit mask (1 Shift, 2 Alt, 4 Ctrl).
Modifiers modifiersFrom(int param)
{
    const int bits = param > 1 ? param - 1 : 0;
    return {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
}

// The key of a row with the modifiers held: Ctrl wins over Alt, Alt over Shift, as the
// PC has one code for each function key and modifier.
PcKey heldKey(const KeySequence& row, Modifiers m)
{
    const std::uint8_t held = m.ctrl ? row.held.ctrl : m.alt ? row.held.alt : m.shift ? row.held.shift : 0;
    return held != 0 ? PcKey{0, held} : row.key;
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

}  // namespace

void KeyDecoder::feed(std::string_view bytes, std::int64_t nowMs)
{
    for (char c : bytes) byte(static_cast<std::uint8_t>(c), nowMs);
}

void KeyDecoder::tick(std::int64_t nowMs)
{
    if (deadline() && nowMs - escAt_ >= kEscTimeoutMs) decideWaiting();
}

// A lone ESC, or ESC with a bracket or an O and nothing after them: the terminal sends
// a key's sequence at once, so what stops there was typed as it stands.
bool KeyDecoder::waitingAlone() const
{
    return state_ == State::Escape || ((state_ == State::Csi || state_ == State::Ss3) && params_.empty());
}

std::optional<std::int64_t> KeyDecoder::deadline() const
{
    if (!waitingAlone()) return std::nullopt;
    return escAt_ + kEscTimeoutMs;
}

void KeyDecoder::decideWaiting()
{
    if (state_ == State::Escape) emit(charKey(27));
    else if (state_ == State::Ss3) alt('O');  // Alt-Shift-O
    // ESC [ alone is Alt with a bracket, which is dropped like Alt with any sign.
    state_ = State::Ground;
}

void KeyDecoder::flush()
{
    if (waitingAlone()) decideWaiting();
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
    if (b == 0) return;  // Ctrl-Space: the PC gives no character for it either
    if (b < 0x20 || b == 0x7F) {
        const char control = static_cast<char>(b);
        if (const KeySequence* row = findKeySequence({&control, 1})) {
            emit(row->key);
            return;
        }
    }
    emit(charKey(b));
}

void KeyDecoder::afterEscape(std::uint8_t b, std::int64_t nowMs)
{
    if (b == '[' || b == 'O') {
        state_ = b == '[' ? State::Csi : State::Ss3;
        params_.clear();
        overlong_ = false;
        escAt_ = nowMs;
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
    if (!overlong_) finishSequence(was, static_cast<char>(b));
}

// Takes the modifier parameter off and looks the key's plain form up in the table.
void KeyDecoder::finishSequence(State was, char final)
{
    std::array<int, 4> p;
    int count = 0;
    if (!parseParams(params_, p, count)) return;
    std::string plain;
    int modifier = 1;
    switch (was) {
    case State::LinuxFn: plain = std::string("\x1b[[") + final; break;
    case State::Ss3:
        // Some terminals send the modifier alone ("ESC O 5 P"), others as "1;5".
        modifier = count > 1 ? p[1] : p[0];
        plain = std::string("\x1bO") + final;
        break;
    case State::Csi:
        modifier = count > 1 ? p[1] : 1;
        if (final != '~') plain = std::string("\x1b[") + final;
        else if (p[0] >= 0) plain = "\x1b[" + std::to_string(p[0]) + "~";
        else return;
        break;
    default: return;
    }
    if (const KeySequence* row = findKeySequence(plain)) emit(heldKey(*row, modifiersFrom(modifier)));
}

void KeyDecoder::alt(std::uint8_t b)
{
    const char lower = (b >= 'A' && b <= 'Z') ? static_cast<char>(b - 'A' + 'a') : static_cast<char>(b);
    const char sequence[] = {'\x1b', lower};
    if (const KeySequence* row = findKeySequence({sequence, 2})) emit(row->key);
}

}  // namespace hw
