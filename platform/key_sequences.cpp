#include "platform/key_sequences.h"

#include <algorithm>

namespace hw {

namespace {

// The PC's scan codes of F1 to F12: alone, with Shift, with Ctrl, with Alt.
struct FunctionKey {
    std::uint8_t alone, shift, ctrl, alt;
};
constexpr FunctionKey kFunctionKeys[] = {
    {59, 84, 94, 104},  {60, 85, 95, 105},  {61, 86, 96, 106},  {62, 87, 97, 107},
    {63, 88, 98, 108},  {64, 89, 99, 109},  {65, 90, 100, 110}, {66, 91, 101, 111},
    {67, 92, 102, 112}, {68, 93, 103, 113}, {133, 135, 137, 139}, {134, 136, 138, 140},
};

constexpr KeySequence fn(std::string_view name, std::string_view bytes, int n)
{
    const FunctionKey& k = kFunctionKeys[n - 1];
    return {name, bytes, PcKey{0, k.alone}, HeldKeys{k.shift, k.ctrl, k.alt}};
}
constexpr KeySequence extended(std::string_view name, std::string_view bytes, std::uint8_t scanCode)
{
    return {name, bytes, PcKey{0, scanCode}};
}
constexpr KeySequence character(std::string_view name, std::string_view bytes, std::uint8_t ch,
                                std::uint8_t scanCode = 0)
{
    return {name, bytes, PcKey{ch, scanCode}};
}

constexpr KeySequence kSequences[] = {
    // Function keys: xterm's SS3 and CSI forms, the VT220's numbered forms, the Linux console's.
    fn("F1 (SS3)", "\x1bOP", 1),
    fn("F1 (CSI)", "\x1b[P", 1),
    fn("F1 (VT220)", "\x1b[11~", 1),
    fn("F1 (Linux console)", "\x1b[[A", 1),
    fn("F2 (SS3)", "\x1bOQ", 2),
    fn("F2 (CSI)", "\x1b[Q", 2),
    fn("F2 (VT220)", "\x1b[12~", 2),
    fn("F2 (Linux console)", "\x1b[[B", 2),
    fn("F3 (SS3)", "\x1bOR", 3),
    fn("F3 (CSI)", "\x1b[R", 3),
    fn("F3 (VT220)", "\x1b[13~", 3),
    fn("F3 (Linux console)", "\x1b[[C", 3),
    fn("F4 (SS3)", "\x1bOS", 4),
    fn("F4 (CSI)", "\x1b[S", 4),
    fn("F4 (VT220)", "\x1b[14~", 4),
    fn("F4 (Linux console)", "\x1b[[D", 4),
    fn("F5 (VT220)", "\x1b[15~", 5),
    fn("F5 (Linux console)", "\x1b[[E", 5),
    // The VT220 numbering skips 16 and 22.
    fn("F6", "\x1b[17~", 6),
    fn("F7", "\x1b[18~", 7),
    fn("F8", "\x1b[19~", 8),
    fn("F9", "\x1b[20~", 9),
    fn("F10", "\x1b[21~", 10),
    fn("F11", "\x1b[23~", 11),
    fn("F12", "\x1b[24~", 12),

    // Cursor and editing keys, in normal and application cursor mode.
    extended("Up (CSI)", "\x1b[A", scan::Up),
    extended("Up (SS3)", "\x1bOA", scan::Up),
    extended("Down (CSI)", "\x1b[B", scan::Down),
    extended("Down (SS3)", "\x1bOB", scan::Down),
    extended("Right (CSI)", "\x1b[C", scan::Right),
    extended("Right (SS3)", "\x1bOC", scan::Right),
    extended("Left (CSI)", "\x1b[D", scan::Left),
    extended("Left (SS3)", "\x1bOD", scan::Left),
    extended("Home (CSI)", "\x1b[H", scan::Home),
    extended("Home (SS3)", "\x1bOH", scan::Home),
    extended("Home (VT220)", "\x1b[1~", scan::Home),
    extended("Home (rxvt)", "\x1b[7~", scan::Home),
    extended("End (CSI)", "\x1b[F", scan::End),
    extended("End (SS3)", "\x1bOF", scan::End),
    extended("End (VT220)", "\x1b[4~", scan::End),
    extended("End (rxvt)", "\x1b[8~", scan::End),
    extended("Ins", "\x1b[2~", scan::Ins),
    extended("Del", "\x1b[3~", scan::Del),
    extended("PgUp", "\x1b[5~", scan::PgUp),
    extended("PgDn", "\x1b[6~", scan::PgDn),
    extended("Shift-Tab", "\x1b[Z", scan::Tab),

    // Single bytes that are PC keys with a scan code.
    character("Enter (CR)", "\r", 13, scan::Enter),
    character("Enter (LF)", "\n", 13, scan::Enter),
    character("Backspace (BS)", "\b", 8, scan::Backspace),
    character("Backspace (DEL)", "\x7f", 8, scan::Backspace),
    character("Tab", "\t", 9, scan::Tab),

    // The numeric keypad in application mode, which a program before us may have left on.
    character("keypad Enter", "\x1bOM", 13, scan::Enter),
    character("keypad star", "\x1bOj", '*'),
    character("keypad plus", "\x1bOk", '+'),
    character("keypad comma", "\x1bOl", ','),
    character("keypad minus", "\x1bOm", '-'),
    character("keypad point", "\x1bOn", '.'),
    character("keypad slash", "\x1bOo", '/'),
    character("keypad 0", "\x1bOp", '0'),
    character("keypad 1", "\x1bOq", '1'),
    character("keypad 2", "\x1bOr", '2'),
    character("keypad 3", "\x1bOs", '3'),
    character("keypad 4", "\x1bOt", '4'),
    character("keypad 5", "\x1bOu", '5'),
    character("keypad 6", "\x1bOv", '6'),
    character("keypad 7", "\x1bOw", '7'),
    character("keypad 8", "\x1bOx", '8'),
    character("keypad 9", "\x1bOy", '9'),
    character("keypad equals", "\x1bOX", '='),

    // Alt: the sysop's keys that desktop terminals keep for themselves, then the rest of
    // the letters as the PC's Alt keys (character 0, the letter key's scan code).
    extended("Alt-D stands for F5, the DOS shell", "\x1b" "d", scan::F5),
    extended("Alt-T stands for F8, the twit key", "\x1b" "t", scan::F8),
    extended("Alt-C stands for F10, chat", "\x1b" "c", scan::F10),
    extended("Alt-A stands for Ctrl-F10, answer a page", "\x1b" "a", scan::CtrlF10),
    extended("Alt-U stands for Home, user info", "\x1b" "u", scan::Home),
    extended("Alt-K stands for End, key help", "\x1b" "k", scan::End),
    extended("Alt-I stands for PgDn, more user info", "\x1b" "i", scan::PgDn),
    extended("Alt-plus stands for Up, five minutes more", "\x1b+", scan::Up),
    extended("Alt-equals stands for Up, five minutes more", "\x1b=", scan::Up),
    extended("Alt-minus stands for Down, five minutes less", "\x1b-", scan::Down),
    extended("Alt-Q", "\x1bq", 16),
    extended("Alt-W", "\x1bw", 17),
    extended("Alt-E", "\x1b" "e", 18),
    extended("Alt-R", "\x1br", 19),
    extended("Alt-Y", "\x1by", 21),
    extended("Alt-O", "\x1bo", 24),
    extended("Alt-P", "\x1bp", 25),
    extended("Alt-S", "\x1bs", 31),
    extended("Alt-F", "\x1b" "f", 33),
    extended("Alt-G", "\x1bg", 34),
    extended("Alt-H", "\x1bh", 35),
    extended("Alt-J", "\x1bj", 36),
    extended("Alt-L", "\x1bl", 38),
    extended("Alt-Z", "\x1bz", 44),
    extended("Alt-X", "\x1bx", 45),
    extended("Alt-V", "\x1bv", 47),
    extended("Alt-B", "\x1b" "b", 48),
    extended("Alt-N", "\x1bn", 49),
    extended("Alt-M", "\x1bm", 50),
};

}  // namespace

std::span<const KeySequence> keySequences() { return kSequences; }

// A plain search: the table is short and a key is a few bytes a person typed.
const KeySequence* findKeySequence(std::string_view bytes)
{
    const auto* row = std::find_if(std::begin(kSequences), std::end(kSequences),
                                   [bytes](const KeySequence& s) { return s.bytes == bytes; });
    return row == std::end(kSequences) ? nullptr : row;
}

}  // namespace hw
