// What the message editor does to the lines of a message, apart from the screen: the
// word wrap of a full line, the delete dialogue's answer, the edit's search and replace.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hw {

inline constexpr std::size_t kMessageLineWidth = 75;

// A line that has reached 75 characters, broken at a blank: the line keeps everything up
// to that blank (and the blank), the rest starts the next line without leading blanks.
// `erase` is how many characters leave the screen line (1 when nothing moves but the
// break is on the last character, as the editor always did; 0 when there is no blank
// in the window of columns 50 to 75 and the line breaks after its 75th character).
struct WrappedLine {
    std::string line;
    std::string carried;
    int erase = 0;
};
WrappedLine wrapFullLine(std::string_view full);

// The delete dialogue's answer: "4" one line, "3-6" (or any answer of three characters
// or more) a range; an answer that is not a number reads 0.
struct DeleteAnswer {
    int first = 0, last = 0;
    bool range = false;
};
DeleteAnswer readDeleteAnswer(std::string_view answer);

// Lines first..first+count-1 (1-based) taken out, the later ones moving up.
void deleteLines(std::vector<std::string>& lines, int first, int count);

// The edit dialogue's "old;new" on a line: the first match of the old text (its trailing
// blanks removed; empty matches at the start) replaced by the new, cut to 75 characters.
// Nothing without a ";" or when the old text is not in the line.
std::optional<std::string> editLine(std::string_view line, std::string_view answer);

// A number as the caller types it: VAL of the text, rounded; 0 when it is none.
int typedLineNumber(std::string_view text);

}  // namespace hw
