// The utility's stored screen pictures and SHOWIMAGE, which draws them.
//
// A picture is kept as the PC program kept it: its width, height and byte length (three
// 16-bit integers, low byte first), then width x height cells of two bytes, row after row:
// the character (code page 437) and its attribute. Each is built once from a readable
// source: its rows as text (UTF-8 with the code page 437 glyphs), and for each row a line
// of letters that the picture's legend turns into colours.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "util/util_context.h"

namespace hw {

struct Picture {
    std::string bytes;
    int width() const;
    int height() const;
};

struct PictureSource {
    int width = 0, height = 0;
    // Missing rows, and the cells past a row's end, are blanks.
    std::vector<std::string_view> rows;
    // A letter per cell. A line shorter than its row goes on in its last letter; a missing
    // line is all the legend's first colour.
    std::vector<std::string_view> colours;
    std::vector<std::pair<char, std::uint8_t>> legend;
};

// Fails (std::logic_error) on a source that does not make a picture: a row too wide, a
// character code page 437 does not have, a colour letter not in the legend.
Picture buildPicture(const PictureSource& source);

// Whether the console can show a whole picture: a text mode of 80 columns (2, 3 or the
// monochrome 7) on a terminal of at least 80 x 25 that someone sees.
bool displayUsable(UtilContext& u);
// Draws the picture with its top-left cell at (row, col). A display that cannot show it
// gets nothing drawn: "Unsupported Video Mode" goes to standard error and the run ends.
void SHOWIMAGE(UtilContext& u, const Picture& picture, int row, int col);
[[noreturn]] void unsupportedVideoMode(UtilContext& u);

// The pictures.
const Picture& titlePicture();
const Picture& mainMenuPicture();
const Picture& messageBaseMenuPicture();
const Picture& headersTemplatePicture();
const Picture& messageTemplatePicture();
const Picture& packHeaderPicture();
const Picture& memberEditorPicture();
// The own answers ("QUEST.DAT Answers") or the match answers ("MATCH.DAT Answers").
const Picture& answersBoxPicture(bool matchAnswers);

}  // namespace hw
