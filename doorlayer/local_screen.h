// Tools for the sysop's screen only: direct writes into the video memory.
#pragma once

#include <cstdint>
#include <string_view>

namespace hw {

class VideoMemory;

// Writes the characters from (row, col) to the right, each with `attr`.
void VIDWRITE(VideoMemory& v, std::string_view text, int row, int col, std::uint8_t attr);
// Writes the characters at the cursor, moving it right after each, keeping the
// attributes already on the screen.
void BIOSWRITE(VideoMemory& v, std::string_view text);

}  // namespace hw
