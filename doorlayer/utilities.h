#pragma once

#include <string>
#include <string_view>

namespace hw {

struct DoorKit;

// Trailing blanks removed; a final NUL counts as a blank.
std::string TRIMSTR(std::string_view text);
// Returns once that many seconds of the door's clock have passed; keys are not read.
void WAIT(DoorKit& k, int seconds);
// 0 when the file can be opened for reading, 1 when it cannot.
int ACCESS(std::string_view fileName);

}  // namespace hw
