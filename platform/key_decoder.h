// Turns the bytes a terminal sends for its keys into the keys a PC keyboard reports.
//
// Understood: the xterm / VT220 CSI and SS3 forms and the Linux console forms of the
// function and cursor keys, with or without modifiers; Ctrl, Shift and Alt with F1-F10
// give the PC's scan codes for those (Shift 84-93, Ctrl 94-103, Alt 104-113), F11 and
// F12 are 133 and 134, Shift-Tab is scan 15 without a character; CR and LF are Enter,
// DEL and BS are Backspace; UTF-8 characters become their code-page-437 byte (128-255)
// or are dropped. A sequence the decoder does not know is swallowed whole, so
// its bytes never reach the program as keys. A lone ESC is the ESC key once
// kEscTimeoutMs pass without another byte.
//
// Desktop terminals keep some of the sysop's keys for themselves (F10 opens a menu, F5
// reloads, Ctrl-F10 switches desktops), so Alt with a key stands in for them:
//
//   Alt-D        F5        DOS shell
//   Alt-T        F8        twit (send the caller back)
//   Alt-C        F10       chat
//   Alt-A        Ctrl-F10  answer a page
//   Alt-U        Home      status line: user info
//   Alt-K        End       status line: key help
//   Alt-I        PgDn      status line: more user info
//   Alt-+, Alt-= cursor up   caller's time +5 minutes
//   Alt--        cursor down caller's time -5 minutes
//
// Any other Alt+letter (either case) is that Alt key as the PC reports it (character 0,
// the letter's scan code: Alt-Q 16 ... Alt-M 50); Alt with anything else is dropped.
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
    // When tick() next has something to decide, or nothing when no ESC is waiting.
    std::optional<std::int64_t> deadline() const;
    // Gives up waiting: a lone ESC becomes the ESC key, a half-read sequence is dropped.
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
    void finishCsi(char final);
    void finishSs3(char final);
    void alt(std::uint8_t b);
    void emit(PcKey k) { keys_.push_back(k); }
    void emitScan(std::uint8_t scanCode) { keys_.push_back(extendedKey(scanCode)); }

    State state_ = State::Ground;
    std::int64_t escAt_ = 0;
    std::string params_;  // parameter and intermediate bytes of the sequence being read
    bool overlong_ = false;      // more parameter bytes than any key sends: junk, swallowed
    bool dropNextChar_ = false;  // the UTF-8 character being read came with Alt
    Utf8Decoder utf8_;
    std::deque<PcKey> keys_;
};

}  // namespace hw
