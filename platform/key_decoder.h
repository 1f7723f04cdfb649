// Turns the bytes a terminal sends for its keys into the keys a PC keyboard reports.
//
// The sequences it knows, and the PC key of each, are the table in key_sequences.h
// (function and cursor keys in their xterm, VT220 and Linux console forms, with or
// without modifiers; the Alt keys that stand in for the sysop's function keys; Enter,
// Backspace and Tab). Other bytes below 128 are their characters; UTF-8 characters
// become their code-page-437 byte (128-255) or are dropped. A sequence the table does
// not hold is swallowed whole, so its bytes never reach the program as keys; Alt with a
// key the table does not hold is dropped. A lone ESC is the ESC key once kEscTimeoutMs
// pass without another byte; ESC O alone is Alt-O then, and ESC [ alone is dropped.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/cp437.h"
#include "platform/pc_keys.h"

namespace hw {

class KeyDecoder {
public:
    // Long enough for the rest of a sequence to arrive even over a remote login, short
    // enough that the ESC key does not feel late.
    static constexpr std::int64_t kEscTimeoutMs = 40;

    // Bytes read from the terminal at `nowMs` (any steady millisecond count).
    void feed(std::string_view bytes, std::int64_t nowMs);
    // Decides a lone ESC whose time has passed.
    void tick(std::int64_t nowMs);
    // When tick() next has something to decide, or nothing when no ESC is waiting alone.
    std::optional<std::int64_t> deadline() const;
    // Gives up waiting: a lone ESC becomes the ESC key (ESC O Alt-O), a half-read
    // sequence is dropped.
    void flush();

    bool hasKey() const { return !keys_.empty(); }
    std::optional<PcKey> peek() const;
    std::optional<PcKey> next();

private:
    enum class State {
        Ground,
        Escape,    // ESC seen
        Csi,       // ESC [
        LinuxFn,   // ESC [ [ : the Linux console's F1-F5
        Ss3,       // ESC O
    };

    void byte(std::uint8_t b, std::int64_t nowMs);
    void ground(std::uint8_t b);
    void afterEscape(std::uint8_t b, std::int64_t nowMs);
    void sequenceByte(std::uint8_t b, std::int64_t nowMs);
    void finishSequence(State was, char final);
    bool waitingAlone() const;
    void decideWaiting();
    void alt(std::uint8_t b);
    void emit(PcKey k) { keys_.push_back(k); }

    State state_ = State::Ground;
    std::int64_t escAt_ = 0;  // when the ESC came, or the bracket or O after it
    std::string params_;  // parameter and intermediate bytes of the sequence being read
    bool overlong_ = false;      // more parameter bytes than any key sends: junk, swallowed
    bool dropNextChar_ = false;  // the UTF-8 character being read came with Alt
    Utf8Decoder utf8_;
    std::deque<PcKey> keys_;
};

}  // namespace hw
