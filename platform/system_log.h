// The system's log (syslog), for a program's one line about what it did.
#pragma once

#include <string_view>

namespace hw {

enum class LogLevel { Info, Notice, Error };

// Sends one line to syslog under the program's name, with its process id, in the user
// facility; the system's logger decides where it goes.
void writeSystemLog(std::string_view program, LogLevel level, std::string_view line);

}  // namespace hw
