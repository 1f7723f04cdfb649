// Keys as the PC keyboard BIOS reports them: a character code and a scan code. A key
// without a character (a function or cursor key) has character code 0.
#pragma once

#include <cstdint>

namespace hw {

struct PcKey {
    std::uint8_t ch = 0;
    std::uint8_t scan = 0;
    bool operator==(const PcKey&) const = default;
    // The door's key code: the character, or 256 plus the scan code when there is none.
    int code() const { return ch != 0 ? ch : 256 + scan; }
};

namespace scan {
inline constexpr std::uint8_t F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65,
                              F8 = 66, F9 = 67, F10 = 68;
inline constexpr std::uint8_t CtrlF1 = 94, CtrlF10 = 103;  // Ctrl-F1 .. Ctrl-F10 are 94 .. 103
inline constexpr std::uint8_t Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79,
                              Down = 80, PgDn = 81, Ins = 82, Del = 83;
inline constexpr std::uint8_t Esc = 1, Backspace = 14, Tab = 15, Enter = 28;
}  // namespace scan

// The scan code the keyboard gives a character key (enough for Enter, Esc and friends;
// other characters carry 0, which nothing looks at).
std::uint8_t scanForChar(std::uint8_t ch);
inline PcKey charKey(std::uint8_t ch) { return {ch, scanForChar(ch)}; }
inline PcKey extendedKey(std::uint8_t scanCode) { return {0, scanCode}; }
// The key as Caps Lock makes it: a to z become capitals while it is on. (A terminal does
// not tell Shift from its own Caps Lock, so a capital stays a capital.)
inline PcKey withCapsLock(PcKey k, bool capsLock)
{
    if (capsLock && k.ch >= 'a' && k.ch <= 'z') k.ch = static_cast<std::uint8_t>(k.ch - 'a' + 'A');
    return k;
}

}  // namespace hw
