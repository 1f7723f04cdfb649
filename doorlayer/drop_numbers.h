// The numbers of a drop file as the door keeps them: decimal text read as the run-time
// read it (blanks ignored, the first character that cannot go on ends the number, no
// number at all is 0), rounded to a whole number.
#pragma once

#include <cstdint>
#include <string_view>

namespace hw {

struct DoorKit;

// A number the door works with: one that does not fit its field ends the call with
// "Overflow" (error 6) naming the line of the file.
template <typename Int>
Int fieldNumber(std::string_view text, int line, std::string_view fileName);

// A number the door only shows (the status lines): one that does not fit its field is
// shown as the nearest value the field holds, and the sysop is told, so that a BBS that
// writes a level of 40000 can still run the door. `what` names it for the sysop.
template <typename Int>
Int shownNumber(DoorKit& k, std::string_view text, int line, std::string_view fileName, std::string_view what);

extern template std::int16_t fieldNumber<std::int16_t>(std::string_view, int, std::string_view);
extern template std::int32_t fieldNumber<std::int32_t>(std::string_view, int, std::string_view);
extern template std::int16_t shownNumber<std::int16_t>(DoorKit&, std::string_view, int, std::string_view,
                                                       std::string_view);
extern template std::int32_t shownNumber<std::int32_t>(DoorKit&, std::string_view, int, std::string_view,
                                                       std::string_view);

}  // namespace hw
