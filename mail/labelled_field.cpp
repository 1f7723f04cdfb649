/*
 * Sends a label and then its value to the output, each after its own colour, and pads text without
 * ever shortening it.
 */
#include "mail/labelled_field.h"

#include <algorithm>

#include "doorlayer/colours.h"
#include "doorlayer/output.h"

namespace hw {

void putLabelled(DoorKit& k, const char* label, const std::string& value)
{
    PUTANSI(k, colour::brightYellow);
    PUTSTR(k, label);
    PUTANSI(k, colour::brightGreen);
    PUTSTR(k, value);
}

std::string padded(std::string text, std::size_t width)
{
    text.resize(std::max(text.size(), width), ' ');
    return text;
}

}  // namespace hw
