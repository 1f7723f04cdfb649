// The bytes a terminal sends for a key, and the key a PC keyboard reports for it: one
// table that the key decoder matches against and its tests check row by row.
//
// A row holds the bytes a key sends alone. The CSI and SS3 rows also come with xterm's
// modifier parameter, 1 + a bit mask (1 Shift, 2 Alt, 4 Ctrl): "ESC [ 1 ; 5 P",
// "ESC [ 15 ; 5 ~", and "ESC O 1 ; 5 P" or "ESC O 5 P" from some terminals. The decoder
// takes the parameter off, finds the row and gives the held key where the PC has one
// (the function keys: Shift-F1 is scan 84, Ctrl-F1 94, Alt-F1 104; Ctrl wins over Alt,
// Alt over Shift). Other keys are the same key whatever is held.
//
// Desktop terminals keep some of the sysop's keys for themselves (F10 opens a menu, F5
// reloads, Ctrl-F10 switches desktops), so Alt with a letter stands in for those
// (Alt-D for F5 and so on, see the rows); every other Alt+letter is that Alt key as the
// PC reports it. Alt with a capital is Alt with the letter.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/pc_keys.h"

namespace hw {

// The PC's scan codes of a key held with Shift, Ctrl or Alt; 0 when the PC reports the
// key the same whatever is held.
struct HeldKeys {
    std::uint8_t shift = 0, ctrl = 0, alt = 0;
};

struct KeySequence {
    std::string_view name;
    std::string_view bytes;
    PcKey key;
    HeldKeys held{};
};

std::span<const KeySequence> keySequences();

// The row whose bytes these are, if any.
const KeySequence* findKeySequence(std::string_view bytes);

}  // namespace hw
