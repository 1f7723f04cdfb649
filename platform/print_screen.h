// The BASIC run-time's text statements on the PC's video memory, as the maintenance
// programs use them: LOCATE, COLOR, PRINT (with and without the new line), VIEW PRINT and
// CLS. Unlike the door's ANSI teletype, a new line on the last row of the view scrolls the
// view at once, and a character written in column 80 takes the cursor to the next line.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/video.h"

namespace hw {

// The 16 text colours by the names the PC gives them; 16 added makes a foreground blink.
namespace pc {
inline constexpr int black = 0, blue = 1, green = 2, cyan = 3, red = 4, magenta = 5, brown = 6, lightGrey = 7,
                     darkGrey = 8, brightBlue = 9, brightGreen = 10, brightCyan = 11, brightRed = 12,
                     brightMagenta = 13, yellow = 14, white = 15, blink = 16;
// The attribute byte of a foreground (0-31) on a background (0-7).
constexpr std::uint8_t attribute(int foreground, int background = black)
{
    return static_cast<std::uint8_t>(((foreground & 16) ? 0x80 : 0) | ((background & 7) << 4) | (foreground & 15));
}
}  // namespace pc

class PrintScreen {
public:
    explicit PrintScreen(VideoMemory& video) : video_(video) {}

    // Rows and columns from 1. A place outside the screen is taken to its nearest edge.
    void locate(int row, int col);
    void color(int foreground, int background = pc::black) { attr_ = pc::attribute(foreground, background); }
    std::uint8_t attribute() const { return attr_; }
    // Characters at the cursor in the current colour (every byte its glyph, BEL a beep).
    void print(std::string_view text);
    // PRINT's new line: column 1 of the next row; on the last row of the view the view
    // scrolls up one line instead.
    void newLine();
    void printLine(std::string_view text)
    {
        print(text);
        newLine();
    }
    // VIEW PRINT top TO bottom: the rows that scroll and that CLS clears; the cursor goes
    // to the view's first row.
    void view(int top, int bottom);
    void viewAll() { view(1, kScreenRows); }
    // Clears the view in the current background colour; the cursor to its first row.
    void cls();

    int row() const { return video_.cursorRow(); }
    int col() const { return video_.cursorCol(); }
    int viewTop() const { return top_; }
    int viewBottom() const { return bottom_; }
    VideoMemory& video() { return video_; }

    // Called for every BEL printed.
    void setBell(std::function<void()> bell) { bell_ = std::move(bell); }
    // Called with every text printed and the place it starts at, for a test's transcript.
    void setTap(std::function<void(int row, int col, std::string_view text)> tap) { tap_ = std::move(tap); }

private:
    VideoMemory& video_;
    int top_ = 1, bottom_ = kScreenRows;
    std::uint8_t attr_ = pc::attribute(pc::lightGrey);
    std::function<void()> bell_;
    std::function<void(int, int, std::string_view)> tap_;
};

}  // namespace hw
