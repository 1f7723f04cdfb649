// Numbers as the data files write them in text: the counters of the USERS.DAT header,
// of MATCH.DAT record 1 and the profile-read counter are decimal text, and every reader
// takes them the way the old BASIC's VAL did, so that files written by any of the
// programs over the years read the same.
#pragma once

#include <string>
#include <string_view>

namespace hw {

// The value VAL gives a text: blanks and tabs are skipped wherever they stand; then an
// optional sign, digits with at most one decimal point, and an exponent (E or D, an
// optional sign, digits). The number ends at the first character that cannot continue
// it; a text with nothing numeric is 0. "&H" and "&O" start hexadecimal and octal
// constants, which like the run-time's are 16-bit integers when they fit (&HFFFF is -1)
// and 32-bit ones otherwise. A value beyond what a double holds fails with Overflow, as
// VAL did; one too small for a double is 0.
double basicVal(std::string_view text);

// The run-time's rounding to a whole number: halves go to the even neighbour (2.5 is 2,
// 3.5 is 4). A value outside 64 bits fails with Overflow.
long long roundHalfEven(double value);

// The largest value a text number field of this width can show (99999 for 6).
long largestTextNumber(int width);

// A whole number as a text number field: a blank (a minus for a negative value) in the
// place of the sign, the digits, blanks up to the width.
std::string textNumber(long value, int width);

// The value of a text number field: VAL of the field, rounded. Blanks are skipped and any
// other character ends the number, so a field of blanks or of zero bytes reads 0.
long readTextNumber(std::string_view field);

}  // namespace hw
