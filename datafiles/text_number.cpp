/*
 * Turns text into numbers and whole numbers into fixed-width text. basicVal looks at the first
 * character that counts: '&' leads towards radixVal, anything else to decimalVal, and both go on
 * from where the shared ValCursor stands. readTextNumber rounds that value with roundHalfEven,
 * while textNumber writes fields held to largestTextNumber. Values out of range end in overflow,
 * which does not return, so code after a check can rely on the range.
 */
#include "datafiles/text_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

#include "platform/failure.h"

namespace hw {

namespace {

[[noreturn]] void overflow()
{
    fail(ErrorCode::Overflow, "taking the value of a number", "");
}

bool isDigit(int c) { return c >= '0' && c <= '9'; }
int toUpper(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

// Walks a text the way VAL reads it: blanks and tabs are not there at all.
class ValCursor {
public:
    explicit ValCursor(std::string_view text) : text_(text) {}

    // The next character that counts, or -1 at the end.
    int peek()
    {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
        // The cast keeps bytes above 127 positive: as a signed char, 0xFF would come out as -1 and
        // pass for the end of the text.
        return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_]) : -1;
    }
    // Call this only after peek has returned a character: peek moves pos_ past the blanks, and
    // without it this could step over a blank instead.
    void take() { ++pos_; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

double radixVal(ValCursor& in, unsigned radix)
{
    std::uint64_t value = 0;
    for (;;) {
        const int c = toUpper(in.peek());
        unsigned digit;
        if (isDigit(c))
            digit = static_cast<unsigned>(c - '0');
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            break;
        if (digit >= radix) break;
        in.take();
        value = value * radix + digit;
        // Checked after each digit, so the value going into the multiplication fits in 32 bits and
        // the 64-bit product cannot wrap.
        if (value > 0xFFFFFFFFu) overflow();
    }
    // Going through the signed type gives the sign: &H8000 becomes -32768, &H10000 stays 65536 and
    // &HFFFFFFFF becomes -1.
    if (value <= 0xFFFFu) return static_cast<std::int16_t>(value);
    return static_cast<std::int32_t>(value);
}

double decimalVal(ValCursor& in)
{
    bool negative = false;
    int c = in.peek();
    if (c == '+' || c == '-') {
        negative = c == '-';
        in.take();
    }
    std::string digits;  // the mantissa's digits, without the point
    std::size_t pointAt = std::string::npos;
    for (;;) {
        c = in.peek();
        if (isDigit(c)) {
            digits.push_back(static_cast<char>(c));
            in.take();
        } else if (c == '.' && pointAt == std::string::npos) {
            pointAt = digits.size();
            in.take();
        } else {
            break;
        }
    }
    const double zero = negative ? -0.0 : 0.0;
    if (digits.empty()) return zero;

    long long exponent = 0;
    c = toUpper(in.peek());
    if (c == 'E' || c == 'D') {
        in.take();
        bool exponentNegative = false;
        c = in.peek();
        if (c == '+' || c == '-') {
            exponentNegative = c == '-';
            in.take();
        }
        // Past a billion the exponent says all there is to say: overflow or zero.
        while (isDigit(c = in.peek())) {
            if (exponent < 1'000'000'000) exponent = exponent * 10 + (c - '0');
            in.take();
        }
        if (exponentNegative) exponent = -exponent;
    }

    // Zeros are settled before the range checks, so "0E999" is 0 and not an overflow.
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return zero;
    // For "0.0125E2" the digits are "00125", pointAt is 1, first is 2 and the exponent 2:
    // magnitude is 1 - 2 + 2 = 1, and 0.125e1 is 1.25.
    const long long integerDigits =
        static_cast<long long>(pointAt == std::string::npos ? digits.size() : pointAt);
    // The value is 0.ddd... times ten to this power.
    const long long magnitude = integerDigits - static_cast<long long>(first) + exponent;
    // A double reaches up to about 0.18e309 and down to about 0.49e-323, so these limits turn away
    // only what is surely out of range; from_chars decides near the edges.
    if (magnitude > 310) overflow();
    if (magnitude < -330) return zero;

    const std::string scientific = "0." + digits.substr(first) + "e" + std::to_string(magnitude);
    double value = 0;
    const auto [end, ec] = std::from_chars(scientific.data(), scientific.data() + scientific.size(), value,
                                           std::chars_format::general);
    (void)end;
    // from_chars gives the same error for too large and too small; the power of ten tells which it
    // was.
    if (ec == std::errc::result_out_of_range) {
        if (magnitude > 0) overflow();
        return zero;
    }
    if (ec != std::errc() || std::isinf(value)) overflow();
    return negative ? -value : value;
}

}  // namespace

double basicVal(std::string_view text)
{
    ValCursor in(text);
    if (in.peek() == '&') {
        in.take();
        const int c = toUpper(in.peek());
        if (c == 'H') {
            in.take();
            return radixVal(in, 16);
        }
        if (c == 'O') {
            in.take();
            return radixVal(in, 8);
        }
        return 0;
    }
    return decimalVal(in);
}

long long roundHalfEven(double value)
{
    // Written as a negated test so that NaN fails too. The upper bound is excluded because 2 to
    // the 63rd is one more than a long long holds.
    if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0)) overflow();
    const double below = std::floor(value);
    const double fraction = value - below;  // exact: below is the integer part of value
    long long result = static_cast<long long>(below);
    // -2.5 has the floor -3 and the fraction 0.5; -3 is odd, so the result goes up to -2.
    if (fraction > 0.5 || (fraction == 0.5 && (result & 1) != 0)) ++result;
    return result;
}

long largestTextNumber(int width)
{
    long largest = 0;
    // The bound stops the loop before a step could overflow: with 64-bit longs, wide fields stay
    // at eighteen nines.
    for (int digit = 1; digit < width && largest <= std::numeric_limits<long>::max() / 10 - 1; ++digit)
        largest = largest * 10 + 9;
    return largest;
}

std::string textNumber(long value, int width)
{
    if (width <= 0) return {};
    // A value with more digits than the field has room for is held at the largest the field
    // can show: cut to the width, 100000 would read back as 10000, a count that never was.
    const long largest = largestTextNumber(width);
    value = std::clamp(value, -largest, largest);
    std::string text = value < 0 ? "-" : " ";
    text += std::to_string(value < 0 ? -value : value);
    text.resize(static_cast<std::size_t>(width), ' ');
    return text;
}

long readTextNumber(std::string_view field)
{
    static_assert(sizeof(long) == sizeof(long long), "text numbers are read into 64-bit longs");
    return static_cast<long>(roundHalfEven(basicVal(field)));
}

}  // namespace hw
