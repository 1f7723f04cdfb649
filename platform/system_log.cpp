#include "platform/system_log.h"

#include <syslog.h>

#include <string>

namespace hw {

void writeSystemLog(std::string_view program, LogLevel level, std::string_view line)
{
    // openlog keeps the pointer it is given: the name must outlive the call.
    const std::string name(program);
    const std::string text(line);
    ::openlog(name.c_str(), LOG_PID, LOG_USER);
    const int priority = level == LogLevel::Error ? LOG_ERR : level == LogLevel::Notice ? LOG_NOTICE : LOG_INFO;
    ::syslog(priority, "%s", text.c_str());
    ::closelog();
}

}  // namespace hw
