// Tools for the sysop's screen only: direct writes into the video memory, saving and
// restoring a rectangle of it, and framed windows. None of it reaches the caller.
//
// Rows and columns are 1-based. Like the PC's text memory, the screen is one run of
// 80 x 25 cells: a write that runs past column 80 goes on at the start of the next row,
// and cells before the first or after the last are not on the screen (nothing is
// written there; saved, they read as blanks).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace hw {

class VideoMemory;

// A saved rectangle: row after row, each cell as two bytes, its character and then its
// attribute.
using ScreenArea = std::vector<std::uint8_t>;

// Writes the characters from (row, col) to the right, each with `attr`.
void VIDWRITE(VideoMemory& v, std::string_view text, int row, int col, std::uint8_t attr);
// Writes the characters at the cursor, moving it right after each, keeping the
// attributes already on the screen.
void BIOSWRITE(VideoMemory& v, std::string_view text);

// Copies the rectangle into `buffer` (sized to fit); the result is 0.
int SAVEAREA(const VideoMemory& v, int top, int left, int bottom, int right, ScreenArea& buffer);
// Copies the buffer back into the rectangle; a buffer shorter than the rectangle fills
// only the cells it holds. The result is 0.
int RESTAREA(VideoMemory& v, int top, int left, int bottom, int right, const ScreenArea& buffer);

// Frame styles: 0 blanks, 1 single, 2 double, 3 double sides with single top and
// bottom, 4 single sides with double top and bottom; anything else counts as 0.
//
// Draws a frame around top..bottom x left..right, its inside blank, in `foreground` on
// `background`; with `explode` set it grows from the middle to the full size. A title
// that fits is shown in square brackets, centred in the top line. With `shadow` set,
// the two columns left of the frame and the row below it turn light grey on black;
// where that column is off the screen there is no shadow and `shadow` comes back 0.
// `explode` comes back 0; the result is 0.
int MAKEWIND(VideoMemory& v, int top, int left, int bottom, int right, int style, int foreground,
             int background, int& explode, int& shadow, std::string_view title);

}  // namespace hw
