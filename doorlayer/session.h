// The door layer's one session record: filled from DOOR.SYS at start-up and read by
// every screen of the door. Numbers are 16-bit in the drop file's terms unless noted
// 32-bit; the conversions check the ranges.
#pragma once

#include <cstdint>
#include <string>

namespace hw {

struct DoorSession {
    // From DOOR.SYS.
    int comPort = 0;               // 0: a local session
    std::string portLine;          // the line named after "COM0:" (STDIO, SOCKETn, HANDLEn)
    std::int32_t baudRate = 0;
    int node = 0;
    std::int32_t portSpeed = 0;
    int pageBell = 0;              // replaced at start-up by the configuration's paging value
    std::string userName, firstName, lastName;
    std::string callingFrom, homePhone, busPhone;
    std::string bbsPassword;
    int securityLevel = 0;
    std::int32_t timesOn = 0;
    std::string lastCallDate;
    int minutesRemaining = 0;
    int graphics = 0;              // the caller takes ANSI colour codes
    int pageLength = 0;
    int callerExpert = 0;
    std::string expires;
    std::int32_t uploads = 0, downloads = 0;
    std::string sysopName;
    bool dropFileRead = false;     // the fields above hold this call's drop file

    // The call.
    int localMode = 1;             // 1 while starting, in a local session and after carrier loss
    int timeAdjust = 0;            // minutes given (+) or taken (-) during the call
    int minutesLeft = 0;
    std::int32_t sessionStart = 0;
    std::int32_t lastClock = 0;    // the most recent time check; screens time their waits by it
    std::string timeOn;            // hh:mm when the door started
    int warnState = 0;             // 0 not armed, 1 armed, 2 five-minute warning given
    std::int32_t creditMark = 0;   // start of a stretch the caller is not charged for

    // Input and page prompt.
    int keepCase = 0;
    int chatActive = 0;
    int lineCount = 0;
    int moreEnabled = 0;
    int continuous = 0;
    int stopOutput = 0;
    int redisplay = 0;
    int promptStyle = 0;           // 1 the page prompt, 2 "Press [Any Key] To Continue"
    std::int32_t lastActivity = 0;

    // Minutes used, as the prompts show them.
    int minutesUsed() const { return minutesRemaining + timeAdjust - minutesLeft; }
};

}  // namespace hw
