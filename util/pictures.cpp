/*
 * Turns readable picture sources into packed strings of cells and copies those into video memory.
 * buildPicture writes three header words and then the cells; width and height read the first two
 * words back, and SHOWIMAGE skips the header by kHeaderBytes, so a change of layout must reach all
 * of them. A faulty source throws, while an unfit display ends the run before a cell is drawn.
 */
#include "util/pictures.h"

#include <stdexcept>

#include "platform/cp437.h"
#include "platform/video.h"
#include "util/util_screen.h"

namespace hw {

namespace {

constexpr std::size_t kHeaderBytes = 6;

// Both at and at + 1 must lie inside bytes, so a Picture that did not come from buildPicture,
// being empty, has no size to read.
int getWord(const std::string& bytes, std::size_t at)
{
    // Without the casts a byte of 128 or more would turn negative where char is signed. Bytes 96
    // and 14 give 96 + 14 * 256 = 3680.
    return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}

void putWord(std::string& bytes, int value)
{
    bytes.push_back(static_cast<char>(value & 0xff));
    bytes.push_back(static_cast<char>((value >> 8) & 0xff));
}

// A row of the source as code page 437 bytes.
std::string rowBytes(std::string_view utf8)
{
    std::string out;
    Utf8Decoder decoder;
    for (char c : utf8) {
        const auto cp = decoder.feed(static_cast<std::uint8_t>(c));
        // A box-drawing glyph takes three UTF-8 bytes; the decoder yields nothing until the last,
        // so it still fills one cell.
        if (!cp) continue;
        const auto byte = unicodeToCp437(*cp);
        if (!byte) throw std::logic_error("a picture row holds a character code page 437 lacks: " + std::string(utf8));
        out.push_back(static_cast<char>(*byte));
    }
    return out;
}

std::uint8_t colourOf(const PictureSource& s, char letter)
{
    for (const auto& [l, attr] : s.legend)
        if (l == letter) return attr;
    throw std::logic_error(std::string("a picture colour letter not in its legend: ") + letter);
}

}  // namespace

int Picture::width() const { return getWord(bytes, 0); }
int Picture::height() const { return getWord(bytes, 2); }

Picture buildPicture(const PictureSource& s)
{
    if (s.legend.empty() || s.rows.size() > static_cast<std::size_t>(s.height))
        throw std::logic_error("a picture source without a legend or with too many rows");
    Picture p;
    putWord(p.bytes, s.width);
    putWord(p.bytes, s.height);
    // putWord keeps 16 bits, ample for a full 80 x 25 screen at 4000 bytes.
    putWord(p.bytes, s.width * s.height * 2);
    for (int r = 0; r < s.height; ++r) {
        const auto index = static_cast<std::size_t>(r);
        const std::string text = index < s.rows.size() ? rowBytes(s.rows[index]) : std::string();
        if (text.size() > static_cast<std::size_t>(s.width))
            throw std::logic_error("a picture row wider than its picture: " + std::string(s.rows[index]));
        const std::string_view colours = index < s.colours.size() ? s.colours[index] : std::string_view();
        for (int c = 0; c < s.width; ++c) {
            const auto at = static_cast<std::size_t>(c);
            const char ch = at < text.size() ? text[at] : ' ';
            // Past the line's end the index stays on its last letter: a line "s" gives index 0 for
            // all 80 cells.
            const char letter = colours.empty() ? s.legend.front().first
                                                : colours[std::min(at, colours.size() - 1)];
            p.bytes.push_back(ch);
            p.bytes.push_back(static_cast<char>(colourOf(s, letter)));
        }
    }
    return p;
}

bool displayUsable(UtilContext& u)
{
    Console& c = u.os.console;
    // A terminal resized since the last look says so at the next refresh.
    c.refresh();
    const int mode = c.video().mode();
    const bool textMode = mode == 2 || mode == 3 || mode == 7;
    return textMode && !c.headless() && c.terminalRows() >= kScreenRows && c.terminalCols() >= kScreenCols;
}

void unsupportedVideoMode(UtilContext& u)
{
    Console& c = u.os.console;
    std::string why;
    if (c.headless()) why = "no terminal to draw on";
    else if (c.terminalRows() < kScreenRows || c.terminalCols() < kScreenCols)
        why = "the terminal shows " + std::to_string(c.terminalCols()) + " x " + std::to_string(c.terminalRows()) +
              ", the utility needs 80 x 25";
    else why = "video mode " + std::to_string(c.video().mode()) + " is not an 80-column text mode";
    u.report = "HW-UTIL: Unsupported Video Mode (" + why + ")";
    endUtility(UtilExit::VideoMode);
}

void SHOWIMAGE(UtilContext& u, const Picture& picture, int row, int col)
{
    // Comes before the first setCell, and unsupportedVideoMode does not return, so no picture is
    // left half drawn on an unfit display.
    if (!displayUsable(u)) unsupportedVideoMode(u);
    VideoMemory& v = u.os.console.video();
    const int w = picture.width(), h = picture.height();
    std::size_t at = kHeaderBytes;
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c, at += 2) {
            v.setCell(row + r, col + c,
                      Cell{static_cast<std::uint8_t>(picture.bytes[at]), static_cast<std::uint8_t>(picture.bytes[at + 1])});
        }
    }
}

}  // namespace hw
