/*
 * Does the message editor's text work without touching the screen: it splits a full line at a
 * blank, reads typed line numbers and ranges, and deletes or edits lines. Line numbers count from
 * 1, so a result of 0 fits no line.
 */
#include "mail/message_lines.h"

#include "datafiles/fields.h"
#include "datafiles/text_number.h"

namespace hw {

namespace {
// Positions are 1-based, as the caller counts them.
bool blankAt(std::string_view s, std::size_t position) { return position <= s.size() && s[position - 1] == ' '; }
constexpr std::size_t kWindowStart = 50;
}  // namespace

WrappedLine wrapFullLine(std::string_view full)
{
    std::size_t b = 0;
    // A blank at 74 is taken first, then one at 75, then the nearest from 73 down to 50. With none
    // the line stays whole and nothing is carried.
    if (blankAt(full, 74)) b = 74;
    else if (blankAt(full, 75)) b = 75;
    else
        for (std::size_t p = 73; p >= kWindowStart && b == 0; --p)
            if (blankAt(full, p)) b = p;
    if (b == 0) return {std::string(full), {}, 0};
    // With blanks at 69 and 70 the break moves to 69: the line keeps one blank and the other is
    // dropped from the carried text.
    if (blankAt(full, b - 1)) --b;
    const std::size_t moved = full.size() > b ? full.size() - b : 0;
    // A line of 75 characters broken at 70 keeps 70, erases 5 and carries 5. A break at the very
    // end moves nothing, yet 1 is erased for the closing blank.
    WrappedLine w{std::string(full.substr(0, b)), std::string(full.substr(b)), moved == 0 ? 1 : static_cast<int>(moved)};
    w.carried.erase(0, w.carried.find_first_not_of(' ') == std::string::npos ? w.carried.size()
                                                                               : w.carried.find_first_not_of(' '));
    return w;
}

int typedLineNumber(std::string_view text)
{
    const double v = basicVal(text);
    // The range is tested before the cast so that the value fits an int; anything outside it gives
    // 0.
    return v > -100000 && v < 100000 ? static_cast<int>(roundHalfEven(v)) : 0;
}

DeleteAnswer readDeleteAnswer(std::string_view answer)
{
    if (answer.size() <= 2) {
        const int n = typedLineNumber(answer);
        return {n, n, false};
    }
    // "3-6" gives 3 and 6. Three or more characters without a dash give the same number twice,
    // still marked as a range.
    const auto dash = answer.find('-');
    const int first = typedLineNumber(answer.substr(0, dash));
    const int last = dash == std::string_view::npos ? first : typedLineNumber(answer.substr(dash + 1));
    return {first, last, true};
}

void deleteLines(std::vector<std::string>& lines, int first, int count)
{
    for (int i = 0; i < count && first >= 1 && first <= static_cast<int>(lines.size()); ++i)
        lines.erase(lines.begin() + (first - 1));
}

std::optional<std::string> editLine(std::string_view line, std::string_view answer)
{
    const auto semicolon = answer.find(';');
    if (semicolon == std::string_view::npos) return std::nullopt;
    const std::string_view old = trimTrailingBlanks(answer.substr(0, semicolon));
    const std::string_view replacement = answer.substr(semicolon + 1);
    // The first match alone is replaced, and case counts. An empty search text matches at position
    // 0, so the new text goes in front of the line.
    const auto at = line.find(old);
    if (at == std::string_view::npos) return std::nullopt;
    std::string edited = std::string(line.substr(0, at)) + std::string(replacement) + std::string(line.substr(at + old.size()));
    if (edited.size() > kMessageLineWidth) edited.resize(kMessageLineWidth);
    return edited;
}

}  // namespace hw
