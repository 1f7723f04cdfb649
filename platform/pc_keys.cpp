/*
 * Gives four control characters their key's scan code, and any other character 0.
 */
#include "platform/pc_keys.h"

namespace hw {

std::uint8_t scanForChar(std::uint8_t ch)
{
    switch (ch) {
    case 13: return scan::Enter;
    case 27: return scan::Esc;
    case 8: return scan::Backspace;
    case 9: return scan::Tab;
    default: return 0;
    }
}

}  // namespace hw
