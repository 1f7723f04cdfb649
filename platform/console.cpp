/*
 * Writes one line for the sysop to standard error and flushes it.
 */
#include "platform/console.h"

#include <cstdio>
#include <string>

namespace hw {

void Console::tellSysop(std::string_view line)
{
    const std::string text = std::string(line) + "\n";
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}

}  // namespace hw
