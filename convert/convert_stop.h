// How a conversion ends when it cannot go on: a [[noreturn]] stop that unwinds to
// runConvert with the exit code and the message for the sysop. Every stop comes before
// the first old file is replaced, so the message can say that nothing was changed.
#pragma once

#include <string>

namespace hw {

enum class ConvertExit : int {
    Done = 0,       // the files are converted ("DONE!")
    Refused = 1,    // the old files are not what can be converted: missing, damaged, converted already
    Usage = 2,      // an argument the program does not take
    FileError = 3,  // a file operation failed (a full disk, a file that may not be written)
    InUse = 4,      // a door or the utility has the files open
};

struct ConvertStop {
    ConvertExit code;
    std::string message;
};

[[noreturn]] inline void refuseConversion(std::string message)
{
    throw ConvertStop{ConvertExit::Refused, std::move(message)};
}

}  // namespace hw
