/*
 * Turns the text of a drop-file line into a 16- or 32-bit integer, in two ways that part only when
 * the value is out of range. Both parse with basicVal, test the range on the double, and round
 * only then. fieldNumber fails with Overflow, while shownNumber clamps to the nearest limit and
 * tells the sysop.
 */
#include "doorlayer/drop_numbers.h"

#include <cmath>
#include <limits>
#include <string>

#include "datafiles/text_number.h"
#include "doorlayer/sysop_notes.h"
#include "doorlayer/utilities.h"
#include "platform/failure.h"

namespace hw {

template <typename Int>
Int fieldNumber(std::string_view text, int line, std::string_view fileName)
{
    const double v = basicVal(text);
    const auto overflow = [&] { fail(ErrorCode::Overflow, "reading line " + std::to_string(line) + " of", std::string(fileName)); };
    // Tested before rounding, since a huge or non-finite double has no long long value.
    if (!std::isfinite(v) || v < static_cast<double>(std::numeric_limits<Int>::min()) - 0.5 ||
        v > static_cast<double>(std::numeric_limits<Int>::max()) + 0.5)
        overflow();
    const long long r = roundHalfEven(v);
    // The half allowed above lets 32767.5 through for int16_t; it rounds to the even 32768 and is
    // caught here, while -32768.5 rounds to -32768 and fits.
    if (r < std::numeric_limits<Int>::min() || r > std::numeric_limits<Int>::max()) overflow();
    return static_cast<Int>(r);
}

template <typename Int>
Int shownNumber(DoorKit& k, std::string_view text, int line, std::string_view fileName, std::string_view what)
{
    constexpr auto low = static_cast<long long>(std::numeric_limits<Int>::min());
    constexpr auto high = static_cast<long long>(std::numeric_limits<Int>::max());
    double v = 0;
    try {
        v = basicVal(text);
    } catch (const Failure&) {
        // Beyond what a double holds: its sign is the first thing on the line.
        const auto first = text.find_first_not_of(" \t");
        v = first != std::string_view::npos && text[first] == '-' ? -HUGE_VAL : HUGE_VAL;
    }
    long long r = 0;
    // Out of range, r is put one past the limit: 40000 for int16_t becomes 32768 and is shown as
    // 32767.
    if (v >= static_cast<double>(low) - 0.5 && v <= static_cast<double>(high) + 0.5) r = roundHalfEven(v);
    else r = v < 0 ? low - 1 : high + 1;
    if (r >= low && r <= high) return static_cast<Int>(r);
    const long long shown = r < low ? low : high;
    tellSysop(k, std::string(fileName) + " line " + std::to_string(line) + " (" + std::string(what) + ") is " +
                     TRIMSTR(text) + ", beyond what the field holds: shown as " + std::to_string(shown));
    return static_cast<Int>(shown);
}

template std::int16_t fieldNumber<std::int16_t>(std::string_view, int, std::string_view);
template std::int32_t fieldNumber<std::int32_t>(std::string_view, int, std::string_view);
template std::int16_t shownNumber<std::int16_t>(DoorKit&, std::string_view, int, std::string_view, std::string_view);
template std::int32_t shownNumber<std::int32_t>(DoorKit&, std::string_view, int, std::string_view, std::string_view);

}  // namespace hw
