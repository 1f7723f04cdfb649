// The mail and profile screens show their fields as a yellow label and a green value.
#pragma once

#include <string>

namespace hw {

struct DoorKit;

void putLabelled(DoorKit& k, const char* label, const std::string& value);

// The text with blanks added up to the width (a longer text stays whole).
std::string padded(std::string text, std::size_t width);

}  // namespace hw
